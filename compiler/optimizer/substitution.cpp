// Value substitution within a block (letter P): a load of a variable that
// holds a copy of another reads the other, a later occurrence of a
// value a root store put into a simple variable reads the variable, a load
// of a variable that holds a constant becomes the constant, and a store
// whose value is overwritten in the block before anything reads it goes
// (the deletion with letter m). The candidates come from the usage
// records: an occurrence with the event of the stored value sees that
// value, and the entries of the variable's address between the store and
// the use show whether the variable still holds it.
#include <unordered_set>
#include <vector>

#include "compiler/optimizer/block_rewrites.h"
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/constant_folding.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/rewrite_tools.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/statement_motion.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

// The frame objects whose address the function uses as a value: a pointer
// may reach them from anywhere, so no block knows their value.
std::unordered_set<const Am*>& escaped_objects() {
  static std::unordered_set<const Am*> objects;
  return objects;
}

using Rewritten = std::unordered_set<const CvmRecord*>;

// ---- Copies: x = e; ... e ... reads x ----

// A stored value worth reading back from the variable: an operation that
// computes something, not a load, an address or a constant.
bool computed_value(const CvmRecord* v) {
  if (!single(v) || !is_operator(v) || v->op == kLabel) return false;
  switch (v->op) {
    case kSequence: case kControlExpression: case kQmark: case kQmarkInverted: case kLoad: case kFrameAddress:
    case kStaticAddress: case kConstant: case kCall: case kIntrinsic: case kBitLoad: case kKeptValue: case kHeldValue:
      return false;
    default:
      return cvm_type(get_cvm_type_X05(v)) == kExpressionValue;
  }
}

// The variable's entries from the store's own occurrence up to statement
// `stat_no` all carry the event the store gave it: nothing stored into it
// or reached it through a pointer or a call. `cursor` moves forward over
// the entries checked, so the uses of one store are checked in one walk.
bool still_holds(ClistEntry*& cursor, const ClistEntry* own, std::uint32_t stat_no) {
  for (; cursor != nullptr && cursor->stat_no <= stat_no; cursor = cursor->next)
    if (cursor->event != own->event || cursor->event2 != own->event2) return false;
  return true;
}

// The records of a tree, its operands and operand chains, into `out`.
void note_tree(const CvmRecord* tree, Rewritten& out) {
  std::vector<const CvmRecord*> todo{tree};
  while (!todo.empty()) {
    const CvmRecord* r = todo.back();
    todo.pop_back();
    if (r == nullptr || !out.insert(r).second) continue;
    if (is_operator(r)) {
      todo.push_back(left_of(r));
      todo.push_back(right_of(r));
    }
    todo.push_back(r->next);
  }
}

// x = e as a root store of a known variable: every later occurrence of e
// with e's events, while x still holds it, becomes a load of x. One
// stored value may hold another (p = &a[i]; q = &a[i].m): an occurrence
// inside a tree replaced before went with it, its records given back.
int copy_round(Block* block) {
  if (block->expr_usages == nullptr || block->address_usages == nullptr) return 0;
  const EntryIndex index(block);
  const std::vector<CvmRecord*> tops = statements_of(block);
  const std::unordered_set<const CvmRecord*> listed(tops.begin(), tops.end());
  const StaticChanges changes(tops);
  std::vector<CvmRecord*> stores;
  for (ClistEntry* d = block->defs; d != nullptr; d = d->next)
    if (d->cvm != nullptr && d->cvm->op == kStore) stores.push_back(d->cvm);
  Rewritten rewritten;
  Rewritten given_back;
  int changed = 0;
  for (CvmRecord* store : stores) {
    CvmRecord* top = operand_parent(store);
    if (rewritten.count(top) != 0 || !is_root_store(store, top) || listed.count(top) == 0) continue;
    CvmRecord* address = left_of(store);
    CvmRecord* value = right_of(store);
    bool reads_static = false;
    if (!single(address) || !known_variable(address) || !computed_value(value) || value->parst != store->parst ||
        has_effect(value) || !reads_known_variables_only(value, &reads_static) || side_effect_found(store))
      continue;
    const bool statics = reads_static || address->op == kStaticAddress;
    const ClistEntry* own = index[address];
    const ClistEntry* defined = index[value];
    if (own == nullptr || defined == nullptr || usage_of(value) == nullptr) continue;
    ClistEntry* cursor = own->next;
    for (ClistEntry* e = defined->next; e != nullptr; e = e->next) {
      if (e->kind != kRealEntry || e->event != defined->event || e->event2 != defined->event2) break;
      if (e->stat_no <= defined->stat_no) continue;
      if (!still_holds(cursor, own, e->stat_no)) break;
      // A static may change where the records do not show it.
      if (statics && changes.between(defined->stat_no, e->stat_no)) break;
      CvmRecord* use = e->cvm;
      if (given_back.count(use) != 0) continue;
      CvmRecord* use_top = get_top_cvm_X05(use);
      CvmRecord* parent = operand_parent(use);
      if (rewritten.count(use_top) != 0 || !single(use) || parent == nullptr ||
          (parent->left != use && parent->right != use) || use->parst != store->parst || has_effect(use))
        continue;
      CvmRecord* load = make_unary_X02(kLoad, store->parst, nullptr, copy_tree_X01(address));
      note_tree(use, given_back);
      replace_record(load, use);
      rewritten.insert(use_top);
      changed = 1;
    }
  }
  return changed;
}

