// Equality with a constant whose bytes are mostly 0x00 or 0xFF, tested
// byte by byte through A: cheaper than a subtraction and it keeps the
// operand. The sequence leaves Z set exactly when the operand equals the
// constant.
#pragma once

#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

int logical_compare_possible_P08(int32_t constant, int16_t parst);
// The operand is the value's low word (a register, a pair, (HL)/(BC)/(DE)
// or (IX+d)/(IY+d)) and, of a 32-bit value in registers, its high word. A
// pointer operand is stepped between bytes and stays where the sequence
// left it. Gives 1 with the code emitted, 0 (and no code) when the constant
// does not allow it.
int logical_compare_P08(asm_rec& low, const asm_rec& high, int32_t constant, int16_t parst, void** voper_slot);

}  // namespace codegen
