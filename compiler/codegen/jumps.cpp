// The jump CVMs: the plain jump, the jumps on a condition's truth, and the
// list of jumps and labels that a condition with && and || becomes.
#include "compiler/codegen/jumps.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

void check_no_value(const Pref& pref, const char* function) {
  if (!(pref.usage & 4)) internal_error_P20(function, "can't use this", pref.usage, 0);
}

}  // namespace

Pref condition_pref(const void* label, bool jump_if_false) {
  return Pref{const_group(grp_empty), jump_if_false ? kPrefJumpIfFalse : 0u, 2, 0, const_cast<void*>(label)};
}

void insert_label_behind(const Pref& condition, const void* label) {
  if (condition.extra && condition.extra != label) insert_label_P61(codegen_state().current_graph, condition.extra);
}

Voper* gen_CVM_jump_P11(Cvm* cvm, const Pref& pref) {
  check_no_value(pref, "gen_CVM_jump_P11");
  jump_to_label_P50(cvm_pointer(cvm));
  return nullptr;
}

Voper* gen_CVM_jump_true_false_P11(Cvm* cvm, const Pref& pref) {
  check_no_value(pref, "gen_CVM_jump_true_false_P11");
  const void* label = cvm_pointer(cvm);
  const bool if_false = cvm->op == -136;
  start_cvm_expression_P20();
  Pref condition = condition_pref(label, if_false);
  Voper* v = execute_cvm_P20(cvm_left(cvm), condition);
  int cc = v ? v->test_condition : CC_UNSET;
  if (cc == CC_UNSET) cc = CC_NZ;
  release_voper_P20(v);
  if (condition.flags & kPrefJumpInside)
    end_cvm_expression_at_jump_P20();
  else
    end_cvm_expression_P20();
  if (cc == CC_ALWAYS || cc == CC_NEVER) {
    // Known at compile time: a jump that is taken always, or no jump at all.
    if (cc == (if_false ? CC_NEVER : CC_ALWAYS))
      jump_to_label_P50(label);
    else
      add_label_refs_P11(label, -1);
  } else {
    conditional_jump(cc, label, if_false);
  }
  insert_label_behind(condition, label);
  uncache_vopers_P20(nullptr);
  return nullptr;
}

Voper* gen_CVM_jump_list_P11(Cvm* cvm, const Pref& pref) {
  const Pref jump = {nullptr, 0, 4, 0, nullptr};
  for (Cvm* c = cvm_right(cvm); c; c = c->next) {
    if (c->op == -136 || c->op == -137) {
      execute_cvm_P20(c, jump);
    } else if (c->op == kCvmLabel && front_end().label_info(c->left).ref_count > 0) {
      insert_label_P61(codegen_state().current_graph, c->left);
      force_insert_latest_label_P61(codegen_state().current_graph);
    }
  }
  return execute_cvm_P20(cvm_left(cvm), pref);
}

}  // namespace codegen
