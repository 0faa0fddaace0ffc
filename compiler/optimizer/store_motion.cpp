// Stores moving down in their block (letter m): x = e goes to just before
// the next statement that reads or writes x or changes what e reads, or
// to the end of the block, so that x holds its value over fewer
// statements. Only a local that no pointer reaches moves, and only when e
// is plain arithmetic on constants, addresses and loads of such variables
// or of statics: nothing the store passes can see x, and what e reads is
// shown by the records (a static also changes where a call or a store
// through a pointer is; no store passes those). A store does not pass a
// record other than line markers, statement positions and step marks, so
// it stays within its scope.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "compiler/optimizer/block_rewrites.h"
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/rewrite_tools.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/statement_motion.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

constexpr std::uint32_t kNever = std::numeric_limits<std::uint32_t>::max();

// Constants, addresses, loads of known variables and arithmetic on them;
// no control flow, no effect.
bool movable_value(CvmRecord* v, std::vector<CvmRecord*>* loaded) {
  std::vector<CvmRecord*> todo{v};
  while (!todo.empty()) {
    CvmRecord* r = todo.back();
    todo.pop_back();
    if (r == nullptr || r->next != nullptr || r->op == kLabel || !is_operator(r)) return false;
    switch (r->op) {
      case kConstant: case kFrameAddress: case kStaticAddress:
        continue;
      case kLoad: {
        CvmRecord* a = left_of(r);
        if (r->right != nullptr || a == nullptr || a->next != nullptr || !known_variable(a)) return false;
        loaded->push_back(a);
        continue;
      }
      case kSequence: case kControlExpression: case kQmark: case kQmarkInverted: case kCall: case kIntrinsic:
      case kBitLoad: case kKeptValue: case kHeldValue:
        return false;
      default:
        break;
    }
    if (cvm_type(get_cvm_type_X05(r)) != kExpressionValue || cvm_uses_next_X05(r, 0) || cvm_uses_next_X05(r, 1))
      return false;
    if (r->left != nullptr) todo.push_back(left_of(r));
    if (r->right != nullptr) todo.push_back(right_of(r));
  }
  return true;
}

// An occurrence that changes the variable or what is known of it:
// anything but a plain load of its address.
bool changes_variable(const ClistEntry* e) {
  if (e->kind != kRealEntry) return true;
  const CvmRecord* parent = operand_parent(e->cvm);
  return !plain_access(e->cvm, parent) || parent->op != kLoad;
}

// Per real entry of the variables' lists: the number of the first later
// statement with a changing occurrence (not counting the entry's own
// statement), or kNever.
std::unordered_map<const ClistEntry*, std::uint32_t> next_changes(const Block* block) {
  std::unordered_map<const ClistEntry*, std::uint32_t> next;
  if (block->address_usages == nullptr) return next;
  for (const UsageRecord* u : *block->address_usages) {
    ClistEntry* last = u->cvm_list;
    while (last != nullptr && last->next != nullptr) last = last->next;
    std::uint32_t later = kNever;  // the nearest change in a later statement
    std::uint32_t group = kNever;  // the statement being walked
    bool group_changes = false;
    for (ClistEntry* e = last; e != nullptr; e = e->prev) {
      if (e->stat_no != group) {
        if (group_changes) later = group;
        group = e->stat_no;
        group_changes = false;
      }
      if (e->kind == kRealEntry) next.emplace(e, later);
      if (changes_variable(e)) group_changes = true;
    }
  }
  return next;
}

struct Move {
  CvmRecord* statement;
  CvmRecord* target;
  int direction;
};

}  // namespace

bool code_is_uncertain(const CvmRecord* cvm) {
  const CvmRecord* r = cvm;
  for (;;) {
    if (is_statement_top(r)) return is_conditional_jump(r->op) && r->info != 0;
    // The operand of the parent that `r` belongs to: the head of its
    // chain.
    const CvmRecord* head = r;
    while (head->prev != nullptr && head->prev->next == head && head->prev->left != head && head->prev->right != head)
      head = head->prev;
    const CvmRecord* p = head->prev;
    if (p == nullptr) internal_error("code_is_uncertain (X09)", "top not found and cvm->prev = 0", cvm->op);
    if ((is_qmark(p->op) && p->left != head) || (p->op == kControlExpression && p->left == head)) return true;
    r = p;
  }
}

