// The rewrites of a recorded block: strength reduction, constant
// substitution and dead stores, and compound assignments. All read the
// block's usage records to find their candidates: two operands are one
// value when they share a usage record with the same events, and the
// occurrences of a variable's address show what happened to it between
// two statements. A pass makes all the rewrites its records allow, at most
// one per statement, and then records the block again, so the records
// always describe the block as it stands.
#include "compiler/optimizer/block_rewrites.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/constant_folding.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

struct Correspondence {
  std::int32_t operation;
  std::int32_t assignment;
};

constexpr Correspondence kCorrespondence[] = {
    {-149, -155}, {-150, -156}, {-151, -157}, {-152, -158}, {-153, -159}, {-164, -167}, {-165, -168},
    {-166, -169}, {-204, -200}, {-205, -201}, {-160, -162}, {-161, -163}, {-147, -211}, {-148, -212},
};

constexpr std::int32_t kAnd = -164;
constexpr std::int32_t kOr = -165;
constexpr std::int32_t kXor = -166;
constexpr std::int32_t kAddAssign = -155;
constexpr std::int32_t kSubtractAssign = -156;

// A pass repeats while it rewrites; every rewrite takes records away, so
// this only bounds the work of one block.
constexpr int kMaxRounds = 8;

// The statement tops of the block, in order.
std::vector<CvmRecord*> statements_of(const Block* block) {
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
std::vector<CvmRecord*> plain_operators(CvmRecord* top) {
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
// finds an occurrence without walking its record's list.
class EntryIndex {
 public:
  explicit EntryIndex(const Block* block) {
    for (const UsageTree* t : {block->const_usages, block->address_usages, block->expr_usages}) {
      if (t == nullptr) continue;
      for (const UsageRecord* u : *t)
        for (ClistEntry* e = next_real_entry(u->cvm_list); e != nullptr; e = next_real_entry(e->next))
          entries_.emplace(e->cvm, e);
    }
  }
  ClistEntry* operator[](const CvmRecord* cvm) const {
    auto it = entries_.find(cvm);
    return it != entries_.end() ? it->second : nullptr;
  }

 private:
  std::unordered_map<const CvmRecord*, ClistEntry*> entries_;
};

// The two operands are one value: one usage record, and no change of it
// between their occurrences.
bool same_value(const EntryIndex& index, const CvmRecord* a, const CvmRecord* b) {
  const UsageRecord* u = usage_of(a);
  if (u == nullptr || u != usage_of(b)) return false;
  const ClistEntry* ea = index[a];
  const ClistEntry* eb = index[b];
  return ea != nullptr && eb != nullptr && ea->event == eb->event && ea->event2 == eb->event2;
}

bool single(const CvmRecord* r) { return r != nullptr && r->next == nullptr; }

bool integer_parst(int parst) { return parst >= 1 && parst <= 6; }

bool has_effect(CvmRecord* r) { return find_side_effect(r) != nullptr; }

// An addition or subtraction of one value with itself.
bool reducible(const EntryIndex& index, CvmRecord* r) {
  if (r->op != kAdd && r->op != kSubtract) return false;
  CvmRecord* l = left_of(r);
  CvmRecord* rr = right_of(r);
  if (!single(l) || !single(rr)) return false;
  // x - x is no zero for a float infinity or NaN, and e + e would need a
  // float shift: floats stay as they are.
  if (is_float_parst(r->parst) || is_float_parst(l->parst)) return false;
  if (!same_value(index, l, rr)) return false;
  return !has_effect(l) && !has_effect(rr);
}

void reduce(CvmRecord* r) {
  if (r->op == kSubtract) {
    make_constant_X02(r, r->parst, 0);
    return;
  }
  CvmRecord* old = right_of(r);
  r->right = nullptr;
  old->prev = nullptr;
  free_tree(old);
  connect_X02(r, make_constant_X02(nullptr, 2, 1), 2);
  r->op = kShiftLeft;
}

int strength_round(Block* block) {
  const EntryIndex index(block);
  int changed = 0;
  for (CvmRecord* top : statements_of(block)) {
    std::vector<CvmRecord*> order = plain_operators(top);
    // Operands first: a rewritten operand is decided on before the
    // operation above it, and an operand freed with its parent was
    // decided on already.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (reducible(index, *it)) {
        reduce(*it);
        changed = 1;
      }
  }
  return changed;
}

// ---- Compound assignments ----

// The non-commutative operations' group in the value classes.
constexpr unsigned kOrdered = 0x20;

bool in_table(std::int32_t op) {
  for (const Correspondence& c : kCorrespondence)
    if (c.operation == op) return true;
  return false;
}

struct Candidate {
  CvmRecord* store;
  CvmRecord* load;     // the read of the target inside the stored value
  CvmRecord* op;       // the operation applied to that read
  std::vector<CvmRecord*> path;  // the operations above `op` up to the stored value
  std::int32_t assignment;
  CvmRecord* addition;  // the addition that becomes a subtraction, or none
};

// The code generator compiles the assignment.
bool generated(std::int32_t op) { return services().generates_op == nullptr || services().generates_op(op); }

bool reached_from_left(const CvmRecord* child, const CvmRecord* parent) { return parent->left == child; }

// The operations from `op` up to the stored value, or false when the way
// up leaves the plain operators of the store's value.
bool path_to_store(CvmRecord* op, CvmRecord* store, std::vector<CvmRecord*>* path) {
  for (CvmRecord* r = op;;) {
    CvmRecord* p = operand_parent(r);
    if (p == nullptr) return false;
    if (p == store) return p->right == r;
    if (!is_operator(p) || !in_table(p->op)) return false;
    path->push_back(p);
    r = p;
  }
}

bool check_asg_chain_X12(Candidate& c) {
  CvmRecord* o = c.op;
  const unsigned group = cvm_subclass(get_cvm_type_X05(o));
  if (group == kOrdered && left_of(o) != c.load) return false;
  c.assignment = get_corresponding_cvm_X12(o->op, 0x10);
  if (c.path.empty()) return true;
  CvmRecord* child = o;
  switch (o->op) {
    case kMultiply:
    case kAnd:
    case kOr:
    case kXor:
      for (CvmRecord* p : c.path)
        if (p->op != o->op || p->parst != o->parst) return false;
      return true;
    case kAdd:
    case kSubtract:
      for (CvmRecord* p : c.path) {
        if ((p->op != kAdd && p->op != kSubtract) || p->parst != o->parst) return false;
        if (p->op == kSubtract && !reached_from_left(child, p)) return false;
        if (p->op == kAdd && c.assignment == kSubtractAssign) {
          c.assignment = kAddAssign;
          c.addition = p;
        }
        child = p;
      }
      return true;
    default:
      // A division or remainder only as the stored value itself.
      return false;
  }
}

// The read of the store's target that an operation of the stored value
// applies to: the nearest earlier occurrence of the address in the
// statement; earlier ones while every occurrence between is a read.
bool find_candidate(const EntryIndex& index, CvmRecord* store, Candidate* c) {
  CvmRecord* address = left_of(store);
  CvmRecord* value = right_of(store);
  if (!single(address) || !single(value) || store_to_what_X05(store) != address) return false;
  if (value->op == kSequence || has_effect(address) || is_volatile_address_load(address)) return false;
  if (is_float_parst(store->parst)) return false;
  UsageRecord* u = usage_of(address);
  if (u == nullptr) return false;
  ClistEntry* own = index[address];
  if (own == nullptr) return false;
  for (ClistEntry* e = prev_real_entry(own->prev); e != nullptr && e->stat_no == own->stat_no;
       e = prev_real_entry(e->prev)) {
    CvmRecord* use = e->cvm;
    CvmRecord* load = operand_parent(use);
    if (load == nullptr || load->op != kLoad || left_of(load) != use) return false;
    CvmRecord* o = operand_parent(load);
    if (o == nullptr || o == store || !is_operator(o) || !in_table(o->op)) continue;
    if (load->parst != store->parst || o->parst != store->parst || !single(load)) continue;
    // The operation's other operand must not change anything the read or
    // the store could see.
    CvmRecord* other = left_of(o) == load ? right_of(o) : left_of(o);
    if (other == nullptr || !single(other) || has_effect(other)) continue;
    // The front end makes no in-place negation, and its shift assignments
    // take the count as a byte: these stay as they are.
    if (o->op == kPointerAdd || o->op == kPointerSubtract || o->op == kShiftLeft || o->op == kShiftRight ||
        o->op == kNegate || o->op == kComplement)
      continue;
    Candidate found{store, load, o, {}, 0, nullptr};
    if (!path_to_store(o, store, &found.path)) continue;
    if (!check_asg_chain_X12(found) || !generated(found.assignment)) continue;
    *c = std::move(found);
    return true;
  }
  return false;
}

void swap_operands(CvmRecord* r) {
  std::swap(r->left, r->right);
}

void swap_add_subtract(CvmRecord* r) {
  if (r->op == kAdd) r->op = kSubtract;
  else if (r->op == kSubtract) r->op = kAdd;
}

void make_compound_assignment_X12(Candidate& c) {
  CvmRecord* store = c.store;
  CvmRecord* o = c.op;
  const int parst = o->parst;
  if (c.addition != nullptr) {
    // x = (x - a) + b: the path up to the addition adds, the addition
    // subtracts what lies below it, which gives x += b - a.
    CvmRecord* child = o;
    for (CvmRecord* r = o; r != c.addition; r = operand_parent(r)) {
      r->op = kAdd;
      child = r;
    }
    c.addition->op = kSubtract;
    if (reached_from_left(child, c.addition)) swap_operands(c.addition);
  }
  CvmRecord* other = left_of(o) == c.load ? right_of(o) : left_of(o);
  if (o->left == other) o->left = nullptr;
  else o->right = nullptr;
  other->prev = nullptr;
  replace_record(other, o);
  // x = (x - a) - b subtracts a + b.
  if (c.assignment == kSubtractAssign)
    for (CvmRecord* p : c.path) swap_add_subtract(p);
  store->op = c.assignment;
  // An assignment notes the type its operation is done in, as the front
  // end's own do.
  store->value = parst;
  store->aux = left_of(store)->parst;
}

int compound_round(Block* block) {
  const EntryIndex index(block);
  int changed = 0;
  std::unordered_set<const CvmRecord*> rewritten;
  std::vector<CvmRecord*> stores;
  for (ClistEntry* d = block->defs; d != nullptr; d = d->next)
    if (d->cvm != nullptr && d->cvm->op == kStore) stores.push_back(d->cvm);
  for (CvmRecord* store : stores) {
    CvmRecord* top = get_top_cvm_X05(store);
    if (rewritten.count(top) != 0) continue;
    Candidate c{};
    if (!find_candidate(index, store, &c)) continue;
    make_compound_assignment_X12(c);
    rewritten.insert(top);
    changed = 1;
  }
  return changed;
}

// ---- Constant substitution ----

// The frame objects whose address the function uses as a value: a pointer
// may reach them from anywhere, so no block knows their value.
std::unordered_set<const Am*>& escaped_objects() {
  static std::unordered_set<const Am*> objects;
  return objects;
}

bool plain_access(const CvmRecord* address, const CvmRecord* parent) {
  return parent != nullptr && (parent->op == kLoad || parent->op == kStore) && parent->left == address;
}

// A simple variable: a frame or static object, not volatile, no aggregate,
// whose address the function never takes as a value.
bool known_variable(const CvmRecord* address) {
  if (address->op != kFrameAddress && address->op != kStaticAddress) return false;
  const AddressRecord* a = address_of(address);
  if (a == nullptr || a->am == nullptr || is_aggregate_address(address) || is_volatile_address_load(address))
    return false;
  return address->op == kStaticAddress || escaped_objects().count(a->am) == 0;
}

// The statement's root store of an integer constant into a known variable.
CvmRecord* constant_store(CvmRecord* address) {
  CvmRecord* store = operand_parent(address);
  if (store == nullptr || store->op != kStore || store->left != address) return nullptr;
  CvmRecord* top = operand_parent(store);
  if (top == nullptr || top->op != kDiscard || top->left != store || !is_statement_top(top)) return nullptr;
  CvmRecord* k = right_of(store);
  if (!single(k) || k->op != kConstant || !integer_parst(k->parst) || k->parst != store->parst) return nullptr;
  return store;
}

// A load of a known variable whose occurrences since the last statement
// that stored a constant into it are reads only becomes that constant:
// any other occurrence, a store mark, an alias event (a call, a store
// through a pointer) or a dependency event ends what is known.
int substitution_round(Block* block) {
  if (block->address_usages == nullptr) return 0;
  int changed = 0;
  std::unordered_set<const CvmRecord*> rewritten;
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
      if (!known_variable(address) || !plain_access(address, parent)) {
        known = nullptr;
        continue;
      }
      if (parent->op == kStore) {
        known = constant_store(address);
        known_stat_no = e->stat_no;
        continue;
      }
      if (known == nullptr || e->stat_no <= known_stat_no || parent->parst != known->parst || !single(parent)) continue;
      CvmRecord* top = get_top_cvm_X05(parent);
      if (rewritten.count(top) != 0) continue;
      make_constant_X02(parent, parent->parst, static_cast<std::int32_t>(right_of(known)->value));
      rewritten.insert(top);
      changed = 1;
    }
  }
  return changed;
}

