// Comparisons: a comparison leaves no 0 or 1 but a condition in the flags,
// named by its voper's test_condition, for the jump that consumes it.
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"

namespace codegen {

// The value of a constant CVM (-178); of a float the 32-bit IEEE pattern.
int32_t cvm_load_const_data_P08(const Cvm* cvm);
void copy_cvm_P08(Cvm* destination, const Cvm* source);

// CVMs -171 to -176, asked for with a condition pref (usage 2).
Voper* gen_CVM_cmp_P08(Cvm* cvm, const Pref& pref);

}  // namespace codegen
