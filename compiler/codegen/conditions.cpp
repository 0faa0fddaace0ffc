/*
 * Maps condition codes to their inverses through one table and turns a code, inverted if asked,
 * into a plain jump, a conditional jump or nothing at all. A code outside the table, or marked -1
 * in it, stops with an internal error.
 */
#include "compiler/codegen/conditions.h"

#include <array>
#include <cstddef>

#include "compiler/codegen/driver.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

// The inverse of each code 0-11; -1 where there is no condition.
constexpr std::array<int16_t, 12> kInverse = {1, 0, 3, 2, 5, 4, 7, 6, -1, -1, CC_NEVER, CC_ALWAYS};

bool is_condition(int cc) { return cc >= 0 && cc < static_cast<int>(kInverse.size()) && kInverse[cc] >= 0; }

}  // namespace

int16_t inverted_conditional_P11(int cc) {
  if (!is_condition(cc)) internal_error_P20("inverted_conditional_P11", "bad cond", cc, 0);
  return kInverse[static_cast<size_t>(cc)];
}

int16_t conditional_jump(int cc, const void* label, bool invert) {
  // The inversion checks the code itself, so both paths validate cc. Inverting CC_ALWAYS gives
  // CC_NEVER, and then no jump is emitted.
  if (invert)
    cc = inverted_conditional_P11(cc);
  else if (!is_condition(cc))
    internal_error_P20("conditional_jump - p11", "bad cond", cc, 0);
  if (cc == CC_ALWAYS) {
    jump_to_label_P50(label);
  } else if (cc != CC_NEVER) {
    const asm_rec cond = static_cond(static_cast<int16_t>(cc));
    const asm_rec target = label_op_P50(label);
    emit_instr_P50(op::JP, &cond, &target);
  }
  return static_cast<int16_t>(cc);
}

}  // namespace codegen
