// The rewrites of a recorded block: strength reduction and compound
// assignments, and the per-block driver. All read the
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
#include "compiler/optimizer/rewrite_tools.h"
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

// The two operands are one value: one usage record, and no change of it
// between their occurrences.
bool same_value(const EntryIndex& index, const CvmRecord* a, const CvmRecord* b) {
  const UsageRecord* u = usage_of(a);
  if (u == nullptr || u != usage_of(b)) return false;
  const ClistEntry* ea = index[a];
  const ClistEntry* eb = index[b];
  return ea != nullptr && eb != nullptr && ea->event == eb->event && ea->event2 == eb->event2;
}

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

int block_passes_X12(Block* block) {
  if (block->first_cvm == nullptr) return 0;
  int changed = 0;
  if (block->expr_usages != nullptr) changed |= strength_reduction(block);
  if (has_letter('P') && block->defs != nullptr) changed |= substitution_X09(block);
  // Folding also simplifies negations, which need no constant.
  if (has_letter('F') && (block->const_usages != nullptr || block->expr_usages != nullptr))
    changed |= constant_folding_X10(block);
  if (has_letter('T') && block->defs != nullptr) changed |= form_compound_assignments_X12(block);
  return changed;
}

}  // namespace optimizer
