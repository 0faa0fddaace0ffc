// What the block rewrites share: the statements of a block, an index of
// the recorded CVMs' real entries, and the tests of values and variables
// they decide on.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/cvm_view.h"
#include "compiler/optimizer/model.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {

// A pass repeats while it rewrites; every rewrite takes records away, so
// this only bounds the work of one block.
inline constexpr int kMaxRewriteRounds = 8;

// The statement tops of the block, in order: the k-th (from 0) carries the
// statement number 0x100 * (k + 1) after a scan of the block.
inline std::vector<CvmRecord*> statements_of(const Block* block) {
  std::vector<CvmRecord*> tops;
  if (block->first_cvm == nullptr) return tops;
  for (CvmRecord* c = block->first_cvm;; c = c->next) {
    if (is_statement_top(c)) tops.push_back(c);
    if (c == block->last_cvm || c->next == nullptr) break;
  }
  return tops;
}

// The operators of a statement's plain expression parts, parents before
// their operands. Control-flow operands (sequences, ?:, conditional
// expressions) and operand chains are not entered: their parts are
// evaluated under conditions the simple rewrites here do not follow.
inline std::vector<CvmRecord*> plain_operators(CvmRecord* top) {
  std::vector<CvmRecord*> order;
  std::vector<CvmRecord*> todo{top};
  while (!todo.empty()) {
    CvmRecord* r = todo.back();
    todo.pop_back();
    if (r == nullptr || r->op == kLabel || !is_operator(r)) continue;
    order.push_back(r);
    if (r->op == kSequence || r->op == kControlExpression || is_qmark(r->op)) continue;
    if (r->left != nullptr && !cvm_uses_next_X05(r, 0)) todo.push_back(left_of(r));
    if (r->right != nullptr && !cvm_uses_next_X05(r, 1)) todo.push_back(right_of(r));
  }
  return order;
}

// Every recorded CVM of the block with its real entry, so that a round
// finds an occurrence without walking its record's list. An open-addressed
// table: a round builds it for every statement of the block, so it costs
// one slot write per entry and no allocation of its own per entry.
class EntryIndex {
 public:
  explicit EntryIndex(const Block* block) {
    std::vector<ClistEntry*> real;
    for (const UsageTree* t : {block->const_usages, block->address_usages, block->expr_usages}) {
      if (t == nullptr) continue;
      for (const UsageRecord* u : *t)
        for (ClistEntry* e = next_real_entry(u->cvm_list); e != nullptr; e = next_real_entry(e->next)) real.push_back(e);
    }
    std::size_t size = 16;
    while (size < 2 * real.size()) size *= 2;
    slots_.assign(size, nullptr);
    mask_ = size - 1;
    // A CVM has one real entry; should it have more, the first listed
    // stays, as a map's first insertion would.
    for (ClistEntry* e : real) {
      std::size_t at = slot(e->cvm);
      while (slots_[at] != nullptr && slots_[at]->cvm != e->cvm) at = (at + 1) & mask_;
      if (slots_[at] == nullptr) slots_[at] = e;
    }
  }
  ClistEntry* operator[](const CvmRecord* cvm) const {
    for (std::size_t at = slot(cvm);; at = (at + 1) & mask_) {
      ClistEntry* e = slots_[at];
      if (e == nullptr || e->cvm == cvm) return e;
    }
  }

 private:
  std::size_t slot(const CvmRecord* cvm) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cvm));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
  }
  std::vector<ClistEntry*> slots_;
  std::size_t mask_ = 0;
};

inline bool single(const CvmRecord* r) { return r != nullptr && r->next == nullptr; }
inline bool integer_parst(int parst) { return parst >= 1 && parst <= 6; }
inline bool has_effect(CvmRecord* r) { return find_side_effect(r) != nullptr; }

// The address is the operand a load or store reads or writes.
inline bool plain_access(const CvmRecord* address, const CvmRecord* parent) {
  return parent != nullptr && (parent->op == kLoad || parent->op == kStore) && parent->left == address;
}

// A simple variable: a frame or static object, not volatile, no aggregate,
// and for a frame object one whose address the function never takes as a
// value (prepare_block_passes finds them).
bool known_variable(const CvmRecord* address);

// The statement is a store of the block's own statement list: an
// evaluate-and-discard statement whose operand is the store.
inline bool is_root_store(const CvmRecord* store, const CvmRecord* top) {
  return store != nullptr && store->op == kStore && top != nullptr && top->op == kDiscard && top->left == store &&
         is_statement_top(top) && top->info == 0;
}

