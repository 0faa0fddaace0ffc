#include "linker/driver/command_line_symbols.h"

namespace linker {

bool find_command_line_symbol(std::string_view, CheckedInt64&) { return false; }

}  // namespace linker
