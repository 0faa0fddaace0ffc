// The narrowing rules of the two-operand operators, the shifts and the
// comparisons: what is known of their values, and the rewrites that this
// knowledge allows.
#include <algorithm>
#include <utility>

#include "compiler/frontend/backend_services.h"
#include "compiler/optimizer/narrowing_model.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"

namespace optimizer::narrowing {
namespace {

constexpr std::int32_t kXor = -166, kOr = -165, kAnd = -164, kRemainder = -153, kDivide = -152;
constexpr std::int32_t kNotEqual = -176, kEqual = -175, kLessEqual = -174, kGreaterEqual = -173, kLess = -172,
                       kGreater = -171;

// The n low bits; none for 0.
constexpr std::uint32_t low_bits(int n) { return n <= 0 ? 0u : n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }

std::uint32_t known_ones(const Known& k) { return k.present ? k.mask & k.bits : 0u; }
std::uint32_t known_zeros(const Known& k) { return k.present ? k.mask & ~k.bits : 0u; }

bool commutes(std::int32_t op) { return op == kXor || op == kOr || op == kAnd || op == kMultiply || op == kAdd; }

// The value of both operands at width w, or no fold (a division by 0, and
// the one signed quotient that does not fit).
bool fold_binary(std::int32_t op, std::uint32_t l, std::uint32_t r, int w, bool is_signed, std::uint32_t* out) {
  const std::uint64_t a = l, b = r;
  std::uint64_t v;
  switch (op) {
    case kXor: v = a ^ b; break;
    case kOr: v = a | b; break;
    case kAnd: v = a & b; break;
    case kMultiply: v = a * b; break;
    case kSubtract: v = a - b; break;
    case kAdd: v = a + b; break;
    case kDivide: case kRemainder: {
      if (r == 0) return false;
      if (is_signed) {
        const std::int64_t x = extended(l, w), y = extended(r, w);
        v = static_cast<std::uint64_t>(op == kDivide ? x / y : x % y);
      } else {
        v = op == kDivide ? a / b : a % b;
      }
      break;
    }
    default: return false;
  }
  *out = static_cast<std::uint32_t>(v) & mask_of(w);
  return true;
}

// The bits of a sum or difference: the low bits known in both operands,
// and for a sum the top bits that no carry can reach.
Known sum_knowledge(std::int32_t op, const Known& kl, const Known& kr, int w) {
  if (!kl.present || !kr.present) return nothing_known();
  Known k{true, 0, 0, w};
  const std::uint32_t both = kl.mask & kr.mask & mask_of(w);
  int low = 0;
  while (low < w && (both & (1u << low)) != 0) ++low;
  k.mask = low_bits(low);
  k.bits = (op == kAdd ? kl.bits + kr.bits : kl.bits - kr.bits) & k.mask;
  if (op == kAdd) {
    const std::uint32_t zeros = known_zeros(kl) & known_zeros(kr);
    int top = 0;
    while (top < w && (zeros & (1u << (w - 1 - top))) != 0) ++top;
    // Both below 2^(w - top): the sum is below 2^(w - top + 1).
    if (top > 1) k.mask |= mask_of(w) & ~low_bits(w - top + 1);
  }
  k.bits &= k.mask;
  return k.mask != 0 ? k : nothing_known();
}

Known binary_knowledge(std::int32_t op, const Known& kl, const Known& kr, int w) {
  switch (op) {
    case kXor: {
      if (!kl.present || !kr.present) return nothing_known();
      const std::uint32_t m = kl.mask & kr.mask;
      return m != 0 ? Known{true, m, (kl.bits ^ kr.bits) & m, w} : nothing_known();
    }
    case kOr: {
      const std::uint32_t ones = known_ones(kl) | known_ones(kr);
      const std::uint32_t zeros = known_zeros(kl) & known_zeros(kr);
      return ones | zeros ? Known{true, (ones | zeros) & mask_of(w), ones & mask_of(w), w} : nothing_known();
    }
    case kAnd: {
      const std::uint32_t zeros = known_zeros(kl) | known_zeros(kr);
      const std::uint32_t ones = known_ones(kl) & known_ones(kr);
      return ones | zeros ? Known{true, (ones | zeros) & mask_of(w), ones & mask_of(w), w} : nothing_known();
    }
    case kAdd: case kSubtract: return sum_knowledge(op, kl, kr, w);
    default: return nothing_known();
  }
}

// (x op c1) op c2 becomes x op v: one constant where there were two.
bool reassociate(CvmRecord* p, int w) {
  CvmRecord* l = left_of(p);
  CvmRecord* r = right_of(p);
  if (!is_integer_constant(r) || l->op != p->op || l->parst != p->parst || !is_integer_constant(right_of(l)) ||
      right_of(l)->parst != p->parst || r->parst != p->parst)
    return false;
  if (p->op != kXor && p->op != kOr && p->op != kAnd && p->op != kMultiply && p->op != kAdd && p->op != kSubtract)
    return false;
  if (!movable(left_of(l))) return false;
  const std::uint32_t c1 = raw_value(right_of(l)), c2 = raw_value(r);
  std::uint32_t v;
  // (x - c1) - c2 is x - (c1 + c2).
  fold_binary(p->op == kSubtract ? kAdd : p->op, c2, c1, w, false, &v);
  make_constant_X02(r, p->parst, static_cast<std::int32_t>(v));
  replace_by_operand(l, left_of(l));
  return true;
}

int shift_count(const CvmRecord* count, int w) {
  if (!is_integer_constant(count)) return -1;
  const std::int64_t n = extended(raw_value(count), parst_width(count->parst));
  return n >= 0 && n < w ? static_cast<int>(n) : -1;
}

// A constant of width w moved by a shift of `op` by n: a logical right
// shift for an unsigned value, an arithmetic one for a signed one.
std::uint32_t shifted_constant(std::uint32_t raw, std::int32_t op, bool is_signed, int n, int w) {
  if (op == kShiftLeft) return raw << n & mask_of(w);
  if (!is_signed) return (raw & mask_of(w)) >> n;
  return static_cast<std::uint32_t>(extended(raw, w) >> n) & mask_of(w);
}

// The operators a shift by a constant moves through: the bit operators
// with a constant for both shifts, and for a left shift also a sum or a
// difference with a constant (a right shift would drop their carries).
bool shift_passes(const CvmRecord* r, std::int32_t shift, int parst) {
  if (r == nullptr || r->parst != parst || !is_integer_constant(right_of(r)) || right_of(r)->parst != parst)
    return false;
  if (r->op == kXor || r->op == kOr || r->op == kAnd) return true;
  return shift == kShiftLeft && (r->op == kAdd || r->op == kSubtract);
}

// (-a) + b is b - a, a + (-b) is a - b and a - (-b) is a + b. Only
// operands that may be dropped change their order of evaluation.
bool drop_negation(CvmRecord* p, int w) {
  if (p->op != kAdd && p->op != kSubtract) return false;
  CvmRecord* l = left_of(p);
  CvmRecord* r = right_of(p);
  const auto negated = [p, w](const CvmRecord* side) {
    return side->op == kNegate && side->parst == p->parst && left_of(side) != nullptr &&
           parst_width(left_of(side)->parst) == w && movable(left_of(side));
  };
  if (negated(r)) {
    p->op = p->op == kAdd ? kSubtract : kAdd;
    return replace_by_operand(r, left_of(r));
  }
  if (p->op != kAdd || !negated(l) || !is_pure(l) || !is_pure(r)) return false;
  replace_by_operand(l, left_of(l));
  p->left = r;
  p->right = l;
  p->op = kSubtract;
  return true;
}

// ((x op c1) shift n) op c2 is (x shift n) op v with v = (c1 shift n)
// op c2: for the bit operators through a logical shift, for a sum or a
// difference through a left shift (the difference subtracts the sum of
// both). A product is left as it is: its constants do not shift.
bool fold_through_shift(CvmRecord* p, int w) {
  CvmRecord* l = left_of(p);
  CvmRecord* r = right_of(p);
  if (!is_integer_constant(r) || r->parst != p->parst || l->parst != p->parst || signed_parst(p->parst) ||
      (l->op != kShiftLeft && l->op != kShiftRight))
    return false;
  const int n = shift_count(right_of(l), w);
  CvmRecord* inner = left_of(l);
  if (n <= 0 || inner == nullptr || inner->op != p->op || !shift_passes(inner, l->op, p->parst) ||
      !movable(left_of(inner)))
    return false;
  const std::uint32_t moved = shifted_constant(raw_value(right_of(inner)), l->op, false, n, w);
  std::uint32_t v;
  fold_binary(p->op == kSubtract ? kAdd : p->op, moved, raw_value(r), w, false, &v);
  make_constant_X02(r, p->parst, static_cast<std::int32_t>(v));
  return replace_by_operand(inner, left_of(inner));
}

// (narrower)(x op c1) op c2 is (narrower)x op v with v = c1 op c2 for the
// bit operators: the conversion keeps the low bits of each operand.
bool fold_through_narrowing(CvmRecord* p, int w) {
  CvmRecord* l = left_of(p);
  CvmRecord* r = right_of(p);
  if ((p->op != kXor && p->op != kOr && p->op != kAnd) || !is_integer_constant(r) || l->op != kConvert ||
      l->parst != p->parst || parst_width(l->aux) <= w)
    return false;
  CvmRecord* inner = left_of(l);
  if (inner == nullptr || inner->parst != l->aux || inner->op != p->op || !is_integer_constant(right_of(inner)) ||
      !movable(left_of(inner)))
    return false;
  std::uint32_t v;
  fold_binary(p->op, raw_value(r), raw_value(right_of(inner)) & mask_of(w), w, false, &v);
  make_constant_X02(r, p->parst, static_cast<std::int32_t>(v));
  return replace_by_operand(inner, left_of(inner));
}

// A bit operator on a widened value, with a constant that leaves the
// extension bits as they are (an AND keeps them, an OR or xor has none
// there, and none at the sign bit of a signed source), works on the
// value before it is widened: (wide)x op c is (wide)(x op c).
bool before_widening(CvmRecord* p, int w) {
  CvmRecord* l = left_of(p);
  CvmRecord* k = right_of(p);
  if ((p->op != kXor && p->op != kOr && p->op != kAnd) || !is_integer_constant(k) || l->op != kConvert ||
      l->parst != p->parst || l->aux < 1 || l->aux > 4)
    return false;
  CvmRecord* x = left_of(l);
  const int source = l->aux;
  const int s = parst_width(source);
  if (x == nullptr || x->parst != source || s >= w) return false;
  const std::uint32_t extension = mask_of(w) & ~mask_of(signed_parst(source) ? s - 1 : s);
  const std::uint32_t c = raw_value(k) & mask_of(w);
  if (((p->op == kAnd ? ~c : c) & extension) != 0) return false;
  CvmRecord* inner = make_binary_X02(p->op, source, nullptr, x, k);
  cast_constant_X02(k, source);
  detach_from_parent(l);
  free_tree(l);
  make_unary_X02(kConvert, p->parst, p, inner);
  p->aux = source;
  p->value = 0;
  return true;
}

// The constant of a bit operator may change in the bits of the result
// that no consumer uses, and for an AND where its operand's bits are zeros
// anyway (not in a condition, which tests all bits). An OR or xor drops
// those bits; an AND takes ones there only where a whole byte of the
// constant becomes all ones, a byte that needs no AND.
bool trim_constant(CvmRecord* p, const Known& kl, int w, std::uint32_t used) {
  CvmRecord* r = right_of(p);
  if (!is_integer_constant(r) || r->parst != p->parst) return false;
  const std::uint32_t c = raw_value(r) & mask_of(w);
  std::uint32_t t = c;
  if (p->op == kOr || p->op == kXor) {
    t = c & used;
  } else if (p->op == kAnd) {
    std::uint32_t free = mask_of(w) & ~used;
    if (!is_jump_condition(p)) free |= known_zeros(kl);
    for (int b = 0; b < w; b += 8) {
      const std::uint32_t byte = mask_of(w) & 0xFFu << b;
      if (((c | free) & byte) == byte) t |= byte;
    }
  }
  if (t == c) return false;
  make_constant_X02(r, p->parst, static_cast<std::int32_t>(t));
  note_change();
  return true;
}

// The rules for an operator with a constant right operand; true when p was
// rewritten, with the knowledge of what it became. Only the bits `used` of
// p's value matter to its consumer.
bool constant_operand_rules(CvmRecord* p, const Known& kl, int w, std::uint32_t used, Known* out) {
  CvmRecord* l = left_of(p);
  CvmRecord* r = right_of(p);
  if (!is_integer_constant(r)) return false;
  const std::uint32_t c = raw_value(r) & mask_of(w);
  const bool same_type = l->parst == p->parst;
  switch (p->op) {
    case kXor:
      if (c == mask_of(w)) {
        make_unary_X02(kComplement, p->parst, p, l);
        note_change();
        *out = visit(p);
        return true;
      }
      [[fallthrough]];
    case kOr: case kSubtract: case kAdd:
      if (c == 0 && same_type && replace_by_operand(p, l)) {
        *out = kl;
        return true;
      }
      if (p->op == kOr && c == mask_of(w) && is_pure(l)) {
        *out = replace_by_constant(p, c);
        return true;
      }
      // An OR of bits that are already ones, or that are not used, and an
      // xor of bits that are not used, change nothing.
      if (p->op == kOr && same_type && (c & used & ~known_ones(kl)) == 0 && replace_by_operand(p, l)) {
        *out = kl;
        return true;
      }
      if (p->op == kXor && same_type && (c & used) == 0 && replace_by_operand(p, l)) {
        *out = kl;
        return true;
      }
      return false;
    case kAnd:
      // An AND that clears only bits that are zeros already or not used.
      if (same_type && (mask_of(w) & ~c & used & ~known_zeros(kl)) == 0 && replace_by_operand(p, l)) {
        *out = kl;
        return true;
      }
      [[fallthrough]];
    case kMultiply:
      if (c == 0 && is_pure(l)) {
        *out = replace_by_constant(p, 0);
        return true;
      }
      return false;
    default: return false;
  }
}

// p, a shift by n of l, a shift the other way by m of x, becomes x
// shifted by the difference and masked to the bits both shifts keep.
void merge_shifts(CvmRecord* p, int n, int m, std::uint32_t keep) {
  CvmRecord* inner = left_of(p);
  CvmRecord* count = right_of(p);
  CvmRecord* operand = inner;
  const bool inner_left = inner->op == kShiftLeft;
  // Net move of x: left by m - n when the inner shift is the left one.
  const int move = inner_left ? m - n : n - m;
  if (move == 0) {
    operand = left_of(inner);
    detach_from_parent(operand);
    detach_from_parent(inner);
    free_tree(inner);
  } else {
    inner->op = move > 0 ? kShiftLeft : kShiftRight;
    CvmRecord* inner_count = right_of(inner);
    make_constant_X02(inner_count, inner_count->parst, move > 0 ? move : -move);
  }
  make_constant_X02(count, p->parst, static_cast<std::int32_t>(keep));
  make_binary_X02(kAnd, p->parst, p, operand, count);
  note_change();
}

// p, a shift by n (0 < n < w) of a chain of bit operators with constants
// over another shift by a constant, moves down to that shift, where the
// two merge: ((x << m) & c) >> n is ((x << m) >> n) & (c >> n). The
// constants of the chain are shifted the same way. Two right shifts of a
// signed value merge too; a left shift only meets a logical right shift.
// A shift the same way by a computed count (left, or logical right) takes
// n into its count: (x << y) << 3 is x << (y + 3). The run-time shifts
// give 0 for every count from the width up to 255, as the two shifts do.
bool push_shift_down(CvmRecord* p, int n, int w) {
  const bool is_signed = signed_parst(p->parst);
  CvmRecord* bottom = left_of(p);
  bool through = false;
  while (shift_passes(bottom, p->op, p->parst)) {
    bottom = left_of(bottom);
    through = true;
  }
  if (bottom == nullptr || bottom->parst != p->parst || (bottom->op != kShiftLeft && bottom->op != kShiftRight))
    return false;
  const bool same = bottom->op == p->op;
  CvmRecord* count = right_of(bottom);
  const bool computed = count != nullptr && !is_integer_constant(count) && parst_width(count->parst) != 0;
  const int m = shift_count(count, w);
  if (!movable(left_of(p))) return false;
  if (computed ? !same || (is_signed && p->op == kShiftRight) : m <= 0) return false;
  // A shift straight over the other way is merged where it stands.
  if (!computed && (same ? n + m >= w : !through || is_signed)) return false;
  for (CvmRecord* c = left_of(p); c != bottom; c = left_of(c)) {
    CvmRecord* k = right_of(c);
    make_constant_X02(k, k->parst, static_cast<std::int32_t>(shifted_constant(raw_value(k), p->op, is_signed, n, w)));
  }
  if (computed) {
    CvmRecord* inner = split_off(count);
    make_binary_X02(kAdd, count->parst, count, inner, make_constant_X02(nullptr, count->parst, n));
    count->aux = 0;
    count->value = 0;
  } else if (same) {
    make_constant_X02(count, count->parst, n + m);
  } else {
    CvmRecord* inner = split_off(bottom);
    make_binary_X02(p->op, p->parst, bottom, inner, make_constant_X02(nullptr, right_of(p)->parst, n));
  }
  replace_by_operand(p, left_of(p));
  return true;
}

Known shifted_knowledge(const CvmRecord* p, const Known& kl, int n, int w) {
  const std::uint32_t all = mask_of(w);
  if (p->op == kShiftLeft) {
    const std::uint32_t mask = kl.present ? kl.mask : 0u, bits = kl.present ? kl.bits : 0u;
    const Known k{true, (mask << n | low_bits(n)) & all, bits << n & all, w};
    return k.mask != 0 ? k : nothing_known();
  }
  const std::uint32_t top = all & ~(all >> n);
  Known k{true, kl.present ? kl.mask >> n : 0u, kl.present ? kl.bits >> n : 0u, w};
  if (!signed_parst(p->parst)) {
    k.mask |= top;
  } else if (kl.present && (kl.mask & top_of(w)) != 0) {
    k.mask |= top;
    if ((kl.bits & top_of(w)) != 0) k.bits |= top;
  }
  return k.mask != 0 ? k : nothing_known();
}

// The decision of a comparison from what is known of its operands: 0 or 1,
// or -1 when it is not decided.
int decide_compare(const CvmRecord* p, const Known& kl, const Known& kr, int w) {
  const bool is_signed = signed_parst(p->parst);
  const std::int32_t op = p->op;
  if (!is_signed) {
    if (fully_known(kr, w) && kr.bits == 0) {
      if (op == kGreaterEqual) return 1;
      if (op == kLess) return 0;
    }
    if (fully_known(kl, w) && kl.bits == 0) {
      if (op == kLessEqual) return 1;
      if (op == kGreater) return 0;
    }
  }
  if (!kl.present || !kr.present) return -1;
  const std::uint32_t shared = kl.mask & kr.mask & mask_of(w);
  const std::uint32_t differ = (kl.bits ^ kr.bits) & shared;
  if (op == kEqual || op == kNotEqual) {
    if (differ != 0) return op == kNotEqual ? 1 : 0;
    if (shared == mask_of(w)) return op == kEqual ? 1 : 0;
    return -1;
  }
  // The known top bits decide an ordering at their first difference; the
  // sign bit of a signed value orders the other way.
  int order = 0;  // 1: left above, -1: left below
  for (int bit = w - 1; bit >= 0 && order == 0; --bit) {
    const std::uint32_t b = 1u << bit;
    if ((shared & b) == 0) return -1;
    unsigned lb = (kl.bits & b) != 0, rb = (kr.bits & b) != 0;
    if (is_signed && bit == w - 1) {
      lb ^= 1;
      rb ^= 1;
    }
    if (lb != rb) order = lb > rb ? 1 : -1;
  }
  switch (op) {
    case kLessEqual: return order <= 0 ? 1 : 0;
    case kGreaterEqual: return order >= 0 ? 1 : 0;
    case kLess: return order < 0 ? 1 : 0;
    case kGreater: return order > 0 ? 1 : 0;
    default: return -1;
  }
}

// A bit-field load compared with a constant outside the field's values.
int decide_field_compare(const CvmRecord* p, int w) {
  const CvmRecord* l = left_of(p);
  const CvmRecord* r = right_of(p);
  if (l->op != kBitLoad || l->parst != p->parst || !is_integer_constant(r)) return -1;
  const int f = static_cast<int>(l->aux & 0xFF);
  if (f <= 0 || f >= w) return -1;
  const bool is_signed = signed_parst(p->parst);
  const std::int64_t v = is_signed ? extended(raw_value(r), w) : raw_value(r);
  const std::int64_t low = is_signed ? -(std::int64_t{1} << (f - 1)) : 0;
  const std::int64_t high = is_signed ? (std::int64_t{1} << (f - 1)) - 1 : mask_of(f);
  if (v > high) return p->op == kLessEqual || p->op == kLess || p->op == kNotEqual ? 1 : 0;
  if (v < low) return p->op == kGreaterEqual || p->op == kGreater || p->op == kNotEqual ? 1 : 0;
  return -1;
}

// A bit-field load compared with a constant within the field's values is
// compared in its storage word instead, without extracting the field: the
// field's bits against the constant's at the field's position. Signed
// fields are ordered with the sign bit inverted (a bias of top(f) at the
// field's position) while the field lies below the word's top bit, so both
// sides are small positive numbers; a field that ends at the top bit
// orders as the signed word itself.
bool compare_in_storage(CvmRecord* p, int w) {
  CvmRecord* l = left_of(p);
  CvmRecord* r = right_of(p);
  if (l->op != kBitLoad || l->parst != p->parst || !is_integer_constant(r)) return false;
  const int f = static_cast<int>(l->aux & 0xFF);
  const std::int64_t o = static_cast<std::int64_t>(l->value);
  if (f <= 0 || f >= w || o < 0 || o + f > w) return false;
  const bool ordering = p->op != kEqual && p->op != kNotEqual;
  const bool biased = ordering && signed_parst(p->parst) && o + f < w;
  const auto at = [o, w](std::uint32_t bits) { return (bits << o) & mask_of(w); };
  std::uint32_t value = raw_value(r) & mask_of(f);
  if (biased) value ^= top_of(f);
  l->op = kLoad;
  l->aux = 0;
  l->value = 0;
  const auto constant = [p](std::uint32_t v) {
    return make_constant_X02(nullptr, p->parst, static_cast<std::int32_t>(v));
  };
  CvmRecord* field = make_binary_X02(kAnd, p->parst, nullptr, l, constant(at(mask_of(f))));
  if (biased) field = make_binary_X02(kXor, p->parst, nullptr, field, constant(at(top_of(f))));
  connect_X02(p, field, 1);
  make_constant_X02(r, p->parst, static_cast<std::int32_t>(at(value)));
  note_change();
  return true;
}

// The bits of one operand of p that give the bits `used` of p's value;
// `other` is the other operand: a constant one takes part for the bitwise
// operators.
std::uint32_t operand_bits(const CvmRecord* p, const CvmRecord* other, int w, std::uint32_t used) {
  const bool constant = is_integer_constant(other);
  const std::uint32_t c = constant ? raw_value(other) & mask_of(w) : 0u;
  switch (p->op) {
    case kAnd: return constant ? used & c : used;
    case kOr: return constant ? used & ~c : used;
    case kXor: return used;
    case kAdd: case kSubtract: case kMultiply: return up_to_top(used);
    default: return mask_of(w);
  }
}

// In the run after the target rewrites, an AND or OR with a constant
// whose result takes from its operand only bits that fit in 8 (or 16)
// bits has that operand computed in 8 (or 16) bits: the other bits of the
// result come from the constant alone.
void narrow_under_mask(CvmRecord* p, int w, std::uint32_t result_used, Demand* od) {
  const CvmRecord* r = right_of(p);
  const CvmRecord* l = left_of(p);
  if (run_mode() != 1 || (p->op != kAnd && p->op != kOr) || !is_integer_constant(r) || l == nullptr) return;
  const std::uint32_t c = raw_value(r) & mask_of(w);
  const std::uint32_t used = (p->op == kAnd ? c : ~c) & result_used;
  // A conversion gives its bits at any width already; made narrower here
  // it would only be widened again.
  if (l->op == kConvert) return;
  const compiler::RegvarHooks& hooks = compiler::regvar_X00();
  const auto allowed = [&](int size) {
    return hooks.allow_narrowing == nullptr ||
           hooks.allow_narrowing(const_cast<CvmRecord*>(p), nullptr, static_cast<std::int16_t>(size)) != 0;
  };
  if (w > 8 && (used & ~0xFFu) == 0 && allowed(8)) *od = Demand{8, kNarrow, 0};
  if (w > 16 && (used & ~0xFFFFu) == 0 && allowed(16)) *od = Demand{16, kNarrow, 0};
}

// The source of a conversion that widens an integer to the comparison's
// width, or 0.
int widened_source(const CvmRecord* side, int w) {
  if (side == nullptr || side->op != kConvert || left_of(side) == nullptr || left_of(side)->parst != side->aux)
    return 0;
  const int s = parst_width(side->aux);
  return side->aux >= 1 && side->aux <= 6 && s < w && parst_width(side->parst) == w ? side->aux : 0;
}

// A comparison of widened values, or of a widened value and a constant
// within the source's values, is made in the source's width: widening
// keeps the order of the values. A signed source keeps its signed order
// only under a signed comparison, so a signed source under an unsigned
// comparison stays as it is.
bool compare_in_source(CvmRecord* p, int w) {
  CvmRecord* l = left_of(p);
  CvmRecord* r = right_of(p);
  const int ls = widened_source(l, w), rs = widened_source(r, w);
  const int source = ls != 0 ? ls : rs;
  if (source == 0 || (ls != 0 && rs != 0 && ls != rs)) return false;
  const bool is_signed = signed_parst(source);
  if (is_signed && !signed_parst(p->parst)) return false;
  const int s = parst_width(source);
  if (ls == 0 || rs == 0) {
    const CvmRecord* constant = ls != 0 ? r : l;
    if (!is_integer_constant(constant)) return false;
    const std::uint32_t fits = is_signed ? mask_of(s) >> 1 : mask_of(s);
    if ((raw_value(constant) & mask_of(w) & ~fits) != 0) return false;
  } else {
    const compiler::RegvarHooks& hooks = compiler::regvar_X00();
    if (hooks.allow_narrowing != nullptr && hooks.allow_narrowing(p, nullptr, static_cast<std::int16_t>(s)) == 0)
      return false;
  }
  for (const CvmRecord* side : {l, r})
    if (side->op != kConstant && !movable(left_of(side))) return false;
  p->parst = source;
  for (CvmRecord* side : {l, r}) {
    if (side->op == kConstant) cast_constant_X02(side, source);
    else move_contents(left_of(side), side);
  }
  note_change();
  return true;
}


// The logical right shift by a constant under a chain of bit operators
// with constants on one side of a comparison, or null.
CvmRecord* shift_under_chain(CvmRecord* side, int parst, int w) {
  while (shift_passes(side, kShiftRight, parst)) side = left_of(side);
  if (side == nullptr || side->op != kShiftRight || side->parst != parst || shift_count(right_of(side), w) <= 0)
    return nullptr;
  return side;
}

// Unsigned values shifted right by constants on both sides compare as
// both moved left by the smaller count m, where no bit is lost: the
// counts shrink by m, the constants of the chains move left by m (none
// may reach past the top) and each side loses its low m bits:
// (x >> 4) == (y >> 4) is (x & ~15) == (y & ~15).
bool equalize_shifts(CvmRecord* p, int w) {
  if (signed_parst(p->parst)) return false;
  CvmRecord* bottoms[2] = {shift_under_chain(left_of(p), p->parst, w), shift_under_chain(right_of(p), p->parst, w)};
  if (bottoms[0] == nullptr || bottoms[1] == nullptr) return false;
  const int m = std::min(shift_count(right_of(bottoms[0]), w), shift_count(right_of(bottoms[1]), w));
  for (int side = 0; side < 2; ++side) {
    CvmRecord* top = side == 0 ? left_of(p) : right_of(p);
    for (CvmRecord* c = top; c != bottoms[side]; c = left_of(c))
      if ((raw_value(right_of(c)) & mask_of(w)) >> (w - m) != 0) return false;
    if (!movable(top) || !movable(left_of(bottoms[side]))) return false;
  }
  for (int side = 0; side < 2; ++side) {
    CvmRecord* top = side == 0 ? left_of(p) : right_of(p);
    for (CvmRecord* c = top; c != bottoms[side]; c = left_of(c)) {
      CvmRecord* k = right_of(c);
      make_constant_X02(k, k->parst, static_cast<std::int32_t>(raw_value(k) << m & mask_of(w)));
    }
    CvmRecord* count = right_of(bottoms[side]);
    const int n = shift_count(count, w) - m;
    if (n == 0) replace_by_operand(bottoms[side], left_of(bottoms[side]));
    else make_constant_X02(count, count->parst, n);
    CvmRecord* inner = split_off(top);
    make_binary_X02(kAnd, p->parst, top, inner,
                    make_constant_X02(nullptr, p->parst, static_cast<std::int32_t>(mask_of(w) & ~low_bits(m))));
  }
  note_change();
  return true;
}

// One-bit extensions of the same bit b on both sides compare as their low
// b + 1 bits: as they are for == and !=, and with bit b inverted for a
// signed ordering, which maps -top(b + 1) .. top(b + 1) - 1 in order onto
// 0 .. mask(b + 1), values that are not negative in w bits. An unsigned
// ordering of the extended values sees the negative ones above the others
// (-1 > 0), which the biased values do not: it is left.
bool compare_extensions(CvmRecord* p, int w) {
  CvmRecord* sides[2] = {left_of(p), right_of(p)};
  for (const CvmRecord* side : sides)
    if (side->op != kBitExtend || side->parst != p->parst || left_of(side) == nullptr) return false;
  const int b = static_cast<int>(sides[0]->aux);
  const bool equality = p->op == kEqual || p->op == kNotEqual;
  if (static_cast<int>(sides[1]->aux) != b || b < 0 || b + 1 >= w || (!equality && !signed_parst(p->parst)))
    return false;
  for (CvmRecord* side : sides) {
    make_binary_X02(kAnd, p->parst, side, left_of(side),
                    make_constant_X02(nullptr, p->parst, static_cast<std::int32_t>(mask_of(b + 1))));
    side->aux = 0;
    side->value = 0;
    if (equality) continue;
    CvmRecord* masked = split_off(side);
    make_binary_X02(kXor, p->parst, side, masked,
                    make_constant_X02(nullptr, p->parst, static_cast<std::int32_t>(top_of(b + 1))));
  }
  note_change();
  return true;
}
}  // namespace

Known visit_binary(CvmRecord* p, const Demand* d) {
  // A quotient's low bits need all the bits of its operands.
  if (p->op != kDivide && p->op != kRemainder) lower(p, d);
  const int w = parst_width(p->parst);
  if (w == 0) {
    visit(left_of(p));
    visit(right_of(p));
    return nothing_known();
  }
  const std::uint32_t used = demanded_bits(d, w);
  Demand od = operand_demand(d, w);
  narrow_under_mask(p, w, used, &od);
  const Demand left_demand = demanding(od, operand_bits(p, right_of(p), w, used));
  const Demand right_demand = demanding(od, operand_bits(p, left_of(p), w, used));
  // A constant operand keeps its parst unless its operation is lowered.
  Known kr = visit(right_of(p), is_integer_constant(right_of(p)) ? nullptr : &right_demand);
  Known kl = visit(left_of(p), &left_demand);
  // Operands asked for fewer bits give their parst to p's.
  if ((d != nullptr && (d->flags & kNarrow) != 0) || od.width != w) {
    fit_operand(p, 2, &kr);
    fit_operand(p, 1, &kl);
  }
  CvmRecord* l = left_of(p);
  CvmRecord* r = right_of(p);
  if (l == nullptr || r == nullptr || parst_width(l->parst) != w || parst_width(r->parst) != w)
    return nothing_known();
  if (commutes(p->op) && is_integer_constant(l) && !is_integer_constant(r)) {
    p->left = r;
    p->right = l;
    std::swap(l, r);
    std::swap(kl, kr);
  }
  if (drop_negation(p, w) || fold_through_shift(p, w) || fold_through_narrowing(p, w)) {
    note_change();
    return visit(p);
  }
  if (reassociate(p, w)) return visit(p);
  if (fully_known(kl, w) && fully_known(kr, w)) {
    std::uint32_t v;
    if (fold_binary(p->op, kl.bits, kr.bits, w, signed_parst(p->parst), &v)) return known_value(v, w);
  }
  if (before_widening(p, w)) {
    note_change();
    return visit(p);
  }
  // A constant trimmed to the bits used gives a value that is right in
  // those bits only: nothing more is known of it.
  const bool trimmed = trim_constant(p, kl, w, used);
  if (trimmed) kr = knowledge_of_constant(right_of(p));
  Known out;
  if (constant_operand_rules(p, kl, w, used, &out)) return out;
  out = binary_knowledge(p->op, kl, kr, w);
  if (trimmed) {
    out.mask &= used;
    out.bits &= used;
    if (out.mask == 0) out = nothing_known();
  }
  return out;
}

Known visit_shift(CvmRecord* p, const Demand* d) {
  // The low bits of a left shift by a constant below the width come from
  // the low bits of its operand alone.
  if (p->op == kShiftLeft && d != nullptr) {
    const int n = shift_count(right_of(p), parst_width(p->parst));
    if (n >= 0 && n < d->width) lower(p, d);
  }
  const int w = parst_width(p->parst);
  visit(right_of(p));
  // The bits of the operand that give the bits used of the value.
  const std::uint32_t used = demanded_bits(d, w);
  const int count = shift_count(right_of(p), w);
  std::uint32_t from = mask_of(w);
  if (p->op == kShiftLeft) {
    from = count >= 0 ? used >> count : up_to_top(used);
  } else if (count >= 0) {
    from = used << count & mask_of(w);
    if (signed_parst(p->parst) && (used & ~(mask_of(w) >> count)) != 0) from |= top_of(w);
  }
  const Demand od = demanding(p->op == kShiftLeft ? operand_demand(d, w) : Demand{w, 0, 0}, from);
  Known kl = visit(left_of(p), w != 0 ? &od : nullptr);
  if (d != nullptr && (d->flags & kNarrow) != 0) fit_operand(p, 1, &kl);
  CvmRecord* l = left_of(p);
  if (w == 0 || l == nullptr || parst_width(l->parst) != w) return nothing_known();
  const int n = shift_count(right_of(p), w);
  if (n < 0) return nothing_known();
  if (n == 0 && l->parst == p->parst && replace_by_operand(p, l)) return kl;
  // Shifts there and back: the bits that both keep, moved once. Only a
  // logical right shift takes part, or an arithmetic one of a value whose
  // sign bit is known to be 0 (the shift's own top bit then is too).
  const int m = shift_count(right_of(l), w);
  const bool logical = !signed_parst(p->parst) || (known_zeros(kl) & top_of(w)) != 0;
  if (n > 0 && m > 0 && l->parst == p->parst && logical) {
    if (p->op == kShiftRight && l->op == kShiftLeft) {
      merge_shifts(p, n, m, mask_of(w) >> n);
      return visit(p);
    }
    if (p->op == kShiftLeft && l->op == kShiftRight) {
      merge_shifts(p, n, m, mask_of(w) & ~low_bits(n));
      return visit(p);
    }
  }
  if (n > 0 && push_shift_down(p, n, w)) {
    note_change();
    return visit(p);
  }
  return shifted_knowledge(p, kl, n, w);
}

Known visit_compare(CvmRecord* p) {
  const Known kl = visit(left_of(p));
  const Known kr = visit(right_of(p));
  const CvmRecord* l = left_of(p);
  const CvmRecord* r = right_of(p);
  const int w = parst_width(p->parst);
  if (w == 0 || l == nullptr || r == nullptr || parst_width(l->parst) != w || parst_width(r->parst) != w)
    return nothing_known();
  // An unsigned one-bit field holds 0 or 1: == 1 is != 0, and != 1 is == 0.
  if ((p->op == kEqual || p->op == kNotEqual) && l->op == kBitLoad && (l->aux & 0xFF) == 1 &&
      !signed_parst(p->parst) && is_integer_constant(r) && raw_value(r) == 1) {
    p->op = p->op == kEqual ? kNotEqual : kEqual;
    make_constant_X02(right_of(p), p->parst, 0);
    note_change();
    return visit(p);
  }
  int decided = decide_compare(p, kl, kr, w);
  if (decided < 0) decided = decide_field_compare(p, w);
  if (decided < 0 && compare_in_storage(p, w)) return visit(p);
  if (decided < 0 && compare_in_source(p, w)) return visit(p);
  if (decided < 0 && equalize_shifts(p, w)) return visit(p);
  if (decided < 0 && compare_extensions(p, w)) return visit(p);
  // The comparison's operands are evaluated unless they may be dropped.
  if (decided < 0 || !is_pure(p)) return nothing_known();
  warn_always(p);
  return replace_by_constant(p, static_cast<std::uint32_t>(decided));
}

}  // namespace optimizer::narrowing
