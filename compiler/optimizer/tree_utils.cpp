#include "compiler/optimizer/tree_utils.h"

#include <cstring>
#include <vector>

#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/value_class.h"
#include "runtime/soft_float.h"

namespace optimizer {

bool same_width_parst(int a, int b) {
  if (a == b) return true;
  auto pair = [](int p) { return (p == 1 || p == 2) ? 1 : (p == 3 || p == 4) ? 3 : (p == 5 || p == 6) ? 5 : (p == 14 || p == 15) ? 14 : -p; };
  return pair(a) == pair(b) && pair(a) > 0;
}

bool is_jump_condition(const CvmRecord* record) {
  const CvmRecord* p = record->prev;
  return p != nullptr && p->left == record && (is_qmark(p->op) || is_conditional_jump(p->op));
}

void detach_from_parent(CvmRecord* record) {
  CvmRecord* p = record->prev;
  if (p != nullptr) {
    if (p->left == record) p->left = nullptr;
    else if (p->right == record) p->right = nullptr;
    else if (p->next == record) p->next = nullptr;
  }
  record->prev = nullptr;
}

CvmRecord* connect_X02(CvmRecord* source, CvmRecord* record, int side) {
  void** slot = nullptr;
  CvmRecord* previous = nullptr;
  switch (side) {
    case 0: previous = source->next; source->next = record; break;
    case 1: slot = &source->left; break;
    case 2: slot = &source->right; break;
    default: internal_error("connect_X02", "Wrong op", side);
  }
  if (slot != nullptr) {
    previous = static_cast<CvmRecord*>(*slot);
    *slot = record;
  }
  if (record != nullptr) record->prev = source;
  if (previous != nullptr && previous != record && previous->prev == source) {
    previous->prev = nullptr;
    return previous;
  }
  return nullptr;
}

void collect_qmarks(CvmRecord* r, std::vector<CvmRecord*>& out) {
  for (; r != nullptr; r = r->next) {
    if (r->op == kLabel || !is_operator(r)) continue;
    if (is_qmark(r->op)) out.push_back(r);
    collect_qmarks(left_of(r), out);
    collect_qmarks(right_of(r), out);
  }
}

namespace {

void take_operand(CvmRecord* operand) {
  if (operand == nullptr) return;
  if (operand->next != nullptr) internal_error("make_binary_X02", "Next pointer", operand->op);
  CvmRecord* p = operand->prev;
  if (p != nullptr && p->left != operand && p->right != operand && p->next != operand)
    internal_error("make_binary_X02", "Lost CVM", operand->op);
  detach_from_parent(operand);
}

CvmRecord* fresh(CvmRecord* reuse) {
  if (reuse != nullptr) return reuse;
  CvmRecord* r = services().new_cvm();
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  return r;
}

}  // namespace

CvmRecord* make_binary_X02(std::int32_t op, int parst, CvmRecord* reuse, CvmRecord* left, CvmRecord* right) {
  take_operand(left);
  take_operand(right);
  CvmRecord* r = fresh(reuse);
  r->op = op;
  r->parst = parst;
  r->info = 0;
  r->left = left;
  r->right = right;
  if (left != nullptr) left->prev = r;
  if (right != nullptr) right->prev = r;
  return r;
}

CvmRecord* make_unary_X02(std::int32_t op, int parst, CvmRecord* reuse, CvmRecord* operand) {
  take_operand(operand);
  CvmRecord* r = fresh(reuse);
  if (reuse != nullptr && reuse->right != nullptr) {
    CvmRecord* old = right_of(reuse);
    reuse->right = nullptr;
    old->prev = nullptr;
    free_tree(old);
  }
  r->op = op;
  r->parst = parst;
  r->info = 0;
  r->left = operand;
  r->right = nullptr;
  if (operand != nullptr) operand->prev = r;
  return r;
}

void move_out_sequence(CvmRecord* sequence, CvmRecord* root) {
  CvmRecord* after = root->prev;
  for (CvmRecord* s = right_of(sequence); s != nullptr;) {
    CvmRecord* next = s->next;
    s->prev = s->next = nullptr;
    s->info = 0;
    link_statement_after(s, after);
    after = s;
    s = next;
  }
  sequence->right = nullptr;
  CvmRecord* value = left_of(sequence);
  detach_from_parent(value);
  replace_record(value, sequence);
}

void replace_record(CvmRecord* keep, CvmRecord* old) {
  if (keep->prev != nullptr && keep->prev != old) detach_from_parent(keep);
  else if (keep->prev == old) {
    if (old->left == keep) old->left = nullptr;
    else if (old->right == keep) old->right = nullptr;
    else if (old->next == keep) old->next = nullptr;
  }
  CvmRecord* p = old->prev;
  if (p != nullptr) {
    if (p->left == old) p->left = keep;
    else if (p->right == old) p->right = keep;
    else if (p->next == old) p->next = keep;
  }
  keep->prev = p;
  keep->next = old->next;
  if (old->next != nullptr) old->next->prev = keep;
  old->next = nullptr;
  old->prev = nullptr;
  free_tree(old);
}

CvmRecord* get_CVM_X03(CvmRecord* list, int n) {
  for (CvmRecord* r = list; r != nullptr; r = r->next) {
    if (r->op != kLabel && (!is_operator(r) || r->op == kStepMark || r->op == kStepMark3 || r->op == kScopeEnd ||
                            r->op == kScopeStart || r->op == kFunctionScope))
      continue;
    if (n-- == 0) return r;
  }
  internal_error("get_CVM_X03", "End of list!", n);
}

CvmRecord* get_prev_CVM(CvmRecord* record) {
  for (CvmRecord* r = record->prev; r != nullptr; r = r->prev)
    if (r->op < -100) return r;
  internal_error("get_prev_CVM - X03", "End of list!");
}

namespace {

bool is_effect(const CvmRecord* r) {
  const unsigned t = cvm_type(get_cvm_type_X05(r));
  if (t == kStoreValue || t == kAssignValue || r->op == kCall || r->op == kKeptValue || r->op == kHeldValue) return true;
  if (r->op == kLoad || r->op == kBitLoad) {
    if (compiler::is_volatile_load(r)) return true;
    const CvmRecord* a = left_of(r);
    return a != nullptr && (a->op == kConstant || is_volatile_address_load(a));
  }
  if (r->op == kIntrinsic) return services().intrinsic_effects == nullptr || (services().intrinsic_effects(r) & 1) != 0;
  return false;
}

}  // namespace

namespace {

CvmRecord* effect_in(CvmRecord* r, bool follow_next) {
  for (; r != nullptr; r = follow_next ? r->next : nullptr) {
    if (r->op == kLabel || !is_operator(r)) continue;
    if (r->op == kControlExpression) {
      if (effect_in(left_of(r), true) != nullptr || effect_in(right_of(r), true) != nullptr) return r;
      continue;
    }
    if (is_qmark(r->op)) {
      CvmRecord* arm = right_of(r);
      if (arm != nullptr && (effect_in(arm, false) != nullptr || effect_in(arm->next, false) != nullptr)) return r;
      if (CvmRecord* c = effect_in(left_of(r), false)) return c;
      continue;
    }
    if (is_effect(r)) return r;
    const bool left_chain = r->left != nullptr && (r->op == -231 || r->op == kCall || r->op == kIntrinsic);
    const bool right_chain = r->right != nullptr && (r->op == kSequence || r->op == kCall);
    if (CvmRecord* inner = effect_in(left_of(r), left_chain)) return inner;
    if (CvmRecord* inner = effect_in(right_of(r), right_chain)) return inner;
  }
  return nullptr;
}

// While a tree is copied: copied jumps and ?: records whose label is not
// copied yet, with the label they name.
struct PendingCopy {
  CvmRecord* copy;
  Am* label;
};

CvmRecord* copy_record(const CvmRecord* r, std::vector<PendingCopy>& pending);

CvmRecord* copy_all(const CvmRecord* r, CvmRecord* parent, std::vector<PendingCopy>& pending) {
  CvmRecord* first = nullptr;
  CvmRecord* last = nullptr;
  for (; r != nullptr; r = r->next) {
    CvmRecord* c;
    if (r->op == kLabel) {
      Am* old_label = label_of(r);
      c = services().new_label_cvm(label_kind(old_label));
      c->word = 0;
      Am* new_label = label_of(c);
      for (std::size_t i = 0; i < pending.size();) {
        if (pending[i].label != old_label) {
          ++i;
          continue;
        }
        CvmRecord* j = pending[i].copy;
        j->value = reinterpret_cast<std::intptr_t>(new_label);
        setup_label_X00(j, new_label);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      }
    } else if (is_operator(r)) {
      c = copy_record(r, pending);
      if (is_conditional_jump(r->op) || r->op == kJump) pending.push_back({c, jump_target(r)});
    } else {
      internal_error("copy_all (X01)", "This kind of element is not implemented", r->op);
    }
    c->prev = last != nullptr ? last : parent;
    c->next = nullptr;
    if (last != nullptr) last->next = c;
    else first = c;
    last = c;
  }
  return first;
}

CvmRecord* copy_record(const CvmRecord* r, std::vector<PendingCopy>& pending) {
  CvmRecord* c = services().new_cvm();
  *c = *r;
  c->next = c->prev = nullptr;
  c->left = c->right = nullptr;
  c->info = 0;
  if (r->op == kConstant && is_float_parst(r->parst) && r->value != 0) {
    auto* f = static_cast<float_record*>(services().allocate(sizeof(float_record)));
    *f = *value_as<float_record>(r);
    c->value = reinterpret_cast<std::intptr_t>(f);
  } else if ((r->op == kFrameAddress || r->op == kStaticAddress) && r->value != 0) {
    auto* a = static_cast<AddressRecord*>(services().allocate(sizeof(AddressRecord)));
    *a = *address_of(r);
    c->value = reinterpret_cast<std::intptr_t>(a);
  } else if (is_qmark(r->op)) {
    if (services().add_qmark != nullptr) services().add_qmark(c);
    if (r->value != 0) pending.push_back({c, value_as<Am>(r)});
  }
  if (r->right != nullptr) c->right = copy_all(right_of(r), c, pending);
  if (r->left != nullptr) c->left = copy_all(left_of(r), c, pending);
  // Chains: only the operand itself belongs to the copy of a single operand.
  return c;
}

}  // namespace

CvmRecord* find_side_effect(CvmRecord* list) { return effect_in(list, true); }

CvmRecord* copy_tree_X01(const CvmRecord* record) {
  if (!is_operator(record)) internal_error("copy_tree_X01", "This kind of element is not implemented", record->op);
  if (is_conditional_jump(record->op)) internal_error("copy_tree_X01", "Jump_cc is not implemented", record->op);
  std::vector<PendingCopy> pending;
  CvmRecord* c = copy_record(record, pending);
  // A copied jump to a label outside the tree still refers to that label.
  for (const PendingCopy& p : pending) setup_label_X00(p.copy, p.label);
  return c;
}

}  // namespace optimizer
