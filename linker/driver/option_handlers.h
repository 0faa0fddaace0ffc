// Handlers of the options, attached to their rows in option_table_data.h.
// Each handler records what it is given; the part of the linker the option
// steers acts on it later.
#pragma once

namespace linker {

void handle_warning_option(const char* argument);  // "-w"
void handle_version_option(const char* argument);  // "-v"

}  // namespace linker
