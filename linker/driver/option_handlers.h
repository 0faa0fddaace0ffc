// Handlers of the options, attached to their rows in option_table_data.h.
// Each handler records what it is given; the part of the linker the option
// steers acts on it later.
#pragma once

namespace linker {

void handle_warning_option(const char* argument);  // "-w"
void handle_version_option(const char* argument);  // "-v"
void handle_command_file_option(const char* argument);  // "-f"
void handle_page_option(const char* argument);          // "-p"
void handle_search_prefix_option(const char* argument); // "-I"

}  // namespace linker
