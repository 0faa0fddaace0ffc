// Stores inside larger expressions become statements of their own, so
// that the substitution sees them as stores of the block: y = (x = 5) + 1
// becomes x = 5; y = 5 + 1, and y = (x = a + b) + 1 becomes x = a + b;
// y = x + 1. Only a store that the expression always evaluates is split:
// the way up from it to the statement's own store passes only plain
// arithmetic, conversions and loads.
#include <vector>

#include "compiler/optimizer/block_rewrites.h"
#include "compiler/optimizer/rewrite_tools.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

// Operations whose operands are both always evaluated, each once.
bool plain_operation(const CvmRecord* r) {
  switch (r->op) {
    case kAdd: case kSubtract: case kMultiply: case -152: case -153: case -164: case -165: case -166:
    case kShiftLeft: case kShiftRight: case kNegate: case kComplement: case kConvert: case kPointerAdd:
    case kPointerSubtract: case kLoad:
      return true;
    default:
      return false;
  }
}

bool is_simple_operand_X09(const CvmRecord* r) {
  for (; r != nullptr && r->next == nullptr; r = left_of(r)) {
    if (r->op == kFrameAddress || r->op == kStaticAddress || r->op == kConstant) return true;
    if (r->op != kLoad && r->op != kConvert) return false;
  }
  return false;
}

// The store is reached from the statement's root store through plain
// operations only.
bool always_evaluated(const CvmRecord* store, const CvmRecord* root) {
  const CvmRecord* child = store;
  for (const CvmRecord* p = operand_parent(child); p != nullptr; child = p, p = operand_parent(p)) {
    if (p->left != child && p->right != child) return false;
    if (p == root) return true;
    if (!plain_operation(p)) return false;
  }
  return false;
}

// The first nested store of the statement that can be split, or none;
// `simple` tells whether its value can stand in its place.
CvmRecord* splittable_store(CvmRecord* top, bool* simple) {
  CvmRecord* root = left_of(top);
  if (root == nullptr || root->op != kStore || !single(root)) return nullptr;
  std::vector<CvmRecord*> todo{right_of(root), left_of(root)};
  while (!todo.empty()) {
    CvmRecord* r = todo.back();
    todo.pop_back();
    if (r == nullptr || r->op == kLabel || !is_operator(r)) continue;
    if (r->op == kStore && single(r) && always_evaluated(r, root)) {
      CvmRecord* address = left_of(r);
      CvmRecord* value = right_of(r);
      const bool simple_value = is_simple_operand_X09(value) && !has_effect(value) && value_can_replace_store(r);
      const bool simple_address = single(address) && known_variable(address);
      if (single(address) && !has_effect(address) && (simple_value || simple_address)) {
        *simple = simple_value;
        return r;
      }
    }
    if (!plain_operation(r) && r->op != kStore) continue;
    todo.push_back(right_of(r));
    todo.push_back(left_of(r));
  }
  return nullptr;
}

// The new statement runs just before the statement it came from.
void insert_before_statement(Block* block, CvmRecord* statement, CvmRecord* top) {
  CvmRecord* before = top->prev;
  statement->prev = before;
  statement->next = top;
  if (before != nullptr) before->next = statement;
  top->prev = statement;
  if (block->first_cvm == top) block->first_cvm = statement;
}

CvmRecord* new_discard(CvmRecord* store) { return make_unary_X02(kDiscard, store->parst, nullptr, store); }

// Puts `keep` where `old` is under its parent; `old` stays whole.
void take_place(CvmRecord* keep, CvmRecord* old, const char* name) {
  CvmRecord* p = old->prev;
  if (p->left == old) p->left = keep;
  else if (p->right == old) p->right = keep;
  else internal_error(name, "Strange tree", old->op);
  keep->prev = p;
  keep->next = nullptr;
  old->prev = nullptr;
}

// The store moves into a statement of its own with a copy of its value;
// its value takes its place in the expression.
void simple_split(Block* block, CvmRecord* store, CvmRecord* top) {
  insert_before_statement(block, split_off_store(store, "simple_split (X09)"), top);
}

// The store moves into a statement of its own; a load of what it stored
// takes its place in the expression.
void expression_split(Block* block, CvmRecord* store, CvmRecord* top) {
  CvmRecord* load = make_unary_X02(kLoad, store->parst, nullptr, copy_tree_X01(left_of(store)));
  take_place(load, store, "expression_split (X09)");
  insert_before_statement(block, new_discard(store), top);
}

int split_round(Block* block) {
  int changed = 0;
  for (CvmRecord* top : statements_of(block)) {
    if (top->op != kDiscard || top->info != 0) continue;
    bool simple = false;
    CvmRecord* store = splittable_store(top, &simple);
    if (store == nullptr) continue;
    if (simple) simple_split(block, store, top);
    else expression_split(block, store, top);
    changed = 1;
  }
  return changed;
}

}  // namespace

bool value_can_replace_store(const CvmRecord* store) {
  const CvmRecord* value = right_of(store);
  return single(value) && (value->parst == store->parst ||
                           (value->op == kConstant && integer_parst(value->parst) && integer_parst(store->parst)));
}

CvmRecord* split_off_store(CvmRecord* store, const char* name) {
  CvmRecord* value = right_of(store);
  CvmRecord* copy = copy_tree_X01(value);
  store->right = copy;
  copy->prev = store;
  take_place(value, store, name);
  // A constant is the value of the store: of the store's type.
  if (value->op == kConstant && value->parst != store->parst) cast_constant_X02(value, store->parst);
  return new_discard(store);
}

int split_nested_stores_X09(Block* block) { return repeat_with_rescan(block, split_round); }

}  // namespace optimizer
