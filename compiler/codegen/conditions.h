// Conditions live in the Z80 flags: a comparison leaves a condition code in
// its voper's test_condition, and the consuming jump emits JP cc. These are
// the codes, their inverses and the conditional-jump emitter every CVM
// routine uses.
#pragma once

#include <cstdint>

namespace codegen {

// Beyond the eight flag conditions (CC_NZ .. CC_M of the instruction
// records): a jump that is always taken and one that never is. 8 and 9 are
// no conditions; -1 (none) counts as NZ at a jump.
constexpr int16_t CC_ALWAYS = 10, CC_NEVER = 11, CC_UNSET = -1;

int16_t inverted_conditional_P11(int cc);
// Emits the jump of a condition (inverted first when asked): JP label for
// "always", nothing for "never", else JP cc,label. Gives the condition used.
int16_t conditional_jump(int cc, const void* label, bool invert);

}  // namespace codegen