// ---- Constants: x = k; ... x ... reads k ----

// The statement's root store of a constant into a known variable.
CvmRecord* constant_store(CvmRecord* address) {
  CvmRecord* store = operand_parent(address);
  if (store == nullptr || store->left != address || !is_root_store(store, operand_parent(store))) return nullptr;
  CvmRecord* k = right_of(store);
  if (!single(k) || k->op != kConstant || k->parst != store->parst) return nullptr;
  if (!integer_parst(k->parst) && !(is_float_parst(k->parst) && k->value != 0)) return nullptr;
  return store;
}

// The statement's root store of an object's address or a constant into a
// known pointer variable (p = &x).
CvmRecord* address_store(CvmRecord* address) {
  CvmRecord* store = operand_parent(address);
  if (store == nullptr || store->left != address || !is_root_store(store, operand_parent(store))) return nullptr;
  CvmRecord* v = right_of(store);
  if (!single(v) || !is_data_pointer_parst(store->parst) || v->parst != store->parst) return nullptr;
  if (v->op != kFrameAddress && v->op != kStaticAddress && v->op != kConstant) return nullptr;
  return store;
}

// The load of the pointer is itself the address a load or store uses.
bool dereferenced(const CvmRecord* load) {
  const CvmRecord* p = operand_parent(load);
  return p != nullptr && (p->op == kLoad || p->op == kStore) && p->left == load;
}

// An increment or compound assignment of a variable that holds the
// integer constant k stores its result computed from k: x = 5; x += y
// makes x = 5 + y, and ++x (or x++ whose value is not used) x = 6. The
// earlier store is then overwritten. Gives whether it was rewritten.
bool store_known_result(CvmRecord* a, const CvmRecord* k) {
  if (k->op != kConstant || !integer_parst(k->parst) || a->parst != k->parst || !single(a)) return false;
  switch (a->op) {
    case kPreIncrement: case kPreDecrement: case kPostIncrement: case kPostDecrement: {
      const CvmRecord* user = operand_parent(a);
      const bool value_used = user == nullptr || user->op != kDiscard || user->left != a;
      if (a->right != nullptr || ((a->op == kPostIncrement || a->op == kPostDecrement) && value_used)) return false;
      const auto step = static_cast<std::uint32_t>(a->aux);
      const auto v = static_cast<std::uint32_t>(widen_const_X10(static_cast<std::int32_t>(k->value), k->parst));
      const std::uint32_t r = a->op == kPreIncrement || a->op == kPostIncrement ? v + step : v - step;
      a->right = make_constant_X02(nullptr, a->parst, truncate_const_X10(static_cast<std::int32_t>(r), a->parst));
      right_of(a)->prev = a;
      break;
    }
    case -155: case -156: case -157: case -158: case -159: case -162: case -163: case -167: case -168: case -169: {
      CvmRecord* y = right_of(a);
      if (!single(y) || a->value != a->parst) return false;
      // x op= 0 and x op= 1 are the folding's, with its warnings (x %= 1).
      if (y->op == kConstant && integer_parst(y->parst)) {
        const std::int32_t v = widen_const_X10(static_cast<std::int32_t>(y->value), y->parst);
        if (v == 0 || v == 1) return false;
      }
      CvmRecord* op = make_binary_X02(get_corresponding_cvm_X12(a->op, 0), a->parst, nullptr, copy_tree_X01(k), y);
      a->right = op;
      op->prev = a;
      break;
    }
    default:
      return false;
  }
  a->op = kStore;
  a->aux = 0;
  a->value = 0;
  return true;
}

