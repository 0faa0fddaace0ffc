// Folding of what stands above a constant: conversions of a constant to
// another type, float operations of two constants (through the software
// float, in the precision of the operation's type), and the untidy forms
// x - -k and -(x + k).
#include "compiler/optimizer/constant_folding.h"

#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/rewrite_tools.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "runtime/soft_float.h"

namespace optimizer {
namespace {

constexpr int kFloatOutOfRange = 36;
constexpr int kStrangeExpression = 46;
constexpr std::int32_t kDivide = -152;

bool unsigned_target(int parst) { return parst == 2 || parst == 4 || parst == 6 || parst == 12; }

float_record* new_record_value() {
  auto* f = static_cast<float_record*>(services().allocate(sizeof(float_record)));
  *f = float_record{};
  return f;
}

std::int32_t line_of(Block* block, CvmRecord* r) {
  const CvmRecord* marker = get_previous_info_X05(block, r, kLineMarker, 0);
  return marker != nullptr ? marker_line(marker) : 0;
}

// The value as the type holds it: a float is rounded to single precision.
void fit_to_parst(float_record* f, int parst) {
  if (parst == 8) *f = ieee_single_to_float_X10(float_to_ieee_single_G03(f));
}

bool float_constant(const CvmRecord* r) {
  return r != nullptr && r->op == kConstant && r->next == nullptr && is_float_parst(r->parst) && r->value != 0;
}

bool integer_constant(const CvmRecord* r) {
  return r != nullptr && r->op == kConstant && r->next == nullptr && integer_parst(r->parst);
}

// The constant takes the place of its parent, which goes with its other
// operand.
void replace_parent(CvmRecord* k, CvmRecord* parent) { replace_record(k, parent); }

}  // namespace

float_record ieee_single_to_float_X10(std::uint32_t bits) {
  float_record f{};
  const std::uint32_t field = (bits >> 23) & 0xff;
  std::uint64_t significand = bits & 0x7fffff;
  if (field == 0 && significand == 0) return f;
  std::int32_t exponent = static_cast<std::int32_t>(field) + 896;
  if (field == 0) {
    // A subnormal value: normalised into the record's wider exponent.
    exponent = 1 + 896;
    while ((significand & 0x800000) == 0) {
      significand <<= 1;
      --exponent;
    }
  } else {
    significand |= 0x800000;
  }
  f.sign = (bits >> 31) != 0 ? 1 : 0;
  f.exponent = exponent;
  // The leading one is bit 6 of the first mantissa byte.
  const std::uint64_t m = significand << 39;
  for (int i = 0; i < 8; ++i) f.mantissa[i] = static_cast<std::uint8_t>(m >> (56 - 8 * i));
  return f;
}

bool eat_cast_X10(Block* block, CvmRecord* k) {
  if (k->op != kConstant) internal_error("eat_cast_X10", "cvm should be load_const", k->op);
  bool eaten = false;
  for (CvmRecord* v = operand_parent(k); v != nullptr && v->op == kConvert && v->left == k && k->next == nullptr;
       v = operand_parent(k)) {
    // The conversion reads its operand as its own source type: a constant
    // of the other signedness of that size (an operand computed narrower
    // in its unsigned type) is first taken as that type.
    if (integer_parst(k->parst) && integer_parst(v->aux) && v->aux != k->parst && (v->aux + 1) / 2 == (k->parst + 1) / 2)
      cast_constant_X02(k, v->aux);
    const int from = k->parst;
    const int to = v->parst;
    const bool float_from = is_float_parst(from), float_to = is_float_parst(to);
    if ((!float_from && !integer_parst(from)) || (!float_to && !integer_parst(to))) break;
    if (float_from && k->value == 0) break;
    if (float_from && !float_to) {
      const auto* f = value_as<float_record>(k);
      const std::int32_t as_long = float_to_long_G03(f);
      std::int32_t value;
      if (unsigned_target(to) && f->sign != 0) {
        // A negative value wraps as its signed one; above -1 it is 0.
        if (as_long < 0) warn_once_X10(kFloatOutOfRange, line_of(block, k));
        value = as_long;
      } else {
        value = unsigned_target(to) ? static_cast<std::int32_t>(float_to_unsigned_long_G03(f)) : as_long;
      }
      k->value = truncate_const_X10(value, to);
    } else if (!float_from && float_to) {
      float_record* f = new_record_value();
      generic_long_to_float_G03(widen_const_X10(static_cast<std::int32_t>(k->value), from), unsigned_target(from) ? 1 : 0,
                                f);
      fit_to_parst(f, to);
      k->value = reinterpret_cast<std::intptr_t>(f);
    } else if (!float_from) {
      cast_constant_X02(k, to);
    } else {
      float_record* f = new_record_value();
      *f = *value_as<float_record>(k);
      fit_to_parst(f, to);
      k->value = reinterpret_cast<std::intptr_t>(f);
    }
    k->parst = to;
    replace_parent(k, v);
    eaten = true;
  }
  return eaten;
}

bool fold_float_X10(Block* block, CvmRecord* p) {
  CvmRecord* a = left_of(p);
  if (!float_constant(a) || a->parst != p->parst) return false;
  float_record* result = new_record_value();
  *result = *value_as<float_record>(a);
  if (p->op == kNegate) {
    if (p->right != nullptr) return false;
    if (!is_zero_float_G03(result)) neg_float_G03(result);
  } else {
    CvmRecord* b = right_of(p);
    if (!float_constant(b) || b->parst != p->parst) return false;
    const float_record* y = value_as<float_record>(b);
    switch (p->op) {
      case kAdd: add_floats_G03(result, y, result); break;
      case kSubtract: subtract_floats_G03(result, y, result); break;
      case kMultiply: mul_floats_G03(result, y, result); break;
      case kDivide:
        if (is_zero_float_G03(y)) {
          // A division by zero is strange; its value is taken as zero.
          warn_once_X10(kStrangeExpression, line_of(block, p));
          mul_floats_G03(result, y, result);
        } else {
          div_floats_G03(result, y, result);
        }
        break;
      default: return false;
    }
  }
  fit_to_parst(result, p->parst);
  a->value = reinterpret_cast<std::intptr_t>(result);
  replace_parent(a, p);
  return true;
}

bool clean_untidy_code_X10(CvmRecord* k) {
  CvmRecord* p = operand_parent(k);
  if (p == nullptr || !integer_constant(k) || k->parst != p->parst || !integer_parst(p->parst)) return false;
  const std::int32_t v = widen_const_X10(static_cast<std::int32_t>(k->value), k->parst);
  // x - -5 adds 5.
  if (p->op == kSubtract && p->right == k && v < 0) {
    k->value = truncate_const_X10(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)), k->parst);
    p->op = kAdd;
    return true;
  }
  // -(x + 5) is -5 - x.
  CvmRecord* n = operand_parent(p);
  if (p->op == kAdd && (p->left == k || p->right == k) && n != nullptr && n->op == kNegate && n->left == p &&
      n->parst == p->parst && single(left_of(p)) && single(right_of(p))) {
    k->value = truncate_const_X10(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)), k->parst);
    if (p->right == k) std::swap(p->left, p->right);
    p->op = kSubtract;
    detach_from_parent(p);
    replace_record(p, n);
    return true;
  }
  return false;
}

}  // namespace optimizer
