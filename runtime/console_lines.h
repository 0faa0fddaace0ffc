// The console line collector of the tool libraries: console text is gathered
// into lines, and each finished line is turned back into at most one agent
// message (marker lines become diagnostics with file, line and column).
#pragma once

#include <cstddef>
#include <string_view>

namespace runtime {

// Characters kept of one console line; the rest of the line is dropped.
inline constexpr std::size_t kConsoleLineMax = 1000;
// Characters kept of the file name of a diagnostic line.
inline constexpr std::size_t kDiagnosticFileMax = 263;

// Appends console text; each line feed ends the line (it is not stored) and
// reparses it. Text after the last line feed waits for more.
void buffer_output_text(std::string_view text);

// Sends the collected line to the current agent (nothing for an empty line
// or a column line) and empties the buffer.
void reparse_output_line();

// Every run starts with an empty line and column 0.
void start_console_lines();

// At the end of a run a line still waiting for its line feed is sent.
void finish_console_lines();

}  // namespace runtime
