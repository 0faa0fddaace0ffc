// Parameters and local variables of the functions on the call stack.
#pragma once

#include <cstddef>
#include <string>

#include "simulator/debugger/program_db/program_db.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

// 1 when the frame (0 the innermost) and its index-th local exist.
int GetLocalInfo_M30(int index, int frame, rimz80_local_info* record);
// The function's full name with its argument values: " (1, 2)", "(void)"
// without parameters, "(???)" without values. At most 1,022 characters.
std::string read_formals_M30(const symbol_rec_M01* function, bool with_values);

}  // namespace rimz80
