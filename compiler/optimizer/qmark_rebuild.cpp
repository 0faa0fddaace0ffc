// The ?: rebuild for a code generator that wants ?: spelled out as
// statements (`target_options` 0x0004): x = c ? a : b becomes a jump on c,
// the two stores into x and the ?:'s own labels. A ?: whose value goes
// elsewhere is stored into a temporary the same way, before its statement,
// and its place reads the temporary.
#include <algorithm>
#include <vector>

#include "compiler/optimizer/hook_passes.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/temporaries.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"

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
  if (top == nullptr || top->op != kDiscard || top->left != store || store->next != nullptr) return nullptr;
  // The sequences above a ?: gave their statements to the list before.
  if (top->info != 0 && reinterpret_cast<const CvmRecord*>(top->info)->op == kSequence)
    internal_error("convert_q_mark - X30", "Comma operator!", q->op);
  if (top->info != 0) return nullptr;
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

// The statement in the function's list whose tree evaluates the ?: every
// time it runs, or null. A ?: in an arm of another ?:, under a sequence
// or in an expression with control flow of its own runs only on some
// paths, and statements before the root would run it on all of them.
// Every ?: has a statement above it, and a statement of a chain belongs
// to an expression with control flow or to a sequence.
CvmRecord* unconditional_root(CvmRecord* q) {
  for (CvmRecord* r = operand_parent(q);; r = operand_parent(r)) {
    if (r == nullptr || r->op == kFunctionEnter) internal_error("rebuild_qmark_X30", "Could not find root", q->op);
    if (r->op == kSequence || r->op == kControlExpression || is_qmark(r->op)) return nullptr;
    if (!is_statement_top(r)) continue;
    if (r->info == 0) return r;
    const auto* owner = reinterpret_cast<const CvmRecord*>(r->info);
    if (r->op == kDiscard && owner->op != kControlExpression && owner->op != kSequence)
      internal_error("rebuild_qmark_X30", "Faulty root!", owner->op);
    return nullptr;
  }
}

// The nearest sequence on the way from the record to its statement: the
// record is in its value or in one of its statements. Null when there is
// none, or when an expression with control flow or a ?: comes first.
CvmRecord* sequence_above(CvmRecord* record) {
  for (CvmRecord* r = operand_parent(record); r != nullptr && r->op != kFunctionEnter; r = operand_parent(r)) {
    if (r->op == kSequence) return r;
    if (r->op == kControlExpression || is_qmark(r->op)) return nullptr;
    if (!is_statement_top(r)) continue;
    const auto* owner = reinterpret_cast<CvmRecord*>(r->info);
    if ((r->op == kDiscard || is_conditional_jump(r->op)) && owner != nullptr && owner->op == kSequence)
      return reinterpret_cast<CvmRecord*>(r->info);
    return nullptr;
  }
  return nullptr;
}

// The sequences above the ?:, outermost first, give their statements to
// the list before their statement, as long as that statement evaluates
// them every time it runs. False when one of them does not (it stays,
// and so does the ?:).
bool move_out_sequences(CvmRecord* q) {
  while (CvmRecord* s = sequence_above(q)) {
    while (CvmRecord* outer = sequence_above(s)) s = outer;
    CvmRecord* root = unconditional_root(s);
    if (root == nullptr) return false;
    move_out_sequence(s, root);
  }
  return true;
}

// The temporaries of ?: values, by type, with the source lines whose
// statements used each: two ?: of one statement need two of them, ?: of
// different statements may share one.
struct QmarkTemporary {
  int parst;
  Am* am;
  std::vector<std::int32_t> lines;
};

Am* temporary_for(std::vector<QmarkTemporary>& temporaries, int parst, std::int32_t line) {
  for (QmarkTemporary& t : temporaries) {
    if (t.parst != parst || std::find(t.lines.begin(), t.lines.end(), line) != t.lines.end()) continue;
    t.lines.push_back(line);
    return t.am;
  }
  temporaries.push_back({parst, create_temporary_X30(parst), {line}});
  return temporaries.back().am;
}

// The ?:'s chain becomes statements before `before`: a jump on the
// condition to the ?:'s second label, the first label, the store of the
// first value into the target, a jump to the third label, the second
// label, the store of the second value, the third label. The ?: is left
// without operands.
void convert_q_mark(CvmRecord* q, CvmRecord* (&chain)[5], const CvmRecord* target, CvmRecord* before) {
  for (CvmRecord* c : chain) c->prev = c->next = nullptr;
  q->right = nullptr;
  CvmRecord* condition = left_of(q);
  detach_from_parent(condition);
  Am* second = label_of(chain[3]);
  Am* end = label_of(chain[4]);
  // The ?:'s reference to its own label goes to the jump.
  delete_connection_X03(q, second);
  CvmRecord* const statements[] = {
      new_jump(q->op == kQmark ? kJumpFalse : kJumpTrue, condition, second),
      chain[2],
      store_statement(target, chain[0], q->parst),
      new_jump(kJump, nullptr, end),
      chain[3],
      store_statement(target, chain[1], q->parst),
      chain[4],
  };
  CvmRecord* after = before->prev;
  for (CvmRecord* s : statements) {
    link_statement_after(s, after);
    after = s;
  }
}

void rebuild(CvmRecord* q, std::int32_t line, std::vector<QmarkTemporary>& temporaries) {
  CvmRecord* chain[5];
  if (left_of(q) == nullptr || !chain_of(q, chain) || !move_out_sequences(q)) return;
  if (CvmRecord* top = stored_statement(q)) {
    convert_q_mark(q, chain, left_of(left_of(top)), top);
    delete_statement(top);
    return;
  }
  CvmRecord* root = unconditional_root(q);
  if (root == nullptr || !fits_a_temporary(q->parst)) return;
  CvmRecord* target = temporary_address_X30(temporary_for(temporaries, q->parst, line));
  convert_q_mark(q, chain, target, root);
  CvmRecord* load = make_unary_X02(kLoad, q->parst, nullptr, target);
  replace_record(load, q);
}

}  // namespace

void rebuild_qmark_X30(CvmRecord* first) {
  struct Found {
    CvmRecord* qmark;
    std::int32_t line;
  };
  std::vector<Found> qmarks;
  std::vector<CvmRecord*> found;
  std::int32_t line = 0;
  for (CvmRecord* c = first; c != nullptr && c->op != kFunctionEnd; c = c->next) {
    if (c->op == kLineMarker) line = marker_line(c);
    if (!is_operator(c)) continue;
    found.clear();
    collect_qmarks(left_of(c), found);
    for (CvmRecord* q : found) qmarks.push_back({q, line});
  }
  std::vector<QmarkTemporary> temporaries;
  for (const Found& f : qmarks) rebuild(f.qmark, f.line, temporaries);
}

}  // namespace optimizer
