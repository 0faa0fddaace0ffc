// The ?: rebuild for a code generator that wants ?: spelled out as
// statements (`target_options` 0x0004): x = c ? a : b becomes a jump on c,
// the two stores into x and the ?:'s own labels.
#include <vector>

#include "compiler/optimizer/hook_passes.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"

namespace optimizer {
namespace {

CvmRecord* new_jump(std::int32_t op, CvmRecord* condition, Am* target) {
  CvmRecord* jump = make_unary_X02(op, 0, nullptr, condition);
  jump->value = reinterpret_cast<std::intptr_t>(target);
  setup_label_X00(jump, target);
  return jump;
}

// target = value as a statement of its own.
CvmRecord* store_statement(const CvmRecord* address, CvmRecord* value, int parst) {
  CvmRecord* store = make_binary_X02(kStore, parst, nullptr, copy_tree_X01(address), value);
  return make_unary_X02(kDiscard, parst, nullptr, store);
}

// The ?: is the value of the root store of an expression statement of its
// own, into an address that may be evaluated twice, of the ?:'s type.
CvmRecord* stored_statement(CvmRecord* q) {
  CvmRecord* store = q->prev;
  if (store == nullptr || store->op != kStore || store->right != q || q->next != nullptr || store->parst != q->parst)
    return nullptr;
  CvmRecord* top = store->prev;
  if (top == nullptr || top->op != kDiscard || top->left != store || top->info != 0 || store->next != nullptr)
    return nullptr;
  const CvmRecord* address = left_of(store);
  if (address == nullptr || address->next != nullptr ||
      (address->op != kFrameAddress && address->op != kStaticAddress && address->op != kConstant))
    return nullptr;
  return top;
}

// The chain of the ?: (first arm, second arm, labels of kinds 20, 21 and
// 22), or false when it has another shape.
bool chain_of(CvmRecord* q, CvmRecord* (&chain)[5]) {
  CvmRecord* r = right_of(q);
  for (CvmRecord*& c : chain) {
    if (r == nullptr) return false;
    c = r;
    r = r->next;
  }
  if (r != nullptr) return false;
  for (int i = 2; i < 5; ++i)
    if (chain[i]->op != kLabel) return false;
  return value_as<Am>(q) == label_of(chain[3]);
}

void rebuild(CvmRecord* q) {
  CvmRecord* top = stored_statement(q);
  CvmRecord* chain[5];
  if (top == nullptr || left_of(q) == nullptr || !chain_of(q, chain)) return;
  CvmRecord* address = left_of(left_of(top));
  const int parst = left_of(top)->parst;
  for (CvmRecord* c : chain) c->prev = c->next = nullptr;
  q->right = nullptr;
  CvmRecord* condition = left_of(q);
  detach_from_parent(condition);
  Am* second = label_of(chain[3]);
  Am* end = label_of(chain[4]);
  // The ?:'s reference to its own label goes to the jump.
  delete_connection_X03(q, second);
  std::vector<CvmRecord*> statements{
      new_jump(q->op == kQmark ? kJumpFalse : kJumpTrue, condition, second),
      chain[2],
      store_statement(address, chain[0], parst),
      new_jump(kJump, nullptr, end),
      chain[3],
      store_statement(address, chain[1], parst),
      chain[4],
  };
  CvmRecord* after = top;
  for (CvmRecord* s : statements) {
    link_statement_after(s, after);
    after = s;
  }
  delete_statement(top);
}

}  // namespace

void rebuild_qmark_X30(CvmRecord* first) {
  std::vector<CvmRecord*> qmarks;
  for (CvmRecord* c = first; c != nullptr && c->op != kFunctionEnd; c = c->next)
    if (is_operator(c)) collect_qmarks(left_of(c), qmarks);
  for (CvmRecord* q : qmarks) rebuild(q);
}

}  // namespace optimizer
