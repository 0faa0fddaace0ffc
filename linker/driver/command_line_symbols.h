// The symbols "-D" defines, as the option-value readers look them up.
//
// Stand-in: the "-D" handler and the global name scope that keeps the
// values arrive with the symbol options; until then no symbol is defined,
// so every name in an option value is error 163.
#pragma once

#include <string_view>

#include "linker/placement/checked_int64.h"

namespace linker {

// True and the value when "-D" defined the name.
bool find_command_line_symbol(std::string_view name, CheckedInt64& value);

}  // namespace linker
