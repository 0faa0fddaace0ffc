// Reassociation and negations within a block. The integer constants of
// one chain of an operation family (integer multiply; and; or; xor;
// addition and subtraction) come together in one of them: (x * 3) * 5
// becomes x * 15 and (x + 3) - 5 becomes x + -2. Float chains stay as
// they are: their operations do not associate. Negations of integers go
// where a subtraction or an addition can take them: --x is x, a - -x is
// a + x, -(a - b) is b - a, -x + a is a - x.
#include <unordered_map>
#include <vector>

#include "compiler/optimizer/constant_folding.h"
#include "compiler/optimizer/rewrite_tools.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"

namespace optimizer {
namespace {

constexpr std::int32_t kAnd = -164;
constexpr std::int32_t kOr = -165;
constexpr std::int32_t kXor = -166;

// The family an operation belongs to: 0 none; the additive family is
// kAdd for additions, subtractions and negations.
std::int32_t family_of(const CvmRecord* r) {
  switch (r->op) {
    case kAdd: case kSubtract: case kNegate: return kAdd;
    case kMultiply: case kAnd: case kOr: case kXor: return r->op;
    default: return 0;
  }
}

bool chain_operand(const CvmRecord* child, const CvmRecord* parent) {
  return single(child) && (parent->left == child || parent->right == child);
}

// The highest operation above `r` reached through operations of the
// family in the parst; `sign` flips at each right operand of a
// subtraction and at each negation on the way.
CvmRecord* family_top(CvmRecord* r, std::int32_t family, int parst, int* sign) {
  CvmRecord* top = r;
  for (;;) {
    CvmRecord* p = operand_parent(top);
    if (p == nullptr || family_of(p) != family || p->parst != parst || !chain_operand(top, p)) return top;
    if (p->op == kNegate || (p->op == kSubtract && p->right == top)) *sign = -*sign;
    top = p;
  }
}

struct Member {
  CvmRecord* constant;
  int sign;  // relative to the chain's top
};

std::int32_t value_of(const CvmRecord* k) { return widen_const_X10(static_cast<std::int32_t>(k->value), k->parst); }

// The constant leaves its chain: its parent gives way to the other
// operand (a - y, the constant a on the left, becomes -y).
void drop_constant(CvmRecord* k) {
  CvmRecord* q = operand_parent(k);
  if (q->op == kSubtract && q->left == k) {
    CvmRecord* y = right_of(q);
    CvmRecord* negation = make_unary_X02(kNegate, q->parst, nullptr, y);
    replace_record(negation, q);
    return;
  }
  CvmRecord* other = q->left == k ? right_of(q) : left_of(q);
  replace_record(other, q);
}

// The constants of one chain: all but the first fold into the first.
void join(const std::vector<Member>& members, std::int32_t family) {
  CvmRecord* kept = members.front().constant;
  const int parst = kept->parst;
  auto total = static_cast<std::uint32_t>(value_of(kept));
  if (family == kAdd) total *= static_cast<std::uint32_t>(members.front().sign);
  for (std::size_t i = 1; i < members.size(); ++i) {
    const auto v = static_cast<std::uint32_t>(value_of(members[i].constant));
    switch (family) {
      case kAdd: total += members[i].sign < 0 ? 0u - v : v; break;
      case kMultiply: total *= v; break;
      case kAnd: total &= v; break;
      case kOr: total |= v; break;
      default: total ^= v; break;
    }
  }
  if (family == kAdd) total *= static_cast<std::uint32_t>(members.front().sign);
  kept->value = truncate_const_X10(static_cast<std::int32_t>(total), parst);
  for (std::size_t i = 1; i < members.size(); ++i) drop_constant(members[i].constant);
}

int reassociate_round(Block* block) {
  int changed = 0;
  for (CvmRecord* top : statements_of(block)) {
    // The statement's integer constants that are operands of a family
    // operation, grouped by the top of their chain, in evaluation order.
    const std::vector<CvmRecord*> order = plain_operators(top);
    std::unordered_map<const CvmRecord*, std::vector<Member>> chains;
    std::vector<const CvmRecord*> chain_order;
    for (CvmRecord* k : order) {
      if (k->op != kConstant || !single(k) || !integer_parst(k->parst)) continue;
      CvmRecord* q = operand_parent(k);
      if (q == nullptr || !chain_operand(k, q) || q->parst != k->parst) continue;
      const std::int32_t family = family_of(q);
      if (family == 0 || q->op == kNegate) continue;
      int sign = q->op == kSubtract && q->right == k ? -1 : 1;
      CvmRecord* t = family_top(q, family, q->parst, &sign);
      // Chains of different families have different tops.
      auto [it, fresh] = chains.try_emplace(t);
      if (fresh) chain_order.push_back(t);
      it->second.push_back({k, sign});
    }
    for (const CvmRecord* t : chain_order) {
      const std::vector<Member>& members = chains[t];
      if (members.size() < 2) continue;
      join(members, family_of(operand_parent(members.front().constant)));
      changed = 1;
      break;  // one chain per statement in a round: the others' records may have moved
    }
  }
  return changed;
}

// ---- Negations ----

bool integer_operation(const CvmRecord* r) { return integer_parst(r->parst) && single(r); }

// One rewrite of the negation n; gives whether the tree changed.
bool simplify_negation(CvmRecord* n) {
  CvmRecord* x = left_of(n);
  CvmRecord* p = operand_parent(n);
  if (x == nullptr || n->right != nullptr || !integer_operation(n) || !single(x) || x->parst != n->parst) return false;
  if (p != nullptr && !chain_operand(n, p)) return false;
  // --x is x.
  if (p != nullptr && p->op == kNegate && p->parst == n->parst) {
    detach_from_parent(x);
    replace_record(x, p);
    return true;
  }
  if (x->op == kNegate && x->left != nullptr && single(left_of(x))) {
    CvmRecord* inner = left_of(x);
    detach_from_parent(inner);
    replace_record(inner, n);
    return true;
  }
  // a - -x is a + x.
  if (p != nullptr && p->op == kSubtract && p->right == n && p->parst == n->parst) {
    p->op = kAdd;
    detach_from_parent(x);
    replace_record(x, n);
    return true;
  }
  // -(a - b) is b - a.
  if (x->op == kSubtract && single(left_of(x)) && single(right_of(x)) && !has_effect(left_of(x)) &&
      !has_effect(right_of(x))) {
    std::swap(x->left, x->right);
    detach_from_parent(x);
    replace_record(x, n);
    return true;
  }
  // -x + a and a + -x are a - x.
  if (p != nullptr && p->op == kAdd && p->parst == n->parst) {
    CvmRecord* other = p->left == n ? right_of(p) : left_of(p);
    if (!single(other) || has_effect(other) || has_effect(x)) return false;
    if (p->left == n) std::swap(p->left, p->right);
    p->op = kSubtract;
    detach_from_parent(x);
    replace_record(x, n);
    return true;
  }
  return false;
}

int negation_round(Block* block) {
  int changed = 0;
  for (CvmRecord* top : statements_of(block)) {
    std::vector<CvmRecord*> todo{top};
    while (!todo.empty()) {
      CvmRecord* r = todo.back();
      todo.pop_back();
      if (r == nullptr || r->op == kLabel || !is_operator(r)) continue;
      if (r->op == kNegate && simplify_negation(r)) {
        changed = 1;
        break;  // one rewrite per statement in a round
      }
      if (r->op == kSequence || r->op == kControlExpression || is_qmark(r->op)) continue;
      if (r->left != nullptr && !cvm_uses_next_X05(r, 0)) todo.push_back(left_of(r));
      if (r->right != nullptr && !cvm_uses_next_X05(r, 1)) todo.push_back(right_of(r));
    }
  }
  return changed;
}

}  // namespace

int reassociate_X10(Block* block) {
  return repeat_with_rescan(block, reassociate_round) | repeat_with_rescan(block, negation_round);
}

}  // namespace optimizer
