// Type conversions: widening in registers (zero or sign bytes), narrowing
// that mostly only re-points the operand, and the float routines.
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"

namespace codegen {

Voper* gen_CVM_cast_P06(Cvm* cvm, const Pref& pref);
Voper* char_to_X(Cvm* operand, const Pref& pref, int16_t target, bool is_signed);
Voper* short_to_X(Cvm* operand, const Pref& pref, int16_t target, bool is_signed);
Voper* long_to_X(Cvm* operand, const Pref& pref, int16_t target, bool is_signed);
Voper* banked_ptr_to_X(Cvm* operand, const Pref& pref, int16_t target);
Voper* float_to_X(Cvm* operand, const Pref& pref, int16_t target);
// d := 00H or FFH by bit 7 of s, through A.
void sign_extend_byte_P06(int16_t s, int16_t d);

}  // namespace codegen
