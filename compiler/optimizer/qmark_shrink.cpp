// Letter Q: a ?: whose arms are constants takes a shift, a negation or a
// complement above it into its arms, a ?: with a constant condition
// becomes its chosen arm, and a jump on a truth value jumps on its
// condition.
#include <vector>

#include "compiler/frontend/statements.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"
#include "runtime/soft_float.h"

namespace optimizer {
namespace {

bool is_const(const CvmRecord* r) { return r != nullptr && r->op == kConstant; }

bool constant_is_true(const CvmRecord* c) {
  if (is_float_parst(c->parst)) return !is_zero_float_G03(value_as<float_record>(c));
  return c->value != 0;
}

// Cuts a value to the width of an integer parst, sign-extending signed ones.
std::intptr_t cut(std::int64_t v, int parst) {
  switch (parst) {
    case 1: return static_cast<std::int8_t>(v);
    case 2: return static_cast<std::uint8_t>(v);
    case 3: case 14: return static_cast<std::int16_t>(v);
    case 4: case 15: return static_cast<std::uint16_t>(v);
    case 5: return static_cast<std::int32_t>(v);
    default: return static_cast<std::uint32_t>(v);
  }
}

bool fold_constant_qmark(CvmRecord* q) {
  if ((services().feature_bits & 2) == 0 || !is_const(left_of(q))) return false;
  CvmRecord* first = right_of(q);
  if (first == nullptr || first->next == nullptr) return false;
  CvmRecord* second = first->next;
  CvmRecord* l1 = second->next;
  CvmRecord* l2 = l1 != nullptr ? l1->next : nullptr;
  CvmRecord* l3 = l2 != nullptr ? l2->next : nullptr;
  if (l1 == nullptr || l2 == nullptr || l3 == nullptr || label_refs(label_of(l1)) != 0 ||
      label_refs(label_of(l2)) > 1 || label_refs(label_of(l3)) > 1)
    return false;
  const bool chosen_first = constant_is_true(left_of(q)) == (q->op == kQmark);
  CvmRecord* arm = chosen_first ? first : second;
  // The ?: names its kind-21 label; that reference goes with it.
  if (q->value != 0 && label_refs(value_as<Am>(q)) > 0) delete_connection_X03(q, value_as<Am>(q));
  // Unhook the arm from the chain before the rest is given back.
  if (arm == first) {
    q->right = second;
    second->prev = q;
  } else {
    first->next = l1;
    l1->prev = first;
  }
  arm->next = nullptr;
  arm->prev = nullptr;
  replace_record(arm, q);
  return true;
}

bool fits(std::int64_t v, int parst) {
  switch (parst) {
    case 1: case 2: return v >= 0 && v <= 0xff;
    case 3: case 4: return v >= 0 && v <= 0xffff;
    case 5: case 6: return true;
    default: internal_error("shrink_shift - X03", "Bad parst", parst);
  }
}

std::int64_t shifted(std::int64_t v, std::int64_t count, bool left, int parst) {
  const int n = static_cast<int>(count & 31);
  const bool is_signed = parst == 1 || parst == 3 || parst == 5 || parst == 14;
  if (left) return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << n);
  if (is_signed || v < 0) return v >> n;  // right shifts keep the sign
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) >> n);
}

// The shift above the ?: (through at most one conversion) goes into the arms.
bool shrink_shift(CvmRecord* q, CvmRecord* conversion, CvmRecord* shift) {
  CvmRecord* a = right_of(q);
  CvmRecord* b = a->next;
  CvmRecord* count = right_of(shift);
  if (!is_const(a) || !is_const(b) || !is_const(count)) return false;
  const bool left = shift->op == kShiftLeft;
  const std::int64_t va = shifted(a->value, count->value, left, shift->parst);
  const std::int64_t vb = shifted(b->value, count->value, left, shift->parst);
  if (conversion != nullptr && (!fits(va, q->parst) || !fits(vb, q->parst))) return false;
  const int parst = conversion != nullptr ? q->parst : shift->parst;
  a->value = cut(va, parst);
  b->value = cut(vb, parst);
  replace_record(conversion != nullptr ? conversion : q, shift);
  return true;
}

