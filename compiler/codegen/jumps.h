// The jump CVMs and the ?: operator.
#pragma once

#include "compiler/codegen/driver.h"

namespace codegen {

// Flags of a condition pref (usage 2, the target label in `extra`): the
// jump is taken when the condition is false; the comparison jumped in its
// middle, so its registers must stay as they are at the consuming jump.
constexpr uint32_t kPrefJumpIfFalse = 0x8, kPrefJumpInside = 0x20;

Pref condition_pref(const void* label, bool jump_if_false);
// A label the comparison left in the pref's `extra`, placed behind the
// consuming jump.
void insert_label_behind(const Pref& condition, const void* label);

Voper* gen_CVM_jump_P11(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_jump_true_false_P11(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_jump_list_P11(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_q_mark_P11(Cvm* cvm, const Pref& pref);

}  // namespace codegen