int move_store(Block* block, CvmRecord* store, std::unordered_set<const CvmRecord*>* work, CvmRecord* target,
               int mode) {
  if (mode < 0 || mode > 2) internal_error("move_store (X09)", "Wrong flag", mode);
  if (store->op != kStore) internal_error("move_store (X09)", "No store", store->op);
  if (!has_letter('m')) return 0;
  CvmRecord* top = operand_parent(store);
  if (top != nullptr && is_root_store(store, top)) {
    if (mode == 2) {
      work->erase(top);
      return remove_statement(block, top, 1);
    }
    relink_statement(block, top, target, mode);
    return 1;
  }
  // Only a store that is itself an operand of its parent leaves an
  // expression.
  const CvmRecord* p = store->prev;
  if (store->next != nullptr || p == nullptr || (p->left != store && p->right != store) ||
      !value_can_replace_store(store))
    return 0;
  if (mode == 2) {
    free_tree(split_off_store(store, "move_store (X09)"));
    return 1;
  }
  if (code_is_uncertain(store) || has_effect(right_of(store))) return 0;
  CvmRecord* statement = split_off_store(store, "move_store (X09)");
  insert_statement(block, statement, target, mode);
  work->insert(statement);
  return 1;
}

int rearrange_defs(Block* block, std::unordered_set<const CvmRecord*>* moved) {
  if (block->address_usages == nullptr || block->defs == nullptr) return 0;
  const std::vector<CvmRecord*> tops = statements_of(block);
  const std::size_t n = tops.size();
  if (n < 2) return 0;
  const EntryIndex index(block);
  const auto next_change = next_changes(block);
  // Per place what bounds a move. The block is freshly recorded: the k-th
  // statement (from 0) has the number 0x100 * (k + 1).
  std::vector<bool> barrier_before(n, false), changes_statics(n, false);
  for (std::size_t k = 0; k < n; ++k) {
    changes_statics[k] = may_change_statics(tops[k], false);
    if (k == 0) continue;
    for (CvmRecord* c = tops[k - 1]->next; c != nullptr && c != tops[k]; c = c->next)
      if (c->op != kLineMarker && c->op != kStatementPosition && c->op != kStepMark && c->op != kStepMark3)
        barrier_before[k] = true;
  }
  // The place of a statement number; 0 for one that is no fresh number.
  auto place = [n](std::uint32_t stat_no) {
    const std::size_t k = stat_no / 0x100;
    return stat_no % 0x100 == 0 && k >= 1 && k <= n ? k - 1 : std::size_t{0};
  };
  // All moves are chosen on the records as they are; none passes the
  // place of another's target, so each stays valid as the others go.
  std::vector<Move> moves;
  std::size_t free_from = 0;
  for (std::size_t s = 0; s + 1 < n; ++s) {
    CvmRecord* top = tops[s];
    if (s < free_from || moved->count(top) != 0) continue;
    CvmRecord* store = left_of(top);
    if (!is_root_store(store, top) || store->right == nullptr) continue;
    CvmRecord* address = left_of(store);
    CvmRecord* value = right_of(store);
    std::vector<CvmRecord*> loaded;
    if (!single(address) || address->op != kFrameAddress || !known_variable(address) ||
        !movable_value(value, &loaded) || has_effect(value) || side_effect_found(store))
      continue;
    const ClistEntry* own = index[address];
    if (own == nullptr || own->stat_no != 0x100 * (s + 1)) continue;
    const std::uint32_t number = own->stat_no;
    std::size_t limit = n;  // before tops[limit]; n: the end of the block
    bool known = true;
    for (const ClistEntry* e = own->next; e != nullptr; e = e->next)
      if (e->stat_no > number) {
        const std::size_t k = place(e->stat_no);
        if (k <= s) known = false;
        limit = std::min(limit, k);
        break;
      }
    bool reads_static = false;
    for (CvmRecord* a : loaded) {
      const ClistEntry* e = index[a];
      auto it = e != nullptr ? next_change.find(e) : next_change.end();
      if (it == next_change.end()) {
        known = false;
        break;
      }
      if (it->second != kNever) {
        const std::size_t k = place(it->second);
        if (k <= s) known = false;
        limit = std::min(limit, k);
      }
      reads_static = reads_static || a->op == kStaticAddress;
    }
    if (!known) continue;
    for (std::size_t k = s + 1; k < n && k <= limit; ++k) {
      if (barrier_before[k]) {
        limit = k - 1;
        break;
      }
      if (moved->count(tops[k]) != 0 || (reads_static && changes_statics[k])) {
        limit = k;
        break;
      }
    }
    Move m{top, nullptr, 1};
    if (limit == n) {
      // A jump or return stays last.
      if (tops[n - 1]->op == kDiscard) {
        m.target = tops[n - 1];
        m.direction = 0;
      } else {
        limit = n - 1;
      }
    }
    if (m.target == nullptr) {
      if (limit <= s + 1) continue;
      m.target = tops[limit];
    }
    moves.push_back(m);
    free_from = m.direction == 0 ? n : limit;
  }
  // The block is recorded again after the round: the moves leave the
  // records as they are.
  for (const Move& m : moves) {
    move_store(block, left_of(m.statement), moved, m.target, m.direction);
    moved->insert(m.statement);
  }
  return moves.empty() ? 0 : 1;
}

}  // namespace optimizer