bool negate_or_complement(CvmRecord* q, CvmRecord* unary) {
  const int parst = q->parst;
  if (parst == 7 || parst == 8 || parst == 9 || parst < 1 || parst > 9)
    internal_error("shrink_not_neg - X03", "Bad parst", parst);
  CvmRecord* arms[2] = {right_of(q), right_of(q)->next};
  const std::int32_t op = unary->op;
  replace_record(q, unary);  // the unary record goes; its operand was the ?:
  for (CvmRecord* arm : arms) {
    if (is_const(arm)) {
      std::int64_t v = op == kNegate ? -static_cast<std::int64_t>(arm->value) : ~static_cast<std::int64_t>(arm->value);
      if (parst == 2) v &= 0xff;
      if (parst == 4) v &= 0xffff;
      arm->value = cut(v, parst);
      continue;
    }
    // The other arm computes the operator itself.
    CvmRecord* parent = arm->prev;
    CvmRecord* following = arm->next;
    const bool first = parent->right == arm;
    arm->next = nullptr;
    CvmRecord* u = services().new_cvm();
    *u = CvmRecord{};
    u->op = op;
    u->parst = arm->parst;
    u->left = arm;
    arm->prev = u;
    if (first) parent->right = u;
    else parent->next = u;
    u->prev = parent;
    u->next = following;
    if (following != nullptr) following->prev = u;
  }
  return true;
}

void shrink_operators(CvmRecord* q) {
  for (int guard = 0; guard < 64; ++guard) {
    if (is_float_parst(q->parst)) return;
    CvmRecord* a = right_of(q);
    if (a == nullptr || a->next == nullptr || (!is_const(a) && !is_const(a->next))) return;
    CvmRecord* parent = operand_parent(q);
    if (parent == nullptr || parent->left != q) return;
    CvmRecord* conversion = nullptr;
    if (parent->op == kConvert) {
      conversion = parent;
      parent = operand_parent(parent);
      if (parent == nullptr || parent->left != conversion) return;
    }
    if (parent->op == kShiftLeft || parent->op == kShiftRight) {
      shrink_shift(q, conversion, parent);
      return;
    }
    if (conversion != nullptr || (parent->op != kNegate && parent->op != kComplement)) return;
    negate_or_complement(q, parent);
  }
}

// The statement that decides on the ?:'s value: a conditional jump whose
// condition is the ?: or an embedded control expression (`owner`) whose
// result the ?: is.
CvmRecord* deciding_jump(CvmRecord* q, CvmRecord*& owner) {
  CvmRecord* result = q;
  CvmRecord* parent = operand_parent(q);
  owner = nullptr;
  if (parent != nullptr && parent->op == kControlExpression && parent->left == q) {
    owner = parent;
    result = owner;
    parent = operand_parent(owner);
  }
  // A jump of another expression's chain is left for when that chain has
  // become statements of its own.
  if (parent == nullptr || parent->left != result || !is_conditional_jump(parent->op) || parent->info != 0 ||
      parent->prev == nullptr || parent->prev->next != parent)
    return nullptr;
  return parent;
}

// The owner's chain (the && and || operands' jumps, their labels, discarded
// values) becomes statements before the jump, each generated on its own,
// and the owner gives way to its result.
void chain_to_statements(CvmRecord* owner, CvmRecord* jump) {
  CvmRecord* e = right_of(owner);
  owner->right = nullptr;
  while (e != nullptr) {
    CvmRecord* next = e->next;
    e->next = e->prev = nullptr;
    e->info = 0;
    link_statement_after(e, jump->prev);
    e = next;
  }
  replace_record(left_of(owner), owner);
}

// The label the jump falls through to: a label that directly follows it
// (across records that run no code), else a new one placed after it.
Am* fall_through_label(CvmRecord* jump) {
  CvmRecord* r = jump->next;
  while (r != nullptr && r->op != kLabel && is_passive(r)) r = r->next;
  if (r != nullptr && is_real_label(r)) return label_of(r);
  CvmRecord* l = services().new_label_cvm(compiler::kThenLabel);
  l->word = 0;
  link_statement_after(l, jump);
  return label_of(l);
}