// A load of a known variable whose occurrences since the last statement
// that stored a constant into it are reads only becomes that constant:
// any other occurrence, a store mark, an alias event (a call, a store
// through a pointer) or a dependency event ends what is known. A pointer
// variable that holds an object's address is read through as the object:
// p = &x; y = *p makes y = x.
int substitution_round(Block* block) {
  if (block->address_usages == nullptr) return 0;
  const StaticChanges changes(statements_of(block));
  int changed = 0;
  Rewritten rewritten;
  for (UsageRecord* u : *block->address_usages) {
    const CvmRecord* known = nullptr;  // the store whose constant the variable holds
    std::uint32_t known_stat_no = 0;
    for (ClistEntry* e = u->cvm_list; e != nullptr; e = e->next) {
      if (e->kind != kRealEntry) {
        known = nullptr;
        continue;
      }
      CvmRecord* address = e->cvm;
      CvmRecord* parent = operand_parent(address);
      if (known != nullptr && e->stat_no > known_stat_no && known_variable(address) && parent != nullptr &&
          parent->left == address && rewritten.count(get_top_cvm_X05(parent)) == 0 &&
          !(address->op == kStaticAddress && changes.between(known_stat_no, e->stat_no)) &&
          store_known_result(parent, right_of(known))) {
        rewritten.insert(get_top_cvm_X05(parent));
        changed = 1;
      }
      if (!known_variable(address) || !plain_access(address, parent)) {
        known = nullptr;
        continue;
      }
      if (parent->op == kStore) {
        known = constant_store(address);
        if (known == nullptr) known = address_store(address);
        known_stat_no = e->stat_no;
        continue;
      }
      if (known == nullptr || e->stat_no <= known_stat_no || parent->parst != known->parst || !single(parent)) continue;
      if (address->op == kStaticAddress && changes.between(known_stat_no, e->stat_no)) continue;
      CvmRecord* top = get_top_cvm_X05(parent);
      if (rewritten.count(top) != 0) continue;
      const CvmRecord* k = right_of(known);
      const bool pointer = k->op != kConstant || is_data_pointer_parst(k->parst);
      if (pointer && !dereferenced(parent)) continue;
      if (pointer) {
        // The access through the pointer becomes a direct one, in the
        // form the front end gives a direct store.
        CvmRecord* access = operand_parent(parent);
        replace_record(copy_tree_X01(k), parent);
        if (access->op == kStore) access->aux = 0;
      } else if (is_float_parst(k->parst)) {
        replace_record(copy_tree_X01(k), parent);
      } else {
        make_constant_X02(parent, parent->parst, static_cast<std::int32_t>(k->value));
      }
      rewritten.insert(top);
      changed = 1;
    }
  }
  return changed;
}

// ---- Variable copies: x = y; ... x ... reads y ----

// The statement's root store of a load of another known variable of the
// same type into a known variable; gives the address the value is read
// from.
CvmRecord* copied_variable(CvmRecord* address) {
  CvmRecord* store = operand_parent(address);
  if (store == nullptr || store->left != address || !is_root_store(store, operand_parent(store))) return nullptr;
  CvmRecord* load = right_of(store);
  if (!single(load) || load->op != kLoad || load->parst != store->parst || load->right != nullptr) return nullptr;
  CvmRecord* from = left_of(load);
  if (from == nullptr || !single(from) || !known_variable(from)) return nullptr;
  const AddressRecord* a = address_of(address);
  const AddressRecord* b = address_of(from);
  if (a == nullptr || b == nullptr || a->am == b->am || side_effect_found(store)) return nullptr;
  return from;
}

// The statement names the object's address.
bool reads_object(CvmRecord* top, const Am* am) {
  std::vector<CvmRecord*> todo{top};
  while (!todo.empty()) {
    CvmRecord* r = todo.back();
    todo.pop_back();
    if (r == nullptr || r->op == kLabel || !is_operator(r)) continue;
    if ((r->op == kFrameAddress || r->op == kStaticAddress) && address_of(r) != nullptr && address_of(r)->am == am)
      return true;
    for (CvmRecord* operand : {left_of(r), right_of(r)})
      for (CvmRecord* e = operand; e != nullptr; e = e->next) todo.push_back(e);
  }
  return false;
}

// The source variable still holds what the store read: its entries from
// the store's own occurrence up to statement `stat_no` are plain loads,
// with no store, store mark or event among them. `cursor` moves forward
// over the entries checked, so the uses of one copy are checked in one
// walk.
bool source_unchanged(ClistEntry*& cursor, std::uint32_t stat_no) {
  for (; cursor != nullptr && cursor->stat_no <= stat_no; cursor = cursor->next) {
    if (cursor->kind != kRealEntry) return false;
    const CvmRecord* parent = operand_parent(cursor->cvm);
    if (!plain_access(cursor->cvm, parent) || parent->op != kLoad) return false;
  }
  return true;
}

