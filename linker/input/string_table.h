// The run's table of interned texts: equal texts give one stored copy, so
// names, file names and tool texts compare by pointer. Texts live to the
// end of the run.
#pragma once

#include <cstdint>
#include <string_view>

namespace linker {

// Empties the table (start of a run).
void init_string_table();

// The stored copy of the text, inserted on first use; null gives null.
const char* intern_string(const char* text);
const char* intern_string(std::string_view text);

}  // namespace linker
