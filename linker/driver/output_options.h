// The options that ask for output files and shape them: "-F" (also
// TOVIK_FORMAT), "-O", "-o", "-Y", "-y" and "-r".
#pragma once

namespace linker {

// The main output format. The option source (option_table.h) says whether
// it came from TOVIK_FORMAT; an unknown name is fatal error 47.
void handle_format_option(const char* argument);
void handle_extra_output_option(const char* argument);    // "-O"
void handle_output_file_option(const char* argument);     // "-o"
void handle_format_variant_option(const char* argument);  // "-Y"
void handle_format_flags_option(const char* argument);    // "-y"
void handle_debug_output_option(const char* argument);    // "-r"

}  // namespace linker
