// Multiplication, division and remainder: additions for a few small
// constant factors, MLT on the HD64180, and the run-time routines, which
// take their operands in fixed registers.
#pragma once

#include "compiler/codegen/driver.h"

namespace codegen {

Voper* gen_CVM_mul_P02(Cvm* cvm, const Pref& pref);
// The constant-factor form, or null when the product does not qualify.
Voper* mul_optimize(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_divmod_P02(Cvm* cvm, const Pref& pref);

}  // namespace codegen
