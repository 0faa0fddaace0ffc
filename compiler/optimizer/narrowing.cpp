// The narrowing pass's statement loop, its helpers and the visitors of
// constants, conversions, negations, bit-field loads and every other
// operator; the two-operand operators, shifts and comparisons have their
// own file.
#include "compiler/optimizer/narrowing.h"

#include <cstdlib>

#include "compiler/frontend/backend_services.h"
#include "compiler/optimizer/narrowing_model.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"

namespace optimizer {
namespace narrowing {
namespace {

bool g_changed = false;
int g_mode = 0;
NarrowingRule g_extra_rule = nullptr;

constexpr int kWarningAlways = 55;

bool is_binary_op(std::int32_t op) { return (op >= -166 && op <= -164) || (op >= -153 && op <= -149); }
bool is_compare_op(std::int32_t op) { return op >= -176 && op <= -171; }

// The operators a tree that may be dropped consists of.
bool is_pure_op(std::int32_t op) {
  switch (op) {
    case kConstant: case kFrameAddress: case kStaticAddress: case kLoad: case kBitLoad: case kConvert:
    case kNegate: case kComplement: case kShiftLeft: case kShiftRight: case kPointerAdd: case kPointerSubtract:
      return true;
    default: return is_binary_op(op) || is_compare_op(op);
  }
}

bool pure_ops(const CvmRecord* r) {
  if (r == nullptr) return true;
  if (!is_operator(r) || !is_pure_op(r->op)) return false;
  return pure_ops(left_of(r)) && pure_ops(right_of(r));
}

// What the conversion's value has of the known bits k of its operand.
Known conversion_knowledge(const CvmRecord* p, const Known& k) {
  const CvmRecord* operand = left_of(p);
  const int r = parst_width(p->parst);
  const int s = parst_width(p->aux);
  if (r == 0 || s == 0 || operand == nullptr || operand->parst != p->aux) return nothing_known();
  const std::uint32_t low = k.present ? k.mask & mask_of(s) : 0u;
  Known out{true, low & mask_of(r), k.bits & low & mask_of(r), r};
  if (r <= s) return out.mask != 0 ? out : nothing_known();
  // Widening: the extension bits follow the sign bit of a signed source
  // and are zeros for an unsigned one.
  const std::uint32_t extension = mask_of(r) & ~mask_of(s);
  if (!signed_parst(p->aux)) {
    out.mask |= extension;
  } else if ((k.mask & top_of(s)) != 0) {
    out.mask |= extension;
    if ((k.bits & top_of(s)) != 0) out.bits |= extension;
  }
  return out.mask != 0 ? out : nothing_known();
}

// The conversion's consumer stores only the bits of the conversion's own
// width, whatever its signedness.
bool takes_low_bits(const CvmRecord* p) {
  const CvmRecord* parent = p->prev;
  return parent != nullptr && parent->op == kStore && right_of(parent) == p && parst_width(parent->parst) != 0 &&
         parst_width(parent->parst) == parst_width(p->parst);
}

// A widened signed value whose sign bit is known to be 0 is widened as
// an unsigned one (with zeros, which is cheaper): its loads and bit
// operators give the same bits in either parst.
bool widen_as_unsigned(CvmRecord* p, const Known& k) {
  CvmRecord* operand = left_of(p);
  const int s = parst_width(p->aux);
  if (!signed_parst(p->aux) || s < 8 || parst_width(p->parst) <= s || !k.present || (k.mask & top_of(s)) == 0 ||
      (k.bits & top_of(s)) != 0)
    return false;
  switch (operand->op) {
    case kLoad: case -166: case -165: case -164: break;
    default: return false;
  }
  operand->parst = p->aux = p->aux + 1;
  note_change();
  return true;
}

// A conversion of a conversion. Through a narrower unsigned middle the
// pair is a conversion and a mask: (wide)(narrow)x is ((wide)x) & mask.
// Otherwise the pair is one conversion from x where the middle loses
// nothing that the result keeps: the result is no wider than the middle,
// or the middle widens x and extends it as x does (x unsigned or the
// middle signed), or it is of x's size and signedness.
bool merge_conversions(CvmRecord* p) {
  CvmRecord* middle = left_of(p);
  // Integers only: a float in the middle rounds what it holds.
  if (p->parst < 1 || p->parst > 6 || p->aux < 1 || p->aux > 6 || middle == nullptr || middle->op != kConvert ||
      middle->parst != p->aux || middle->aux < 1 || middle->aux > 6 || left_of(middle) == nullptr ||
      left_of(middle)->parst != middle->aux)
    return false;
  const int r = parst_width(p->parst), s = parst_width(p->aux), t = parst_width(middle->aux);
  if (s < t && s < r) {
    if (signed_parst(p->aux)) return false;
    middle->parst = p->parst;
    CvmRecord* low = make_constant_X02(nullptr, p->parst, static_cast<std::int32_t>(mask_of(s)));
    make_binary_X02(-164, p->parst, p, middle, low);
    p->aux = 0;
    p->value = 0;
    note_change();
    return true;
  }
  const bool extends_alike = !signed_parst(middle->aux) || signed_parst(middle->parst);
  const bool same_sign = signed_parst(middle->aux) == signed_parst(middle->parst);
  const bool keeps = r <= s || s > t || (s == t && same_sign);
  if (!extends_alike || !keeps || !movable(left_of(middle))) return false;
  p->aux = middle->aux;
  return replace_by_operand(middle, left_of(middle));
}

// For a target that asks for it (option 0x8), a logical right shift of a
// 32-bit value by a constant under a conversion to 16 or 8 bits shifts
// only the part of the value that holds the bits kept: (16-bit)(x >> 20)
// is (16-bit)(x >> 16) >> 4, (8-bit)(x >> 27) is (8-bit)(x >> 24) >> 3,
// (8-bit)(x >> 12) is (8-bit)((16-bit)(x >> 8) >> 4) and (8-bit)(x >> 5)
// is (8-bit)((16-bit)x >> 5). Shifts by 16 and 24 move whole parts and
// stay. Only unsigned results: the shorter shift must stay logical.
constexpr std::uint16_t kShiftsOfParts = 0x0008;

bool shift_of_part(CvmRecord* p) {
  CvmRecord* shift = left_of(p);
  if ((compiler::regvar_X00().target_options & kShiftsOfParts) == 0 || p->aux != 6 ||
      (p->parst != 2 && p->parst != 4) || shift == nullptr || shift->op != kShiftRight || shift->parst != 6 ||
      !is_integer_constant(right_of(shift)) || left_of(shift) == nullptr)
    return false;
  const std::int64_t n = extended(raw_value(right_of(shift)), parst_width(right_of(shift)->parst));
  const int r = parst_width(p->parst);
  int part;
  if (r == 16) part = n > 16 && n < 32 && n != 24 ? 16 : -1;
  else if (n >= 25 && n <= 31) part = 24;
  else if (n >= 17 && n <= 23) part = 16;
  else if (n >= 9 && n <= 15) part = 8;
  else part = n >= 1 && n <= 8 ? 0 : -1;
  if (part < 0) return false;
  const int middle = part == 24 ? 2 : 4;
  detach_from_parent(shift);
  CvmRecord* inner = shift;
  if (part == 0) {
    inner = left_of(shift);
    detach_from_parent(inner);
    free_tree(shift);
  } else {
    make_constant_X02(right_of(shift), right_of(shift)->parst, part);
  }
  CvmRecord* widened = make_unary_X02(kConvert, middle, nullptr, inner);
  widened->aux = 6;
  CvmRecord* shorter = make_binary_X02(kShiftRight, middle, nullptr, widened,
                                       make_constant_X02(nullptr, 2, static_cast<std::int32_t>(n - part)));
  if (middle == p->parst) {
    move_contents(shorter, p);
  } else {
    connect_X02(p, shorter, 1);
    p->aux = middle;
  }
  note_change();
  return true;
}

// A conversion to fewer bits: its operand needs to give only those bits,
// and computes in fewer bits where its operations allow. A conversion
// between the two parsts of one size changes nothing where its consumer
// uses only the bits, and goes.
Known visit_convert(CvmRecord* p, const Demand* d) {
  const int s = parst_width(p->aux);
  if (s != 0) lower(p, d);
  const int r = parst_width(p->parst);
  CvmRecord* operand = left_of(p);
  const bool narrow_use = d != nullptr && (d->flags & kNarrow) != 0;
  Known k;
  const std::uint32_t used = demanded_bits(d, r == 0 ? 32 : r);
  if (r != 0 && s != 0 && r < s && operand != nullptr && operand->parst == p->aux) {
    const Demand narrow = demanding(Demand{r, kNarrow, 0}, used);
    k = visit(operand, &narrow);
    if (left_of(p)->parst != p->aux) {
      p->aux = left_of(p)->parst;
      note_change();
    }
  } else if (r != 0 && s != 0 && operand != nullptr && operand->parst == p->aux) {
    // Widening: the extension bits come from a signed source's sign bit.
    const bool extends = signed_parst(p->aux) && (used & ~mask_of(s)) != 0;
    const Demand source = demanding(Demand{s, 0, 0}, (used & mask_of(s)) | (extends ? top_of(s) : 0u));
    k = visit(operand, &source);
    if (left_of(p) == operand) widen_as_unsigned(p, k);
  } else {
    k = visit(operand);
  }
  if (merge_conversions(p) || shift_of_part(p)) return visit(p, d);
  operand = left_of(p);
  if (r != 0 && operand != nullptr && operand->parst == p->aux && parst_width(p->aux) == r &&
      (narrow_use || takes_low_bits(p)) && replace_by_operand(p, operand))
    return k;
  return conversion_knowledge(p, k);
}

Known visit_negate(CvmRecord* p, const Demand* d) {
  lower(p, d);
  const int width = parst_width(p->parst);
  const std::uint32_t used = demanded_bits(d, width);
  const Demand od = demanding(operand_demand(d, width), p->op == kComplement ? used : up_to_top(used));
  Known k = visit(left_of(p), width != 0 ? &od : nullptr);
  if (d != nullptr && (d->flags & kNarrow) != 0) fit_operand(p, 1, &k);
  const int w = parst_width(p->parst);
  const CvmRecord* operand = left_of(p);
  if (w == 0 || operand == nullptr || parst_width(operand->parst) != w || !k.present) return nothing_known();
  if (p->op == kNegate) {
    if (!fully_known(k, w)) return nothing_known();
    return known_value((0u - k.bits) & mask_of(w), w);
  }
  return Known{true, k.mask, ~k.bits & k.mask, w};
}

// A bit-field load gives the field's value: above its width an unsigned
// field's bits are zeros.
Known visit_bit_load(CvmRecord* p) {
  visit(left_of(p));
  const int w = parst_width(p->parst);
  const int f = static_cast<int>(p->aux & 0xFF);
  if (w == 0 || f <= 0 || f > w || signed_parst(p->parst)) return nothing_known();
  return Known{true, mask_of(w) & ~mask_of(f), 0, w};
}

// The operands of every other operator, with the chains some of them hold.
void visit_chain(CvmRecord* r, bool follow_next) {
  for (; r != nullptr; r = follow_next ? r->next : nullptr)
    if (is_operator(r)) visit(r);
}

// A value arm of a ?: in the ?:'s parst: a constant converted, a
// conversion between integers made to give that parst, anything else put
// under a conversion. The arm's record stays in its place in the chain.
void fit_arm(CvmRecord* arm, int parst) {
  const int w = parst_width(parst);
  if (parst_width(arm->parst) == w) return;
  note_change();
  if (arm->op == kConstant) {
    cast_constant_X02(arm, parst);
    return;
  }
  if (arm->op == kConvert && parst_width(arm->aux) != 0 && left_of(arm) != nullptr) {
    if (parst_width(arm->aux) == w && movable(left_of(arm))) move_contents(left_of(arm), arm);
    else arm->parst = parst;
    return;
  }
  CvmRecord* value = split_off(arm);
  arm->op = kConvert;
  arm->parst = parst;
  arm->aux = value->parst;
  arm->value = 0;
  arm->left = value;
  value->prev = arm;
}

// A ?: whose consumer uses only its low bits has its value arms computed
// in those bits. Records that others refer to (a ?:, a call) keep their
// place, so arms of that kind keep the ?: as it is.
Known visit_qmark(CvmRecord* p, const Demand* d) {
  CvmRecord* first = right_of(p);
  CvmRecord* second = first != nullptr ? first->next : nullptr;
  const bool lowered = movable(first) && movable(second) && lower(p, d);
  visit_chain(left_of(p), false);
  const int w = parst_width(p->parst);
  const Demand arms = demanding(operand_demand(d, w), demanded_bits(d, w));
  for (CvmRecord* arm : {first, second}) {
    if (arm == nullptr || !is_operator(arm)) continue;
    visit(arm, w != 0 ? &arms : nullptr);
    if (lowered) fit_arm(arm, p->parst);
  }
  return nothing_known();
}

Known visit_default(CvmRecord* p, const Demand* d = nullptr) {
  if (p->op == kControlExpression) {
    visit_chain(left_of(p), true);
    visit_chain(right_of(p), true);
    return nothing_known();
  }
  if (is_qmark(p->op)) return visit_qmark(p, d);
  const bool left_chain = p->op == -231 || p->op == kCall || p->op == kIntrinsic;
  const bool right_chain = p->op == kSequence || p->op == kCall;
  visit_chain(left_of(p), left_chain);
  visit_chain(right_of(p), right_chain);
  return nothing_known();
}

// A bit-field and-, or- or xor-assign of a constant whose value is not
// used is that operation on the storage word, with the constant moved to
// the field's bits (and ones elsewhere for AND). In a one-bit field an
// add or a subtract is an xor, and a multiply an and.
Known visit_bitfield_assign(CvmRecord* p) {
  visit_default(p);
  constexpr std::int32_t kMulAssign = -219, kSubAssign = -218, kAddAssign = -217;
  constexpr std::int32_t kAndAssign = -224, kOrAssign = -225, kXorAssign = -226;
  const int w = parst_width(p->parst);
  const int f = static_cast<int>(p->aux & 0xFF);
  const std::int64_t o = static_cast<std::int64_t>(p->value);
  CvmRecord* v = right_of(p);
  const bool unused = p->prev != nullptr && p->prev->op == kDiscard && left_of(p->prev) == p;
  if (w == 0 || f <= 0 || o < 0 || o + f > w || !unused || !is_integer_constant(v) || p->parst < 1 || p->parst > 6)
    return nothing_known();
  std::int32_t op = p->op;
  if (f == 1 && op == kMulAssign) op = kAndAssign;
  if (f == 1 && (op == kSubAssign || op == kAddAssign)) op = kXorAssign;
  if (op != kAndAssign && op != kOrAssign && op != kXorAssign) return nothing_known();
  const std::uint32_t field = mask_of(f) << o & mask_of(w);
  std::uint32_t c = (raw_value(v) & mask_of(f)) << o & mask_of(w);
  if (op == kAndAssign) c |= mask_of(w) & ~field;
  // -224, -225, -226 on the field: -167, -168, -169 on the word.
  p->op = op + 57;
  p->aux = 0;
  p->value = 0;
  make_constant_X02(v, p->parst, static_cast<std::int32_t>(c));
  note_change();
  return nothing_known();
}

// A bit-field that fills its storage unit is the unit itself: its load,
// store and assignments become the plain operations on the unit.
bool fills_its_unit(CvmRecord* p) {
  struct Plain {
    std::int32_t field, plain;
  };
  static constexpr Plain kPlain[] = {
      {-226, -169}, {-225, -168}, {-224, -167}, {-223, -163}, {-222, -162}, {-221, -159}, {-220, -158},
      {-219, -157}, {-218, -156}, {-217, -155}, {-216, -198}, {-215, -197}, {-214, -196}, {-213, -195},
      {-181, kLoad}, {-180, kStore},
  };
  const int w = parst_width(p->parst);
  if (p->parst < 1 || p->parst > 6 || p->value != 0 || static_cast<int>(p->aux & 0xFF) != w) return false;
  for (const Plain& m : kPlain)
    if (m.field == p->op) {
      p->op = m.plain;
      // Steps of one for the increments and decrements.
      p->aux = m.plain >= -198 && m.plain <= -195 ? 1 : 0;
      note_change();
      return true;
    }
  return false;
}

// A one-bit extension of bit b (`aux`) goes where no bit above b is
// used; a known bit b makes it an OR of ones or a mask. With the target's agreement it drops an AND below it
// that keeps all of bits 0 to b and nothing above (one that cleared a bit
// of them would change the value).
Known visit_bit_extend(CvmRecord* p, const Demand* d) {
  lower(p, d);
  const int w = parst_width(p->parst);
  const int b = static_cast<int>(p->aux);
  const Demand od = operand_demand(d, w);
  Known k = visit(left_of(p), w != 0 ? &od : nullptr);
  if (d != nullptr && (d->flags & kNarrow) != 0) fit_operand(p, 1, &k);
  CvmRecord* l = left_of(p);
  if (w == 0 || b < 0 || l == nullptr || parst_width(l->parst) != w) return nothing_known();
  if (b >= w || (demanded_bits(d, w) & ~mask_of(b + 1)) == 0) return replace_by_operand(p, l) ? k : nothing_known();
  const std::uint32_t bit = 1u << b;
  if (k.present && (k.mask & bit) != 0) {
    const bool one = (k.bits & bit) != 0;
    const std::uint32_t c = one ? mask_of(w) & ~mask_of(b + 1) : mask_of(b + 1);
    CvmRecord* k = make_constant_X02(nullptr, p->parst, static_cast<std::int32_t>(c));
    make_binary_X02(one ? -165 : -164, p->parst, p, l, k);
    p->aux = 0;
    p->value = 0;
    note_change();
    return visit(p, d);
  }
  const compiler::RegvarHooks& hooks = compiler::regvar_X00();
  if (hooks.accepts_and_mask != nullptr && l->op == -164 && is_integer_constant(right_of(l)) &&
      (raw_value(right_of(l)) & mask_of(w)) == mask_of(b + 1) && hooks.accepts_and_mask(p) != 0)
    replace_by_operand(l, left_of(l));
  return nothing_known();
}

// Two addresses that name one place: equal constants, one variable,
// or the same base plus the same constant.
bool same_address(const CvmRecord* a, const CvmRecord* b) {
  if (a == nullptr || b == nullptr || a->op != b->op || a->parst != b->parst || a->aux != b->aux) return false;
  switch (a->op) {
    case kConstant: return a->value == b->value;
    case kFrameAddress: case kStaticAddress: {
      const AddressRecord* x = address_of(a);
      const AddressRecord* y = address_of(b);
      return x != nullptr && y != nullptr && x->am == y->am;
    }
    case kPointerAdd:
      return is_integer_constant(right_of(a)) && is_integer_constant(right_of(b)) &&
             right_of(a)->parst == right_of(b)->parst && right_of(a)->value == right_of(b)->value &&
             same_address(left_of(a), left_of(b));
    default: return false;
  }
}

// For a target that asks for it (option 0x10), a store of (load of the
// same place) & c1 | c2 is an and-assign of c1 and then an or-assign of c2
// to that place, the or-assign's value the value of the store. Not for a
// volatile place, which is read and written once.
constexpr std::uint16_t kStoresAsAndOr = 0x0010;

bool store_as_and_or(CvmRecord* p) {
  constexpr std::int32_t kOr = -165, kAnd = -164, kAndAssign = -167, kOrAssign = -168;
  CvmRecord* address = left_of(p);
  CvmRecord* value = right_of(p);
  if ((compiler::regvar_X00().target_options & kStoresAsAndOr) == 0 || p->parst < 1 || p->parst > 6 ||
      value == nullptr || value->op != kOr || value->parst != p->parst || !is_integer_constant(right_of(value)))
    return false;
  CvmRecord* masked = left_of(value);
  if (masked == nullptr || masked->op != kAnd || masked->parst != p->parst || !is_integer_constant(right_of(masked)))
    return false;
  CvmRecord* load = left_of(masked);
  if (load == nullptr || load->op != kLoad || load->parst != p->parst || !same_address(address, left_of(load)) ||
      !is_pure(load) || !is_pure(address))
    return false;
  CvmRecord* and_value = right_of(masked);
  CvmRecord* or_value = right_of(value);
  CvmRecord* again = copy_tree_X01(address);
  CvmRecord* clear = make_binary_X02(kAndAssign, p->parst, nullptr, address, and_value);
  CvmRecord* first = make_unary_X02(kDiscard, p->parst, nullptr, clear);
  CvmRecord* set = make_binary_X02(kOrAssign, p->parst, nullptr, again, or_value);
  detach_from_parent(value);
  free_tree(value);
  p->op = kSequence;
  p->aux = 0;
  p->value = 0;
  p->left = set;
  set->prev = p;
  p->right = first;
  first->prev = p;
  first->info = reinterpret_cast<std::uintptr_t>(p);
  note_change();
  return true;
}

Known visit_record(CvmRecord* p, const Demand* d) {
  if (p->op == kStore && store_as_and_or(p)) return visit(p, d);
  if (p->op == kBitExtend) return visit_bit_extend(p, d);
  if (((p->op >= -226 && p->op <= -213) || p->op == -181 || p->op == -180) && fills_its_unit(p))
    return visit(p, d);
  if (p->op >= -226 && p->op <= -217) return visit_bitfield_assign(p);
  switch (p->op) {
    case kConstant: return knowledge_of_constant(p);
    case kFrameAddress: case kStaticAddress: return nothing_known();
    case kConvert: return visit_convert(p, d);
    case kNegate: case kComplement: return visit_negate(p, d);
    case kShiftLeft: case kShiftRight: return visit_shift(p, d);
    case kBitLoad: return visit_bit_load(p);
    default: break;
  }
  if (is_binary_op(p->op)) return visit_binary(p, d);
  if (is_compare_op(p->op)) return visit_compare(p);
  return visit_default(p, d);
}

// The statements whose expression the pass rewrites, and that expression.
CvmRecord* expression_of(CvmRecord* statement) {
  switch (statement->op) {
    case kDiscard: case kReturnStore: case kJumpTrue: case kJumpFalse: case kTableSwitch: case kRangeSwitch:
      return left_of(statement);
    default: return nullptr;
  }
}

}  // namespace

int parst_width(int parst) {
  switch (parst) {
    case 1: case 2: return 8;
    case 3: case 4: return 16;
    case 5: case 6: return 32;
    case 14: case 15: return 1;
    default: return 0;
  }
}

bool signed_parst(int parst) { return parst == 1 || parst == 3 || parst == 5 || parst == 14; }

int create_parst(int width, bool is_signed) {
  const int unsigned_parst = width == 8 ? 2 : width == 16 ? 4 : width == 32 ? 6 : 0;
  if (unsigned_parst == 0) internal_error("create_parst - X31", "bad size", width);
  return is_signed ? unsigned_parst - 1 : unsigned_parst;
}

int run_mode() { return g_mode; }

Demand operand_demand(const Demand* d, int w) {
  return Demand{w, d != nullptr ? d->flags & kNarrow : 0u, 0};
}

std::uint32_t demanded_bits(const Demand* d, int w) {
  std::uint32_t bits = mask_of(w);
  if (d == nullptr) return bits;
  if (d->width > 0 && d->width < w) bits &= mask_of(d->width);
  if ((d->flags & kDemandedBits) != 0) bits &= d->bits;
  return bits;
}

Demand demanding(Demand d, std::uint32_t bits) {
  d.flags |= kDemandedBits;
  d.bits = bits & mask_of(d.width);
  return d;
}

std::uint32_t up_to_top(std::uint32_t bits) {
  int top = 0;
  while (top < 32 && (bits >> top) != 0) ++top;
  return top == 0 ? 0u : mask_of(top);
}

bool lower(CvmRecord* p, const Demand* d) {
  if (d == nullptr || (d->flags & kNarrow) == 0 || (d->width != 8 && d->width != 16 && d->width != 32)) return false;
  if (p->parst < 1 || p->parst > 6 || parst_width(p->parst) <= d->width) return false;
  p->parst = create_parst(d->width, signed_parst(p->parst));
  note_change();
  return true;
}

void fit_operand(CvmRecord* parent, int side, Known* k) {
  CvmRecord* child = side == 1 ? left_of(parent) : right_of(parent);
  const int w = parst_width(parent->parst);
  if (child == nullptr || w == 0 || parst_width(child->parst) == w) return;
  const int from = parst_width(child->parst);
  if (k != nullptr && k->present) {
    // The low bits stay known; a signed operand's extension bits are not.
    const std::uint32_t keep = mask_of(w < from || from == 0 ? w : from);
    *k = Known{true, k->mask & keep, k->bits & keep, w};
    if (k->mask == 0) *k = nothing_known();
  }
  note_change();
  if (child->op == kConstant && from != 0) {
    cast_constant_X02(child, parent->parst);
    if (k != nullptr) *k = knowledge_of_constant(child);
    return;
  }
  if (child->op == kConvert && parst_width(child->aux) != 0 && left_of(child) != nullptr) {
    // A conversion between integers gives the low bits of its operand at
    // any width: it converts to the parent's parst directly, or goes.
    if (parst_width(child->aux) == w && movable(left_of(child))) move_contents(left_of(child), child);
    else child->parst = parent->parst;
    return;
  }
  CvmRecord* conversion = make_unary_X02(kConvert, parent->parst, nullptr, child);
  conversion->aux = child->parst;
  connect_X02(parent, conversion, side);
}

std::uint32_t raw_value(const CvmRecord* constant) {
  return static_cast<std::uint32_t>(constant->value) & mask_of(parst_width(constant->parst));
}

std::int64_t extended(std::uint32_t raw, int width) {
  const std::uint32_t v = raw & mask_of(width);
  if (width < 32 && (v & top_of(width)) != 0) return static_cast<std::int64_t>(v) - (std::int64_t{1} << width);
  if (width == 32) return static_cast<std::int32_t>(v);
  return v;
}

Known nothing_known() { return Known{}; }
Known known_value(std::uint32_t raw, int width) { return Known{true, mask_of(width), raw & mask_of(width), width}; }

Known knowledge_of_constant(const CvmRecord* constant) {
  const int w = parst_width(constant->parst);
  return w == 0 ? nothing_known() : known_value(raw_value(constant), w);
}

bool fully_known(const Known& k, int width) {
  return width != 0 && k.present && (k.mask & mask_of(width)) == mask_of(width);
}

bool is_integer_constant(const CvmRecord* r) {
  return r != nullptr && r->op == kConstant && parst_width(r->parst) != 0;
}

bool is_pure(const CvmRecord* r) {
  if (!pure_ops(r)) return false;
  // The effect search follows a record's `next`; only the tree counts.
  auto* record = const_cast<CvmRecord*>(r);
  CvmRecord* next = record->next;
  record->next = nullptr;
  const bool quiet = find_side_effect(record) == nullptr;
  record->next = next;
  return quiet;
}

void note_change() { g_changed = true; }
bool take_change() {
  const bool was = g_changed;
  g_changed = false;
  return was;
}

Known replace_by_constant(CvmRecord* p, std::uint32_t raw) {
  const int w = parst_width(p->parst);
  make_constant_X02(p, p->parst, static_cast<std::int32_t>(raw & mask_of(w)));
  note_change();
  return known_value(raw, w);
}

bool movable(const CvmRecord* r) { return r != nullptr && is_pure_op(r->op); }

bool replace_by_operand(CvmRecord* p, CvmRecord* operand) {
  if (!movable(operand)) return false;
  move_contents(operand, p);
  note_change();
  return true;
}

void warn_always(const CvmRecord* comparison) {
  for (const CvmRecord* c = comparison; c != nullptr && c->op != kFunctionEnter; c = c->prev)
    if (c->op == kLineMarker) {
      warning_at(kWarningAlways, marker_line(c));
      return;
    }
  warning_at(kWarningAlways, 0);
}

Known visit(CvmRecord* p, const Demand* d) {
  if (p == nullptr || !is_operator(p)) return nothing_known();
  const Known k = visit_record(p, d);
  // A value known in every bit becomes that constant, when nothing of its
  // tree must be evaluated.
  if (p->op != kConstant && is_pure_op(p->op) && fully_known(k, parst_width(p->parst)) && is_pure(p))
    return replace_by_constant(p, k.bits);
  return k;
}

}  // namespace narrowing

void narrow_integers_X31(CvmRecord* first, int mode) {
  narrowing::g_mode = mode;
  if (std::getenv("TURN_OFF_X31") != nullptr) return;
  narrowing::take_change();
  for (CvmRecord* c = first; c != nullptr && c->op != kFunctionEnd; c = c->next) {
    if (c->op >= -128) continue;
    // Each visit leaves a right tree, so a statement that keeps changing
    // simply keeps the tree of its last visit.
    for (int visits = 0; visits < kNarrowingVisits; ++visits) {
      CvmRecord* expression = narrowing::expression_of(c);
      if (expression == nullptr) break;
      narrowing::visit(expression);
      if (narrowing::g_extra_rule != nullptr && narrowing::g_extra_rule(expression)) narrowing::note_change();
      if (!narrowing::take_change()) break;
    }
  }
}

void set_extra_narrowing_rule(NarrowingRule rule) { narrowing::g_extra_rule = rule; }

void narrow_integers_mode0_X31(CvmRecord* first) { narrow_integers_X31(first, 0); }
void narrow_integers_mode1_X31(CvmRecord* first) { narrow_integers_X31(first, 1); }

}  // namespace optimizer
