// Both operands of a two-operand operation: evaluated in the better order,
// the first kept (or spilled) while the second is computed away from its
// registers, and both brought to their requirements.
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"

namespace codegen {

// Flags of binop_P19.
constexpr int kBinopRequired = 0x1;   // both end in the registers the prefs share
constexpr int kBinopLeftAddress = 0x2;
constexpr int kBinopTemporaries = 0x4;
constexpr int kBinopFirstPushed = 0x10;

// Evaluates `left` and `right`; *first is the left operand's voper and
// *second the right one's, except in required mode, where *first is the
// operand that lies in the shared registers. change_reg names a register
// the operation overwrites (255: none).
void binop_P19(Cvm* left, Pref left_pref, Cvm* right, Pref right_pref, int flags, Voper** first, Voper** second,
               int16_t change_reg);
// 1 when the left operand is to be evaluated before the right one.
int first_operand_P19(const Cvm* left, const Pref& left_pref, const Cvm* right, const Pref& right_pref,
                      bool left_is_address);

}  // namespace codegen