// A store into a local whose address is never taken, followed in the block
// by another store into it with no occurrence between (no read), stores a
// value nobody reads: its statement goes, unless its value has an effect.
int dead_store_round(Block* block) {
  if (block->address_usages == nullptr) return 0;
  // The statements go once every list is read: their records are named
  // by other lists too.
  std::vector<CvmRecord*> dead;
  std::unordered_set<const CvmRecord*> chosen;
  for (UsageRecord* u : *block->address_usages) {
    CvmRecord* pending = nullptr;  // the statement of the last unread store
    std::uint32_t pending_stat_no = 0;
    for (ClistEntry* e = u->cvm_list; e != nullptr; e = e->next) {
      if (e->kind == kStoreMark) continue;  // the mark of the store that follows
      CvmRecord* address = e->kind == kRealEntry ? e->cvm : nullptr;
      CvmRecord* parent = address != nullptr ? operand_parent(address) : nullptr;
      if (address == nullptr || address->op != kFrameAddress || !known_variable(address) ||
          !plain_access(address, parent) || parent->op != kStore) {
        pending = nullptr;
        continue;
      }
      CvmRecord* top = operand_parent(parent);
      const bool root = top != nullptr && top->op == kDiscard && top->left == parent && is_statement_top(top);
      if (pending != nullptr && root && e->stat_no > pending_stat_no && chosen.insert(pending).second)
        dead.push_back(pending);
      pending = root && single(right_of(parent)) && !has_effect(right_of(parent)) ? top : nullptr;
      pending_stat_no = e->stat_no;
    }
  }
  int changed = 0;
  for (CvmRecord* statement : dead) {
    if (statement == block->first_cvm && statement == block->last_cvm) continue;
    if (statement == block->first_cvm) block->first_cvm = statement->next;
    if (statement == block->last_cvm) block->last_cvm = statement->prev;
    delete_statement(statement);
    changed = 1;
  }
  return changed;
}

