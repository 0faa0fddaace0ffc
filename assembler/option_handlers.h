// The handlers of the assembler's own options. Each returns 0 for a valid
// argument.
#pragma once

namespace assembler {

int set_listing_options_A01(const char* argument);  // -c
int object_file_option(const char* argument);       // -o
int object_prefix_option(const char* argument);     // -O
int choice_option_A01(const char* argument);        // -v
int warning_option(const char* argument);           // -w
int ifdef_matching_option(const char* argument);    // -d
int error_limit_option(const char* argument);       // -E
int command_file_option(const char* argument);      // -f
int debug_output_option(const char* argument);      // -r
int set_macro_quotes_A01(const char* argument);     // -M
int list_file_option(const char* argument);         // -l
int list_prefix_option(const char* argument);       // -L
int tab_option(const char* argument);               // -t
int set_xref_options_A01(const char* argument);     // -x
int active_lines_option(const char* argument);      // -T
int page_length_option(const char* argument);       // -p
int define_option_A01(const char* argument);        // -D, -U
int include_path_option(const char* argument);      // -I
int standard_input_option(const char* argument);    // -G (console program)
int case_sensitivity_option(const char* argument);  // -s
int silent_option(const char* argument);            // -S

}  // namespace assembler
