// The symbols "-D" defines: "-Dname[,name]...=value". Each symbol is an
// entry of the linker's absolute-entry module, newest first, which the link
// phase takes as the entry list of internal module 1 ("?ABS_ENTRY_MOD");
// the option-value readers look the values up by name.
#pragma once

#include <string_view>

#include "linker/input/object_model.h"
#include "linker/placement/checked_int64.h"

namespace linker {

void handle_define_symbol_option(const char* argument);  // "-D"

// True and the value when "-D" defined the name.
bool find_command_line_symbol(std::string_view name, CheckedInt64& value);
// The symbol's entry record, or null.
entry_record* find_command_line_entry(std::string_view name);
// The entries, newest first, linked through next (no module yet: the
// internal module takes them over).
entry_record* command_line_entries();
// The interned name of an entry of the list.
const char* command_line_entry_name(const entry_record* entry);

void reset_command_line_symbols();

}  // namespace linker
