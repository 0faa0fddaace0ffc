// The handlers of the compiler's options. Each returns 0 for an accepted
// argument and not 0 for "Invalid argument to option".
#pragma once

namespace compiler {

// Declares the callbacks that option rows name beside their flags and variable, all with the
// OptionHandler signature. A handler receives just the argument text and returns a status, so
// whatever else it produces has to go through the run's shared state. Some serve several rows:
// optimize_option stands on both -s and -z, define_option on -D and -U, and stack_size_option on
// the -W rows, so a change to one of these touches more than one option.
int global_typecheck_option(const char* argument);
int single_precision_option(const char* argument);
int alignment_size_option(const char* argument);
int warnings_option(const char* argument);
int optimize_option(const char* argument);
int stack_size_option(const char* argument);
int debug_output_option(const char* argument);
int cross_reference_option(const char* argument);
int page_length_option(const char* argument);
int tab_size_option(const char* argument);
int define_option(const char* argument);
int module_name_option(const char* argument);
int code_segment_option(const char* argument);
int include_prefix_option(const char* argument);
int command_file_option(const char* argument);
int standard_input_option(const char* argument);
int object_file_option(const char* argument);
int object_prefix_option(const char* argument);
int list_file_option(const char* argument);
int list_prefix_option(const char* argument);
int asm_file_option(const char* argument);
int asm_prefix_option(const char* argument);
int preprocessor_file_option(const char* argument);
int preprocessor_prefix_option(const char* argument);
int target_u_option(const char* argument);
int target_option_2(const char* argument);
int target_h_option(const char* argument);

}  // namespace compiler
