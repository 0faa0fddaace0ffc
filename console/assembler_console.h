// What only the console assembler does: the DARO80 words, the QELZ80_INC
// include directories, standard input as source, the fault trap.
#pragma once

#include "assembler/run_profile.h"

namespace console {

assembler::RunProfile assembler_console_profile();

// Adds each ';'-separated piece of QELZ80_INC (empty pieces too, and a
// non-empty rest) to the include path.
void add_env_include_paths_A01();

}  // namespace console