// A conditional jump on a truth value c ? 1 : 0 (or its inverse) jumps on c
// itself. The jumps of && and || operands that lead into the ?:'s arms
// (from the chain of the embedded control expression owning it) go where
// the jump would have gone on the arm's value: to the jump's target, or to
// the point after it; they become statements before the jump.
bool fold_jump_on_truth_value(CvmRecord* q) {
  CvmRecord* condition = left_of(q);
  CvmRecord* first = right_of(q);
  if (condition == nullptr || !is_const(first) || !is_const(first->next)) return false;
  CvmRecord* second = first->next;
  if (is_float_parst(first->parst) || is_float_parst(second->parst) || (first->value == 0) == (second->value == 0))
    return false;
  CvmRecord* owner = nullptr;
  CvmRecord* parent = deciding_jump(q, owner);
  if (parent == nullptr) return false;
  CvmRecord* l1 = second->next;
  CvmRecord* l2 = l1 != nullptr ? l1->next : nullptr;
  CvmRecord* l3 = l2 != nullptr ? l2->next : nullptr;
  if (l1 == nullptr || l2 == nullptr || l3 == nullptr || l3->next != nullptr || l1->op != kLabel ||
      l2->op != kLabel || l3->op != kLabel)
    return false;
  Am* own = q->value != 0 ? value_as<Am>(q) : nullptr;
  // Every other reference must be a jump of the owner's own chain.
  const auto others_ok = [&](CvmRecord* label) {
    for (const ReferenceLink* r = references_of(label); r != nullptr; r = r->next) {
      const CvmRecord* j = r->record;
      if (j == q && label_of(label) == own) continue;
      if (owner == nullptr || !is_jump_op(j->op) || j->info != reinterpret_cast<std::uintptr_t>(owner)) return false;
    }
    return true;
  };
  if (!others_ok(l1) || !others_ok(l2) || label_refs(label_of(l3)) != 0) return false;
  Am* target = jump_target(parent);
  Am* after = nullptr;
  const bool jumps_on_true = parent->op == kJumpTrue;
  for (CvmRecord* label : {l1, l2}) {
    const bool taken = jumps_on_true == ((label == l1 ? first : second)->value != 0);
    Am* from = label_of(label);
    for (ReferenceLink* r = references_of(label); r != nullptr;) {
      CvmRecord* j = r->record;
      r = r->next;
      if (j == q) continue;
      if (!taken && after == nullptr) after = fall_through_label(parent);
      retarget(j, from, taken ? target : after);
    }
  }
  // c ? k : 0 is true exactly when c is; for the inverted ?: and for
  // c ? 0 : k the jump is inverted.
  if ((q->op == kQmark) != (first->value != 0)) parent->op = jumps_on_true ? kJumpFalse : kJumpTrue;
  if (own != nullptr && label_refs(own) > 0) delete_connection_X03(q, own);
  if (owner != nullptr) chain_to_statements(owner, parent);
  replace_record(condition, q);
  return true;
}

std::vector<CvmRecord*> qmarks_of(CvmRecord* first) {
  std::vector<CvmRecord*> qmarks;
  for (CvmRecord* s = first; s != nullptr && s->op != kFunctionEnd; s = s->next) {
    if (s->op == kLabel || !is_operator(s)) continue;
    collect_qmarks(left_of(s), qmarks);
    collect_qmarks(right_of(s), qmarks);
  }
  return qmarks;
}

}  // namespace

void shrink_qmarks_X03(CvmRecord* first) {
  // Innermost first: a folded outer ?: never frees one still to be visited.
  const std::vector<CvmRecord*> qmarks = qmarks_of(first);
  for (auto it = qmarks.rbegin(); it != qmarks.rend(); ++it) {
    CvmRecord* q = *it;
    if (fold_constant_qmark(q)) continue;
    shrink_operators(q);
  }
  // Outermost first: a truth value that is the condition of another one,
  // or under a jump of its chain, comes under a statement's jump once the
  // outer one is folded. A fold frees only the ?: and its constant arms,
  // never another ?:.
  for (CvmRecord* q : qmarks_of(first)) fold_jump_on_truth_value(q);
}

}  // namespace optimizer