// The statement may change a static the block's records do not show
// changing: it calls, or stores through anything but a variable's own
// address. Without its root: the statement's own store (or assignment)
// is left out, its operands not; what that store writes is written after
// every value the statement reads.
struct StaticsChanged {
  bool with_root;
  bool without_root;
};
inline StaticsChanged statics_changed_by(CvmRecord* top) {
  // One walk answers for both forms; the buffer is kept from statement to
  // statement.
  static std::vector<CvmRecord*> todo;
  todo.assign(1, top);
  CvmRecord* root = left_of(top);
  StaticsChanged result{false, false};
  while (!todo.empty() && !result.without_root) {
    CvmRecord* r = todo.back();
    todo.pop_back();
    if (r == nullptr || r->op == kLabel || !is_operator(r)) continue;
    if (r->op == kCall || r->op == kIntrinsic || r->op == kStructCopy || r->op == kStructArgument) {
      result = {true, true};
      break;
    }
    const unsigned t = cvm_type(get_cvm_type_X05(r));
    if (t == kStoreValue || t == kAssignValue || r->op == kBitStore) {
      const CvmRecord* target = left_of(r);
      if (target == nullptr || (target->op != kFrameAddress && target->op != kStaticAddress)) {
        result.with_root = true;
        if (r != root) result.without_root = true;
      }
    }
    for (CvmRecord* operand : {left_of(r), right_of(r)})
      for (CvmRecord* e = operand; e != nullptr; e = e->next) todo.push_back(e);
  }
  todo.clear();
  return result;
}
inline bool may_change_statics(CvmRecord* top, bool without_root) {
  const StaticsChanged c = statics_changed_by(top);
  return without_root ? c.without_root : c.with_root;
}

// The value reads memory only through the addresses of known variables
// (no pointer, no call): the records then show every change of what it
// reads, but for a static changed by a call or through a pointer, which
// `reads_static` tells the caller to look for.
inline bool reads_known_variables_only(CvmRecord* v, bool* reads_static) {
  std::vector<CvmRecord*> todo{v};
  while (!todo.empty()) {
    CvmRecord* r = todo.back();
    todo.pop_back();
    if (r == nullptr || r->op == kLabel || !is_operator(r)) continue;
    switch (r->op) {
      case kCall: case kIntrinsic: case kBitLoad: case kStructCopy: case kKeptValue: case kHeldValue:
        return false;
      case kLoad: {
        const CvmRecord* a = left_of(r);
        if (a == nullptr || !single(a) || !known_variable(a)) return false;
        if (a->op == kStaticAddress) *reads_static = true;
        continue;
      }
      default:
        break;
    }
    for (CvmRecord* operand : {left_of(r), right_of(r)})
      for (CvmRecord* e = operand; e != nullptr; e = e->next) todo.push_back(e);
  }
  return true;
}

// Per statement of a freshly recorded block, by statement number: whether
// a static may change after one statement and before a read in another.
class StaticChanges {
 public:
  explicit StaticChanges(const std::vector<CvmRecord*>& tops) : before_(tops.size() + 1, 0), own_(tops.size(), false) {
    for (std::size_t k = 0; k < tops.size(); ++k) {
      const StaticsChanged c = statics_changed_by(tops[k]);
      before_[k + 1] = before_[k] + (c.with_root ? 1 : 0);
      own_[k] = c.without_root;
    }
  }
  // The statements after `from` and before `to`, and `to` itself but for
  // its root store; both statement numbers.
  bool between(std::uint32_t from, std::uint32_t to) const {
    const std::size_t f = from / 0x100, t = to / 0x100;
    if (f == 0 || t >= before_.size() || f >= t) return true;
    return before_[t - 1] != before_[f] || own_[t - 1];
  }

 private:
  std::vector<std::uint32_t> before_;  // [k]: changing statements among the first k
  std::vector<bool> own_;              // [k]: the k-th changes one before its root store
};

// The data-flow scan's side-effect query over the tree: a volatile load,
// an absolute address, an intrinsic with an effect, or a local of an
// inner block. Such a local's frame slot may hold another local after its
// block ends, and the statement list does not show where that is: no
// read or store of it is made or moved elsewhere.
inline bool side_effect_found(CvmRecord* tree) {
  ScanRecord q{nullptr, 0, 0, nullptr, nullptr, 0, kSideEffectQuery};
  scan_cvm_X04(&q, tree);
  return q.result != 0;
}

// Runs the round and records the block again after each round that
// rewrote something; gives 1 when any did.
template <class Round>
int repeat_with_rescan(Block* block, Round round) {
  int any = 0;
  for (int i = 0; i < kMaxRewriteRounds && round(block) != 0; ++i) {
    clear_block_model(block);
    scan_block(block);
    any = 1;
  }
  return any;
}

}  // namespace optimizer
