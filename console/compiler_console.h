// What only the console compiler does: the RORU80 words, the C_INCLUDE
// include directories, standard input as source, the fault trap.
#pragma once

#include "compiler/frontend/run_profile.h"

namespace console {

compiler::RunProfile compiler_console_profile();

// Reads the extension variable named by the target record into the
// argument list, right after the program name.
void make_console_argument_list_M00();

// Adds each ';'-separated piece of C_INCLUDE (empty pieces too, and a
// non-empty rest) to the include search list.
void add_env_include_paths_M00();

}  // namespace console
