// Addition and subtraction: the general two-operand code by size, and the
// forms the Z80 does better another way (a value added to itself, INC/DEC
// for small constants, a one-byte add for constants with a zero low byte,
// static or frame addresses plus constants folded into the operand, and
// (IX+d)/(IY+d) for a register-variable pointer plus a constant).
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"

namespace codegen {

// The constant operand (left first) and the other one; false when neither
// operand is a constant.
// Ops -149 and -204 (pointer plus integer).
Voper* gen_CVM_add_P02(Cvm* cvm, const Pref& pref);
// Ops -150, -205 (pointer minus integer) and -154 (pointer minus pointer).
Voper* gen_CVM_sub_P02(Cvm* cvm, const Pref& pref);

bool constant_operand_P02(const Cvm* cvm, int32_t* value, Cvm** other);

Voper* do_add_w_itself(Cvm* cvm, const Pref& pref);
Voper* do_add_inc(Cvm* other, const Pref& pref, int16_t parst, int32_t constant);
// A static object's address plus a constant: one relocatable immediate.
Voper* add_address_constant(Cvm* address, const Pref& pref, int16_t parst, int32_t constant);
// A 16-bit constant with a zero low byte: one byte added to the high half.
Voper* add_high_byte(Cvm* other, const Pref& pref, int16_t parst, int32_t constant);

}  // namespace codegen