// After x = y, a load of x reads y while neither changed: for pointer
// variables (p = q) as for others. The walk over x's occurrences ends
// what is known at anything but a plain load of x; y's occurrences up to
// the using statement must all be plain loads; a static may also change
// through a call or a pointer between.
int copy_variable_round(Block* block) {
  if (block->address_usages == nullptr) return 0;
  const EntryIndex index(block);
  const StaticChanges changes(statements_of(block));
  Rewritten rewritten;
  int changed = 0;
  for (UsageRecord* u : *block->address_usages) {
    CvmRecord* from = nullptr;  // the variable x holds a copy of
    std::uint32_t known_stat_no = 0;
    int parst = 0;
    ClistEntry* cursor = nullptr;  // on the occurrences of `from`
    for (ClistEntry* e = u->cvm_list; e != nullptr; e = e->next) {
      if (e->kind != kRealEntry) {
        from = nullptr;
        continue;
      }
      CvmRecord* address = e->cvm;
      CvmRecord* parent = operand_parent(address);
      if (!known_variable(address) || !plain_access(address, parent)) {
        from = nullptr;
        continue;
      }
      if (parent->op == kStore) {
        from = copied_variable(address);
        known_stat_no = e->stat_no;
        parst = parent->parst;
        const ClistEntry* own = from != nullptr ? index[from] : nullptr;
        if (own == nullptr) from = nullptr;
        else cursor = own->next;
        continue;
      }
      if (from == nullptr || e->stat_no <= known_stat_no || parent->parst != parst || !single(parent) ||
          parent->right != nullptr)
        continue;
      if (!source_unchanged(cursor, e->stat_no)) {
        from = nullptr;
        continue;
      }
      if ((address->op == kStaticAddress || from->op == kStaticAddress) && changes.between(known_stat_no, e->stat_no))
        continue;
      // One read of the original per statement: the code generator stops
      // with "bad spill count" on a register parameter read twice beside
      // a copy of it (int l; e = 3 - g; l = e; return e * 7 + e;), so no
      // copy makes such a statement.
      CvmRecord* top = get_top_cvm_X05(parent);
      if (rewritten.count(top) != 0 || reads_object(top, address_of(from)->am)) continue;
      replace_record(copy_tree_X01(from), address);
      rewritten.insert(top);
      changed = 1;
    }
  }
  return changed;
}

// ---- Dead stores ----

// A statement that may read memory the block's records do not show: a
// load, copy or call through anything but a variable's own address.
bool reads_unseen_memory(CvmRecord* top) {
  std::vector<CvmRecord*> todo{top};
  while (!todo.empty()) {
    CvmRecord* r = todo.back();
    todo.pop_back();
    if (r == nullptr || r->op == kLabel || !is_operator(r)) continue;
    switch (r->op) {
      case kCall: case kIntrinsic: case kStructCopy: case kStructArgument: case kBitLoad: case kKeptValue:
      case kHeldValue:
        return true;
      default:
        break;
    }
    if (r->op == kLoad) {
      const CvmRecord* a = left_of(r);
      if (a == nullptr || (a->op != kFrameAddress && a->op != kStaticAddress) || is_aggregate_address(a)) return true;
    }
    for (CvmRecord* operand : {left_of(r), right_of(r)})
      for (CvmRecord* e = operand; e != nullptr; e = e->next) todo.push_back(e);
  }
  return false;
}

