#include "compiler/codegen/operator_forms.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"

namespace codegen {

void leave_variable_bytes(Voper* v) {
  for (int i = 0; i < v->parts; ++i)
    if (const auto* b = static_cast<const VariableByte*>(v->loc[i]->var_byte)) v->loc[i]->var_byte = &b->owner->end_marker;
}

Voper* routine_result(Voper* kept, Voper* other, int16_t reg, int16_t parst) {
  if (other) {
    invalidate_voper_P20(other);
    release_voper_P20(other);
  }
  if (kept) {
    // A variable whose only place was the register the routine changed
    // is read again from its own place next time.
    if (kept->variable && !kept->home[0]) invalidate_voper_P20(kept);
    release_voper_P20(kept);
  }
  uncache_regs_P20(bit(reg) | all_part_regs_P20(reg));
  RegRef* low = nullptr;
  RegRef* high = nullptr;
  get_reg_P20(reg, &low, sizeof_reg_P20(reg) == 32 ? &high : nullptr);
  return make_reg_voper_P20(low, high, parst);
}

}  // namespace codegen