template <class Round>
int repeat_with_rescan(Block* block, Round round) {
  int any = 0;
  for (int i = 0; i < kMaxRounds && round(block) != 0; ++i) {
    rescan_block(block);
    any = 1;
  }
  return any;
}

}  // namespace

std::int32_t get_corresponding_cvm_X12(std::int32_t op, int direction) {
  for (const Correspondence& c : kCorrespondence) {
    if ((direction & 0x10) != 0 ? c.operation == op : c.assignment == op)
      return (direction & 0x10) != 0 ? c.assignment : c.operation;
  }
  internal_error("get_corresponding_cvm_X12", "Illegal cvm", op);
}

void rescan_block(Block* block) {
  clear_block_model(block);
  scan_block(block);
}

int strength_reduction(Block* block) { return repeat_with_rescan(block, strength_round); }

int form_compound_assignments_X12(Block* block) { return repeat_with_rescan(block, compound_round); }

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
  return repeat_with_rescan(block, substitution_round) | repeat_with_rescan(block, dead_store_round);
}

int block_passes_X12(Block* block) {
  if (block->first_cvm == nullptr) return 0;
  int changed = 0;
  if (block->expr_usages != nullptr) changed |= strength_reduction(block);
  if (has_letter('P') && block->defs != nullptr) changed |= substitution_X09(block);
  if (has_letter('F') && block->const_usages != nullptr) changed |= constant_folding_X10(block);
  if (has_letter('T') && block->defs != nullptr) changed |= form_compound_assignments_X12(block);
  return changed;
}

}  // namespace optimizer