// A store into a known variable, followed in the block by another root
// store into it with no occurrence between (no read, no call, no store
// through a pointer), stores a value nobody reads. A root store goes with
// its statement, unless its value has an effect; a store inside an
// expression leaves it, and its value stays. A static may also be read
// through a pointer: no statement from the first store up to the second
// (from a nested store's own statement on, which goes on after the store)
// may read memory the records do not show. A statement that goes leaves
// `moved`.
int dead_store_round(Block* block, std::unordered_set<const CvmRecord*>* moved) {
  if (block->address_usages == nullptr) return 0;
  const std::vector<CvmRecord*> tops = statements_of(block);
  // unseen[k]: the statements before the k-th that read unseen memory.
  std::vector<std::uint32_t> unseen(tops.size() + 1, 0);
  for (std::size_t k = 0; k < tops.size(); ++k) unseen[k + 1] = unseen[k] + (reads_unseen_memory(tops[k]) ? 1 : 0);
  auto index_of = [&](std::uint32_t stat_no) { return static_cast<std::size_t>(stat_no / 0x100 - 1); };
  // The stores go once every list is read: their records are named by
  // other lists too. Nested stores leave their statements first, so a
  // statement that goes is never touched again.
  std::vector<CvmRecord*> dead_nested, dead_roots;
  std::unordered_set<const CvmRecord*> chosen;
  for (UsageRecord* u : *block->address_usages) {
    CvmRecord* pending = nullptr;  // the last unread store
    CvmRecord* pending_top = nullptr;
    bool pending_root = false;
    std::uint32_t pending_stat_no = 0;
    for (ClistEntry* e = u->cvm_list; e != nullptr; e = e->next) {
      if (e->kind == kStoreMark) continue;  // the mark of the store that follows
      CvmRecord* address = e->kind == kRealEntry ? e->cvm : nullptr;
      CvmRecord* parent = address != nullptr ? operand_parent(address) : nullptr;
      if (address == nullptr || !known_variable(address) || !plain_access(address, parent) || parent->op != kStore) {
        pending = nullptr;
        continue;
      }
      const bool root = is_root_store(parent, operand_parent(parent));
      if (pending != nullptr && root && e->stat_no > pending_stat_no) {
        const std::size_t from = index_of(pending_stat_no), to = index_of(e->stat_no);
        const bool unseen_between =
            address->op == kStaticAddress &&
            (to >= tops.size() || unseen[to + 1] != unseen[pending_root ? from + 1 : from]);
        if (!unseen_between && from < tops.size() && tops[from] == pending_top && chosen.insert(pending).second)
          (pending_root ? dead_roots : dead_nested).push_back(pending);
      }
      pending = root ? (single(right_of(parent)) && !has_effect(right_of(parent)) ? parent : nullptr)
                     : (single(parent) ? parent : nullptr);
      pending_top = get_top_cvm_X05(parent);
      pending_root = root;
      pending_stat_no = e->stat_no;
    }
  }
  // The block is recorded again after the round: the records stay.
  int changed = 0;
  for (CvmRecord* store : dead_nested) changed |= move_store(block, store, moved, store, 2);
  for (CvmRecord* store : dead_roots) changed |= move_store(block, store, moved, store, 2);
  return changed;
}

}  // namespace

bool known_variable(const CvmRecord* address) {
  if (address->op != kFrameAddress && address->op != kStaticAddress) return false;
  const AddressRecord* a = address_of(address);
  if (a == nullptr || a->am == nullptr || is_aggregate_address(address) || is_volatile_address_load(address))
    return false;
  return address->op == kStaticAddress || escaped_objects().count(a->am) == 0;
}

void prepare_block_passes(CvmRecord* enter) {
  auto& escaped = escaped_objects();
  escaped.clear();
  std::vector<CvmRecord*> todo;
  for (CvmRecord* c = enter->next; c != nullptr && c->op != kFunctionEnd; c = c->next)
    if (is_operator(c)) todo.push_back(c);
  while (!todo.empty()) {
    CvmRecord* r = todo.back();
    todo.pop_back();
    if (r->op == kLabel || !is_operator(r)) continue;
    if (r->op == kFrameAddress && address_of(r) != nullptr && !plain_access(r, operand_parent(r)))
      escaped.insert(address_of(r)->am);
    // An operand and the rest of its chain, when it has one.
    for (CvmRecord* operand : {left_of(r), right_of(r)})
      for (CvmRecord* e = operand; e != nullptr; e = e->next) todo.push_back(e);
  }
}

int substitution_X09(Block* block) {
  int changed = 0;
  if (has_letter('m')) changed |= split_nested_stores_X09(block);
  // Each sweep runs every kind; one kind's rewrite can make another's
  // candidate (a copy read through gives a constant to substitute, a dead
  // store gone leaves a copy that still holds). Every sweep but the last
  // substituted something, and a block's chains of copies are short: at
  // most kMaxSweeps sweeps, after which the block stays as it is.
  constexpr int kMaxSweeps = 8;
  std::unordered_set<const CvmRecord*> moved;
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    int substituted = repeat_with_rescan(block, copy_variable_round);
    substituted |= repeat_with_rescan(block, copy_round);
    substituted |= repeat_with_rescan(block, substitution_round);
    changed |= substituted;
    // Deletion and motion follow a sweep that substituted (and the
    // first); what they do alone does not call for another sweep.
    if (has_letter('m') && (sweep == 0 || substituted != 0)) {
      changed |= repeat_with_rescan(block, [&moved](Block* b) { return dead_store_round(b, &moved); });
      changed |= repeat_with_rescan(block, [&moved](Block* b) { return rearrange_defs(b, &moved); });
    }
    if (substituted == 0) break;
  }
  return changed;
}

}  // namespace optimizer
