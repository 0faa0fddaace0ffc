// Shifts: in-line shifts and rotates, byte moves for multiples of 8, the
// masked accumulator rotate, the DJNZ loop and the run-time routines; a
// zero or sign test of a constant shift tests the surviving bits instead.
#pragma once

#include "compiler/codegen/driver.h"

namespace codegen {

Voper* gen_CVM_L_shift_P02(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_R_shift_P02(Cvm* cvm, const Pref& pref);

}  // namespace codegen
