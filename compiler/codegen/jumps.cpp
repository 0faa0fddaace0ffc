// The jump CVMs: the plain jump, the jumps on a condition's truth, and the
// list of jumps and labels that a condition with && and || becomes.
#include "compiler/codegen/jumps.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

void check_no_value(const Pref& pref, const char* function) {
  if (!(pref.usage & 4)) internal_error_P20(function, "can't use this", pref.usage, 0);
}

const void* label_of(const Cvm* label_cvm, const char* function) {
  if (!label_cvm || label_cvm->op != kCvmLabel) internal_error_P20(function, "bad label", label_cvm ? label_cvm->op : 0, 0);
  return label_cvm->left;
}

void place_forced(const void* label) {
  FlowGraph* g = codegen_state().current_graph;
  insert_label_P61(g, label);
  force_insert_latest_label_P61(g);
}

bool is_const_group(const RegGroup* g) {
  for (int i = 0; i < kConstGroups; ++i)
    if (g == const_group(static_cast<ConstGroup>(i))) return true;
  return false;
}

// Where both values of a ?: meet: by the result's size, or a register of
// the caller's group of that size.
RegGroup* meeting_group(const Pref& pref, int16_t parst) {
  if (pref.usage == 5) return const_group(grp_HL);
  int r = 0;
  switch (parst_size_bits(parst)) {
    case 0: return nullptr;
    case 8: r = R_A; break;
    case 16: r = R_HL; break;
    case 24: return const_group(grp_HL_A);
    case 32: r = R_BCHL; break;
    default: internal_error_P20("gen_CVM_q_mark_P11", "bad parst size", parst, 0);
  }
  return group_for_reg_P20(pref.group, r);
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

Voper* gen_CVM_q_mark_P11(Cvm* cvm, const Pref& pref) {
  Cvm* first = cvm_right(cvm);
  Cvm* second = first ? first->next : nullptr;
  Cvm* labels = second ? second->next : nullptr;
  const void* l1 = label_of(labels, "gen_CVM_q_mark_P11");
  const void* l2 = label_of(labels->next, "gen_CVM_q_mark_P11");
  const void* l3 = label_of(labels->next->next, "gen_CVM_q_mark_P11");
  const bool if_false = cvm->op == -229;
  Pref condition = condition_pref(if_false ? l2 : l1, if_false);
  Voper* c = execute_cvm_P20(cvm_left(cvm), condition);
  int cc = c ? c->test_condition : CC_UNSET;
  if (cc == CC_UNSET) cc = CC_NZ;
  // A jump never taken gives its reference back; the second arm's label is
  // still placed when other jumps lead to it (an operand of && or ||).
  const bool never = conditional_jump(cc, l2, if_false) == CC_NEVER;
  if (never) add_label_refs_P11(l2, -1);
  const bool second_reached = !never || front_end().label_info(l2).ref_count > 0;
  release_voper_P20(c);
  insert_label_behind(condition, if_false ? l2 : l1);
  if (front_end().label_info(l1).ref_count > 0) place_forced(l1);

  const auto parst = static_cast<int16_t>(cvm->parst);
  RegGroup* meet = pref.usage == 4 ? nullptr : meeting_group(pref, parst);
  const Pref value = {meet, 0, static_cast<int16_t>(pref.usage == 4 ? 4 : 1), parst, nullptr};
  release_voper_P20(execute_cvm_P20(first, value));
  uncache_vopers_P20(nullptr);
  jump_to_label_P50(l3);
  if (second_reached) place_forced(l2);
  Voper* v = execute_cvm_P20(second, value);
  Pref temp = value;
  if (pref.usage == 4) {
    release_voper_P20(v);
    v = nullptr;
  } else {
    v = make_vop_temp_P20(v, &temp, false);
  }
  uncache_vopers_P20(v);
  if (front_end().label_info(l3).ref_count == 0) add_label_refs_P11(l3, 1);
  place_forced(l3);
  if (meet && !is_const_group(meet)) free_group_P20(meet);
  if (pref.usage == 4) return nullptr;
  Pref caller = pref;
  if (pref.usage == 5) v = do_indirection_P19(v, &caller);
  return move_to_pref_P19(&caller, v);
}

}  // namespace codegen
