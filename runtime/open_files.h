// The files a tool run opened through the default host table. Every file
// still open when the run ends is closed then, so none survives a run.
#pragma once

#include <cstdio>

namespace runtime {

inline constexpr int kOpenFileMax = 50;

// Opens a file for the tool (default slot 6): null when it cannot be opened
// or the table is full. Every file opened for reading after the first (the
// include files, not the main source) is reported to the agent.
std::FILE* open_tool_file(const char* name, const char* mode);

// Closes a file of the table (default slot 5): fclose's result, or 0 for a
// file the table does not hold.
int close_tool_file(std::FILE* file);

// Closes every file still open and forgets them.
void close_all_tool_files();

}  // namespace runtime
