// Compound assignments (+=, -=, *=, /=, %=, &=, |=, ^=, <<=, >>=) and the
// negation and complement of an object in place: the object is reached
// once, read once, combined and written back, by its size and where it
// lives (through HL, (IX+d), a direct address, a port or a register
// variable).
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"

namespace codegen {

// The op code of a CVM that stands for a voper already evaluated: its
// value is the voper, and each evaluation yields a copy of it placed as
// the pref asks. It lives only inside the code generator.
constexpr int32_t kHeldOperandOp = -240;

Cvm* held_operand(Voper* v, int16_t parst);
Voper* gen_held_operand(Cvm* cvm, const Pref& pref);
// A fresh operator node over two operands (the second may be null).
Cvm* operator_node(int32_t op, Cvm* left, Cvm* right, int16_t parst);

// -155 +=, -157 *=, -167 &=, -168 |=, -169 ^=.
// A value in register src copied into the register variable's register
// dst (bits 8 or 16), the alternate set reached through EXX, an index
// register through the stack.
void move_into_regvar_P01(int16_t dst, int16_t src, int bits);

Voper* gen_CVM_asg_commutative_P01(Cvm* cvm, const Pref& pref);
// -156 -=, -158 /=, -159 %=.
Voper* gen_CVM_asg_non_commutative_P01(Cvm* cvm, const Pref& pref);
// -200 pointer += integer, -201 pointer -= integer.
Voper* gen_CVM_asg_commutative_alt_P09(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_asg_non_commutative_alt_P09(Cvm* cvm, const Pref& pref);
// -162 >>=, -163 <<=.
Voper* gen_CVM_shift_asg_P01(Cvm* cvm, const Pref& pref);
// -211 x = -x, -212 x = ~x.
Voper* gen_CVM_notneg_asg_P01(Cvm* cvm, const Pref& pref);

}  // namespace codegen
