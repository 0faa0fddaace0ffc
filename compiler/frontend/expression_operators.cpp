// The operators of the expression parser: unary operators, casts and
// sizeof, the binary operators with their folding (target widths, the
// software float) and strength reductions, the logical and conditional
// operators, and the assignments.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

CfeData& cfe() { return run().cfe; }

bool is_error(const Element* e) { return e->kind == kErrorElement || parst_of(e->type) == kErrorType; }

Element* error_result() { return push_element(kErrorElement, simple_type(kErrorType)); }

bool is_power_of_two(std::int64_t v, int& k) {
  if (v <= 0 || (v & (v - 1)) != 0) return false;
  k = 0;
  while ((std::int64_t{1} << k) != v) ++k;
  return true;
}

// Zero in its own width (floats: zero).
bool is_zero_constant(const Element* e) {
  const int p = parst_of(e->type);
  if (is_float_parst(p)) return is_zero_float_G03(e->real) != 0;
  return normalized_value(e->value, p) == 0;
}

bool commutative(int op) {
  return op == kMulOp || op == kAddOp || op == kEqualOp || op == kNotEqualOp || op == kAndOp || op == kOrOp ||
         op == kXorOp || (op >= kLessOp && op <= kGreaterEqualOp);
}

int mirrored(int op) {
  switch (op) {
    case kLessOp: return kGreaterOp;
    case kGreaterOp: return kLessOp;
    case kLessEqualOp: return kGreaterEqualOp;
    case kGreaterEqualOp: return kLessEqualOp;
    default: return op;
  }
}

bool is_comparison(int op) { return op >= kLessOp && op <= kNotEqualOp; }

// Folding on host integers never traps: the operands are reduced to the
// result width first, and the quotient of the smallest value by -1 wraps.
std::int32_t fold_integers(int op, std::int64_t a, std::int64_t b, int result_parst, int left_parst) {
  const bool is_unsigned = is_unsigned_parst(result_parst);
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  switch (op) {
    case kMulOp: return static_cast<std::int32_t>(ua * ub);
    case kDivOp:
      if (b == 0) return 0;
      return is_unsigned ? static_cast<std::int32_t>(ua / ub) : static_cast<std::int32_t>(static_cast<std::uint32_t>(a / b));
    case kRemOp:
      if (b == 0) return 0;
      return is_unsigned ? static_cast<std::int32_t>(ua % ub) : static_cast<std::int32_t>(a % b);
    case kAddOp: return static_cast<std::int32_t>(ua + ub);
    case kSubOp: return static_cast<std::int32_t>(ua - ub);
    case kShlOp: {
      std::uint32_t v = ua;
      for (std::int64_t i = 0; i < b && i < 32; ++i) v <<= 1;
      return static_cast<std::int32_t>(v);
    }
    case kShrOp: {
      const bool logical = is_unsigned_parst(left_parst);
      std::int64_t v = logical ? static_cast<std::int64_t>(static_cast<std::uint32_t>(a)) : a;
      for (std::int64_t i = 0; i < b && i < 32; ++i) v = logical ? static_cast<std::int64_t>(static_cast<std::uint64_t>(v) >> 1) : v >> 1;
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    case kLessOp: return is_unsigned ? ua < ub : a < b;
    case kGreaterOp: return is_unsigned ? ua > ub : a > b;
    case kLessEqualOp: return is_unsigned ? ua <= ub : a <= b;
    case kGreaterEqualOp: return is_unsigned ? ua >= ub : a >= b;
    case kEqualOp: return ua == ub;
    case kNotEqualOp: return ua != ub;
    case kAndOp: return static_cast<std::int32_t>(ua & ub);
    case kXorOp: return static_cast<std::int32_t>(ua ^ ub);
    case kOrOp: return static_cast<std::int32_t>(ua | ub);
    default: report_internal_error_M00("arithm_oper_M18", "no such case", op, 0);
  }
}

// Both operands constant: the value goes into the right operand, which
// stays on top.
void fold(Element* left, Element* right, int op, int operand_typed) {
  int result = kInt;
  const int lp = parst_of(left->type);
  const int rp = parst_of(right->type);
  // The operands are balanced as when they are no constants: a sum,
  // difference or product of two chars is an int ((unsigned char)1 +
  // (unsigned char)255 is 256), and so is the quotient of two signed
  // chars (-128 / -1 is 128).
  const int mode = op == kAddOp || op == kSubOp ? 1 : op == kMulOp ? 3 : 0;
  balance_types(result, lp, rp, mode);
  if (op == kDivOp && result == kChar && cfe().int_size > 1) result = kInt;
  if (is_float_parst(result)) {
    if (!is_float_parst(lp)) to_float_constant(left);
    if (!is_float_parst(rp)) to_float_constant(right);
    // Each operand as the result's type holds it.
    if (type_filter_M24(result) == kFloat) {
      round_to_single_G03(left->real);
      round_to_single_G03(right->real);
    }
    if (is_comparison(op)) {
      right->value = relational_floats_G03(left->real, right->real, op - kLessOp) != 0 ? 1 : 0;
      right->real = nullptr;
      right->type = truth_type();
      return;
    }
    float_record* r = new_float_G03();
    switch (op) {
      case kMulOp: mul_floats_G03(left->real, right->real, r); break;
      case kDivOp: div_floats_G03(left->real, right->real, r); break;
      case kAddOp: add_floats_G03(left->real, right->real, r); break;
      case kSubOp: subtract_floats_G03(left->real, right->real, r); break;
      default: report_internal_error_M00("arithm_oper_M18", "no such case", op, 0);
    }
    right->real = r;
    right->type = simple_type(result);
    fit_float_constant(right);
    return;
  }
  if (op == kShrOp) result = lp == kEnumConstant ? kInt : lp;
  // A left shift is made in the promoted type, as when the operand is no
  // constant: (signed char)1 << 15 is the int 0x8000, not a char.
  if (op == kShlOp) {
    result = kInt;
    balance_types(result, lp, kInt, 3);
  }
  // Each value is first read in its own type, so that a negative char
  // stays negative in a wider result.
  const auto own = [](const Element* e, int parst) {
    return static_cast<std::int32_t>(normalized_value(e->value, parst));
  };
  const std::int64_t a = normalized_value(own(left, lp), result);
  const std::int64_t b = op == kShlOp || op == kShrOp ? own(right, rp) : normalized_value(own(right, rp), result);
  // The value is kept in the result's own width, as every constant is:
  // the int 0xAA << 15 is 0, not 0x550000, when it is widened to a long.
  right->value = static_cast<std::int32_t>(normalized_value(fold_integers(op, a, b, result, lp), result));
  right->type = operand_typed != 0 && !is_comparison(op) ? simple_type(result) : truth_type();
}

// A constant takes the left operand's type when it lies in its range.
void narrow_constant(Element* constant, const Element* left, int& result) {
  const int lp = parst_of(left->type);
  const std::int64_t v = normalized_value(constant->value, parst_of(constant->type));
  bool fits = false;
  switch (lp) {
    case kChar: fits = v >= -128 && v <= 127; break;
    case kUChar: fits = v >= 0 && v <= 255; break;
    case kShort: case kInt: fits = parst_size(lp) == 2 && v >= -32768 && v <= 32767; break;
    case kUShort: case kUInt: fits = parst_size(lp) == 2 && v >= 0 && v <= 65535; break;
    default: break;
  }
  if (!fits) return;
  constant->type = left->type;
  result = lp;
}

bool is_leaf(const Element* e) {
  return e->kind == kConstantElement || e->kind == kVariableElement || e->kind == kAddressElement ||
         e->kind == kLabelObjectElement;
}

}  // namespace

// A leaf is loaded when its consumer is translated. When the right operand
// has code and the left is a leaf, the left is copied in front of that
// code, so that the left value lies below the right one on the stack.
void left_first(Element*& left, const Element* right, Operator* anchor) {
  if (!is_leaf(left) || is_leaf(right) || es().last == anchor) return;
  Operator* right_end = es().last;
  Element* copy = push_element(kComputedElement, left->type);
  copy->am = left->am;
  push_operator(kCopyOp, left, nullptr, copy);
  move_operators(right_end, anchor);
  left = copy;
}

int arithm_oper_M18(Element* left, int op, int requirement, Operator* anchor, int operand_typed) {
  Element* right = es().top;
  if (type_required_M16(right->type, requirement) != 0) return 1;
  if (is_error(left) || is_error(right)) {
    error_result();
    return 0;
  }
  if (is_constant(left) && is_constant(right)) {
    fold(left, right, op, operand_typed);
    return 0;
  }
  int result = kInt;
  const int lp = parst_of(left->type);
  const int rp = parst_of(right->type);
  if (op == kShlOp || op == kShrOp) {
    if (op == kShlOp) {
      balance_types(result, lp, kInt, 3);
      // A char constant is widened with its sign: (signed char)-100 << 1 is -200.
      if (is_constant(left)) convert_constant(left, simple_type(result));
    } else {
      result = lp == kEnumConstant ? kInt : lp;
      if (is_constant(left) && (lp == kInt || lp == kShort) && normalized_value(left->value, lp) >= 0 &&
          normalized_value(left->value, lp) < 256)
        left->type = simple_type(result = kUChar);
    }
  } else {
    int ignored = 0;
    const int mix = balance_types(ignored, lp, rp, 2);
    if (mix != 0) {
      Element* integer = mix == -1 ? right : left;
      Type* target = simple_type(mix == -1 ? lp : rp);
      if (is_constant(integer)) {
        convert_constant(integer, target);
      } else {
        Operator* before = es().last;
        Element* converted = push_element(kComputedElement, target);
        push_operator(kConvertOp, integer, nullptr, converted);
        if (integer == left) {
          move_operators(before, anchor);
          left = converted;
        } else {
          right = converted;
        }
      }
    }
    const int l = parst_of(left->type);
    const int r = parst_of(right->type);
    if (op == kMulOp) {
      balance_types(result, l, r, 3);
    } else if (op == kDivOp || op == kRemOp) {
      if (is_constant(left) && (l == kInt || l == kShort)) {
        const std::int64_t v = normalized_value(left->value, l);
        if ((r == kUChar && v >= 0 && v < 256) || (r == kChar && v >= -128 && v <= 127)) left->type = right->type;
      }
      balance_types(result, parst_of(left->type), r, 0);
      // The one quotient of two signed chars that leaves the char range,
      // -128 / -1, is the int 128: the division is made in int, and the
      // narrowing pass brings it back to char where only a char is used.
      if (op == kDivOp && result == kChar && cfe().int_size > 1) result = kInt;
    } else if (op == kAddOp || op == kSubOp) {
      balance_types(result, l, r, 1);
    } else if (op == kAndOp) {
      balance_types(result, l, r, 0);
      // An unsigned int stays one: as unsigned char it would be promoted
      // to a signed int ((u & 0xFF) << 8 is unsigned).
      if (cfe().int_size >= parst_size(result) && (l == kUChar || r == kUChar) && !is_unsigned_parst(result))
        result = kUChar;
    } else {
      balance_types(result, l, r, 0);
    }
    if (is_constant(left)) convert_constant(left, simple_type(result));
    if (is_constant(right)) convert_constant(right, simple_type(result));
    if (op == kSubOp && is_constant(right)) {
      if (is_float_parst(result)) {
        float_record* negated = new_float_G03();
        *negated = *right->real;
        neg_float_G03(negated);
        right->real = negated;
      } else {
        right->value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(right->value));
      }
      op = kAddOp;
    }
    if (commutative(op)) {
      const bool swap = is_constant(left) ||
                        (is_leaf(left) &&
                         (!is_leaf(right) || parst_size(parst_of(right->type)) != parst_size(result)));
      if (swap && !is_constant(right)) {
        std::swap(left, right);
        op = mirrored(op);
      }
    }
    if (is_constant(right) && is_integral_parst(result)) {
      const std::int64_t v = normalized_value(right->value, parst_of(right->type));
      const bool is_unsigned = is_unsigned_parst(result);
      const bool narrow_int = cfe().int_size >= parst_size(result);
      int k = 0;
      switch (op) {
        case kMulOp:
          if (v == 1) goto drop;
          if (v == -1 && !is_unsigned) op = kNegateOp;
          else if (is_power_of_two(v, k)) {
            op = kShlOp;
            right->value = k;
            right->type = simple_type(kUChar);
          }
          break;
        case kDivOp:
          if (v == 1) goto drop;
          if (is_unsigned && is_power_of_two(v, k)) {
            op = kShrOp;
            right->value = k;
            right->type = simple_type(kUChar);
          } else if (!is_unsigned && v == -1) {
            op = kNegateOp;
          } else if (!is_unsigned && narrow_int) {
            narrow_constant(right, left, result);
          }
          break;
        case kRemOp:
          if (is_unsigned && is_power_of_two(v, k)) {
            op = kAndOp;
            right->value = static_cast<std::int32_t>(v - 1);
          } else if (!is_unsigned && narrow_int) {
            narrow_constant(right, left, result);
          }
          break;
        case kLessOp: case kGreaterOp: case kLessEqualOp: case kGreaterEqualOp:
          // An unsigned order is no signed one: a negative operand is large.
          if (is_unsigned && !is_unsigned_parst(parst_of(left->type))) break;
          narrow_constant(right, left, result);
          break;
        case kEqualOp: case kNotEqualOp:
          narrow_constant(right, left, result);
          break;
        case kXorOp: case kOrOp:
          if (parst_of(left->type) == kChar && (static_cast<std::uint32_t>(right->value) & 0xffffffffu) > 127) break;
          [[fallthrough]];
        case kAndOp:
          if (parst_size(parst_of(left->type)) == 1 && !is_unsigned_parst(result) && parst_size(result) == 2 &&
              v >= 0 && v < 256) {
            // A signed char and a mask above 127 gives the mask's bits
            // of the low byte, never a negative value: (c & 0xFF) is 156,
            // not -100, for c = -100, so the byte result is unsigned.
            const bool unsigned_byte = op == kAndOp && parst_of(left->type) == kChar && v > 127;
            right->type = unsigned_byte ? simple_type(kUChar) : left->type;
            result = parst_of(right->type);
          }
          break;
        default: break;
      }
    } else if (is_constant(right) && is_float_parst(result) && (op == kMulOp || op == kDivOp)) {
      if (relational_floats_G03(right->real, es().one, 4) != 0) goto drop;
      if (relational_floats_G03(right->real, es().minus_one, 4) != 0) op = kNegateOp;
    }
  }
  if (is_constant(right) && is_zero_constant(right)) {
    if (op == kAddOp || op == kOrOp || op == kXorOp || op == kShlOp || op == kShrOp) goto drop;
    if (op == kEqualOp || op == kNotEqualOp) {
      Element* r = push_element(kComputedElement, truth_type());
      r->value = parst_of(left->type);
      push_operator(op == kEqualOp ? kNotOp : kTestOp, left, nullptr, r);
      return 0;
    }
  }
  {
    if (op != kNegateOp && !commutative(op)) left_first(left, right, anchor);
    Type* type = operand_typed != 0 && !is_comparison(op) ? simple_type(result) : truth_type();
    Element* r = push_element(kComputedElement, type);
    r->value = result;
    const bool one_operand = op == kNegateOp;
    push_operator(op, left, one_operand ? nullptr : right, r);
    if (is_comparison(op)) r->value = result;
    return 0;
  }
drop:
  {
    const int l = parst_of(left->type);
    // The operand stands for the result: it takes the result's type when
    // that is wider than int or differs in sign (c + 0u is unsigned).
    const bool differs = is_integral_parst(l) && is_integral_parst(result) &&
                         (parst_size(l) < parst_size(result) || is_unsigned_parst(l) != is_unsigned_parst(result));
    Element* r;
    if ((parst_size(l) < parst_size(result) && cfe().int_size < parst_size(result)) || differs) {
      r = push_element(kComputedElement, simple_type(result));
      push_operator(kConvertOp, left, nullptr, r);
    } else {
      r = push_element(kComputedElement, left->type);
      push_operator(kCopyOp, left, nullptr, r);
    }
    return 0;
  }
}

namespace {

// ---- unary operators, casts, sizeof ----

int unary_oper(int op, int requirement) {
  advance();
  if (nested(cast_expr) != 0) return 1;
  Element* e = es().top;
  if (type_required_M16(e->type, requirement) != 0) return 1;
  if (is_error(e)) return 0;
  const int p = parst_of(e->type);
  if (is_constant(e)) {
    if (op == kNotOp) {
      const bool zero = is_zero_constant(e);
      e->value = zero ? 1 : 0;
      e->real = nullptr;
      e->type = truth_type();
    } else if (is_float_parst(p)) {
      if (op != kNegateOp) return expression_error(116);
      float_record* negated = new_float_G03();
      *negated = *e->real;
      neg_float_G03(negated);
      e->real = negated;
    } else {
      // The operand is promoted first, as a computed one is: -(signed
      // char)-1 is the int 1, and -(signed char)-128 the int 128.
      const auto v = static_cast<std::uint32_t>(normalized_value(e->value, p));
      int result = p;
      balance_types(result, p, kChar, 1);
      e->type = simple_type(result);
      e->value = static_cast<std::int32_t>(op == kNegateOp ? 0u - v : ~v);
    }
    return 0;
  }
  if (op == kNotOp) {
    if (Operator* producer = last_producer(e)) {
      switch (producer->op) {
        case kLessOp: producer->op = kGreaterEqualOp; return 0;
        case kGreaterEqualOp: producer->op = kLessOp; return 0;
        case kGreaterOp: producer->op = kLessEqualOp; return 0;
        case kLessEqualOp: producer->op = kGreaterOp; return 0;
        case kEqualOp: producer->op = kNotEqualOp; return 0;
        case kNotEqualOp: producer->op = kEqualOp; return 0;
        case kTestOp: producer->op = kNotOp; return 0;
        case kNotOp: producer->op = kTestOp; return 0;
        default: break;
      }
    }
    Element* r = push_element(kComputedElement, truth_type());
    push_operator(kNotOp, e, nullptr, r);
    return 0;
  }
  int result = p;
  if (!is_float_parst(p)) balance_types(result, p, kChar, 1);
  Element* r = push_element(kComputedElement, simple_type(result));
  push_operator(op, e, nullptr, r);
  return 0;
}

int indirection() {
  advance();
  if (nested(cast_expr) != 0) return 1;
  Element* e = es().top;
  if (is_error(e)) return 0;
  if (!is_pointer_like(e->type, 2)) return expression_error(119);
  const Type* t = unqualified_type(e->type);
  if (t->kind == kFunction) return 0;
  if (is_pointer_parst(t->kind) && unqualified_type(next_type(t))->kind == kVoid) return pointer_use_error(e->type);
  Type* pointee = get_indirection_M16(e->type);
  const int pointee_kind = unqualified_type(pointee)->kind;
  if (e->kind == kAddressElement && e->am != nullptr) {
    Element* object = push_element(pointee_kind == kArray ? kAddressElement
                                   : e->am->label_number != 0 ? kLabelObjectElement : kVariableElement,
                                   pointee);
    object->am = e->am;
    return 0;
  }
  Element* r = push_element(pointee_kind == kArray || pointee_kind == kFunction ? kComputedElement : kIndirectElement,
                            pointee);
  r->address_parst = get_elem_mem_M16(e);
  push_operator(kIndirectOp, e, nullptr, r);
  return 0;
}

int address_of() {
  advance();
  if (nested(cast_expr) != 0) return 1;
  Element* e = es().top;
  if (is_error(e)) return 0;
  Operator* producer = last_producer(e);
  if (producer != nullptr && producer->op == kIndirectOp) {
    Element* pointer = producer->left;
    cut_operators(producer->prev);
    // p->m of the member at offset 0 is *p read as the member's type: its
    // address is p's value, pointing at the member.
    Type* type = pointer->type;
    if (get_indirection_M16(type) != e->type) {
      const int parst = unqualified_type(type)->kind;
      type = create_pointer_M18(e->type, is_pointer_parst(parst) ? parst : default_data_pointer());
    }
    Element* r = push_element(pointer->kind == kConstantElement ? kConstantElement : kComputedElement, type);
    r->value = pointer->value;
    if (pointer->kind != kConstantElement) push_operator(kCopyOp, pointer, nullptr, r);
    return 0;
  }
  const Type* t = unqualified_type(e->type);
  if (t->kind == kArray) {
    const int parst = get_elem_mem_M16(e);
    Element* r = push_element(kAddressElement, create_pointer_M18(e->type, parst >= 16 ? parst : default_data_pointer()));
    r->am = e->am;
    return 0;
  }
  if (t->kind == kFunction) return 0;
  if (e->kind == kIndirectElement) {
    if (producer != nullptr && (producer->op == kMemberOp || producer->op == kPointerMemberOp) && e->value != 0)
      return expression_error(125);
    const int parst = e->address_parst >= 16 ? e->address_parst : default_data_pointer();
    Element* r = push_element(kComputedElement, create_pointer_M18(e->type, parst));
    push_operator(kAddressOfOp, e, nullptr, r);
    return 0;
  }
  if (e->kind == kVariableElement || e->kind == kLabelObjectElement) {
    if (e->am->storage_class == kRegister) return expression_error(126);
    e->am->use_count |= 0x8000;
    const int parst = get_elem_mem_M16(e);
    Element* r = push_element(kAddressElement, create_pointer_M18(e->type, parst >= 16 ? parst : default_data_pointer()));
    r->am = e->am;
    return 0;
  }
  if (producer != nullptr && producer->op == kConvertOp) return expression_error(121);
  return 0;
}

int sizeof_expr(bool argt) {
  ExpressionState& s = es();
  advance();
  if (++s.sizeof_nesting > kMaxSizeofNesting) report_internal_error_M00("push_log_state_M19", "Overflow", 0, 0);
  Operator* remembered = s.last;
  Type* type = nullptr;
  if (token() == kTokOpenParen) {
    advance();
    if (starts_type_name()) {
      type = type_name_M12();
      if (token() != kTokCloseParen) return expression_error(48);
      advance();
    } else {
      backup_scan_M07(token(), kTokOpenParen);
    }
  }
  if (type == nullptr) {
    if (nested(unary_expr) != 0) return 1;
    type = s.top->type;
  }
  cut_operators(remembered);
  --s.sizeof_nesting;
  const Type* bare = unqualified_type(type);
  if (bare->kind == kErrorType) {
    error_result();
    return 0;
  }
  if (bare->kind == kBitField || bare->kind == kFunction || bare->word == 0) return expression_error(103);
  if (argt) {
    push_constant(plain_char_type(), type_class(type));
    return 0;
  }
  push_constant(size_type(), static_cast<std::int32_t>(bare->word));
  return 0;
}

int incdec_prefix(int op) {
  advance();
  if (nested(unary_expr) != 0) return 1;
  Element* e = es().top;
  if (type_required_M16(e->type, 3) != 0) return 1;
  if (is_error(e)) return 0;
  if (is_pointer_parst(parst_of(e->type)) && !is_pointer_like(e->type, 1)) return pointer_use_error(e->type);
  if (!modifiable_lvalue(e)) return expression_error(122);
  Element* r = push_element(kComputedElement, e->type);
  push_operator(op, e, nullptr, r);
  return 0;
}

void apply_cast(Type* target) {
  Element* e = es().top;
  const int to = parst_of(target);
  if (is_error(e)) {
    e->kind = kComputedElement;
    e->type = target;
    return;
  }
  if (to == kVoid) {
    if (parst_of(e->type) == kVoid) return;
    Element* r = push_element(kComputedElement, target);
    push_operator(kConvertOp, e, nullptr, r);
    return;
  }
  if (e->type == target) return;
  if (is_constant(e)) {
    convert_constant(e, target);
    return;
  }
  const int from = parst_of(e->type);
  if ((is_pointer_parst(from) || from == kArray || from == kFunction) && is_pointer_parst(to)) {
    const int source_parst = is_pointer_parst(from) ? from : parst_of(arr_to_ptr_M16(e));
    if (parst_size(source_parst) != parst_size(to)) {
      expression_error(127);
      return;
    }
    if (e->kind == kAddressElement || source_parst == to) {
      e->type = target;
      return;
    }
  }
  Element* r = push_element(kComputedElement, target);
  push_operator(kConvertOp, e, nullptr, r);
}

}  // namespace

int unary_expr() {
  switch (token()) {
    case kTokStar: return indirection();
    case kTokAmpersand: return address_of();
    case kTokPlus: {
      advance();
      if (nested(cast_expr) != 0) return 1;
      return type_required_M16(es().top->type, 2);
    }
    case kTokMinus: return unary_oper(kNegateOp, 2);
    case kTokTilde: return unary_oper(kComplementOp, 0);
    case kTokBang: return unary_oper(kNotOp, 3);
    case kTokIncrement: return incdec_prefix(kPreIncOp);
    case kTokDecrement: return incdec_prefix(kPreDecOp);
    case kTokSizeof: return sizeof_expr(false);
    case kTokArgt: return sizeof_expr(true);
    default: return postfix_expr();
  }
}

int cast_expr() {
  if (token() != kTokOpenParen) return unary_expr();
  advance();
  if (!starts_type_name()) {
    backup_scan_M07(token(), kTokOpenParen);
    return unary_expr();
  }
  Type* target = type_name_M12();
  if (token() != kTokCloseParen) return expression_error(48);
  advance();
  if (parst_of(target) == kErrorType) return 1;
  if (parst_of(target) != kVoid && type_required_M16(target, 3) != 0) return 1;
  if (nested(cast_expr) != 0) return 1;
  const int from = unqualified_type(es().top->type)->kind;
  if (parst_of(target) != kVoid && from != kArray && from != kFunction && type_required_M16(es().top->type, 3) != 0)
    return 1;
  apply_cast(target);
  return 0;
}

namespace {

// ---- binary operators ----

int multiplicative_expr() {
  if (cast_expr() != 0) return 1;
  for (;;) {
    const int t = token();
    const int op = t == kTokStar ? kMulOp : t == kTokSlash ? kDivOp : t == kTokPercent ? kRemOp : -1;
    if (op < 0) return 0;
    Element* left = es().top;
    const int requirement = op == kRemOp ? 0 : 2;
    if (type_required_M16(left->type, requirement) != 0) return 1;
    advance();
    Operator* anchor = es().last;
    if (cast_expr() != 0) return 1;
    Element* right = es().top;
    if (op != kMulOp && is_constant(right) && !is_error(right) && is_zero_constant(right)) return expression_error(95);
    if (arithm_oper_M18(left, op, requirement, anchor, 1) != 0) return 1;
  }
}

// Pointer plus or minus an integer, and the difference of two pointers.
int pointer_additive(Element* left, int op, Operator* anchor) {
  Element* right = es().top;
  const bool left_pointer = is_pointer_like(left->type, 3) && parst_of(left->type) != kErrorType;
  const bool right_pointer = is_pointer_like(right->type, 3) && parst_of(right->type) != kErrorType;
  if (left_pointer && right_pointer) {
    if (op == kAddOp) return expression_error(135);
    if (pointer_compat(left, right, true, false) == nullptr) return 1;
    Type* pointer = unqualified_type(left->type)->kind == kArray ? arr_to_ptr_M16(left) : left->type;
    const std::uint32_t size = type_size(get_indirection_M16(pointer));
    left_first(left, right, anchor);
    Element* r = push_element(kComputedElement, simple_type(cfe().index_type));
    r->value = parst_of(pointer);
    push_operator(kSubOp, left, right, r);
    int k = 0;
    if (size > 1) {
      push_constant(simple_type(size < 256 ? kChar : kShort), static_cast<std::int32_t>(size));
      if (is_power_of_two(size, k)) {
        es().top->value = k;
        es().top->type = simple_type(kUChar);
        return arithm_oper_M18(r, kShrOp, 0, es().last, 1);
      }
      return arithm_oper_M18(r, kDivOp, 0, es().last, 1);
    }
    return 0;
  }
  if (right_pointer) {
    if (op == kSubOp) return expression_error(138);
    std::swap(left, right);
  }
  if (!left_pointer && !right_pointer) return 0;
  if (!is_pointer_like(left->type, 1)) return pointer_use_error(left->type);
  if (type_required_M16(right->type, 0) != 0) return 1;
  Type* pointer = unqualified_type(left->type)->kind == kArray ? arr_to_ptr_M16(left) : left->type;
  const std::uint32_t size = type_size(get_indirection_M16(pointer));
  if (is_constant(right)) {
    std::int64_t offset = normalized_value(right->value, parst_of(right->type)) * size;
    if (op == kSubOp) offset = -offset;
    if (left->kind == kAddressElement && left->am != nullptr) {
      Am* copy = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
      *copy = *left->am;
      move_offset(copy, offset);
      Element* r = push_element(kAddressElement, pointer);
      r->am = copy;
      return 0;
    }
    if (is_constant(left)) {
      push_constant(pointer, static_cast<std::int32_t>(left->value + offset));
      return 0;
    }
    if (offset == 0) {
      Element* r = push_element(kComputedElement, pointer);
      push_operator(kCopyOp, left, nullptr, r);
      return 0;
    }
    Element* index = push_constant(simple_type(cfe().index_type), static_cast<std::int32_t>(offset));
    Element* r = push_element(kComputedElement, pointer);
    r->value = 1;
    push_operator(kAddOp, left, index, r);
    return 0;
  }
  Element* index = right;
  if (size != 1) {
    push_constant(simple_type(size < 256 ? kChar : size < 65536 ? kShort : kLong), static_cast<std::int32_t>(size));
    if (arithm_oper_M18(index, kMulOp, 0, es().last, 1) != 0) return 1;
    index = es().top;
  }
  // p + i loads the index first (-191); p - i needs p below i.
  if (op == kSubOp) left_first(left, index, anchor);
  Element* r = push_element(kComputedElement, pointer);
  r->value = op == kAddOp && is_leaf(left) ? 0 : 1;
  push_operator(op, left, index, r);
  return 0;
}

// The integral constant terms of a chain after a non-constant integral
// term are gathered into one constant part, applied once at the end:
// a + 1 + b + 2 is a + b + 3. The part keeps the sign of its first
// constant. Only constants at least as wide as the running value, all of
// one width, are gathered, so that the sum wraps as the chain would.
struct ConstantPart {
  Element* value = nullptr;
  int sign = kAddOp;
};

int apply_constant_part(ConstantPart& part) {
  if (part.value == nullptr) return 0;
  Element* left = es().top;
  element_to_top(part.value);
  part.value = nullptr;
  return arithm_oper_M18(left, part.sign, 2, es().last, 1);
}

bool gathers(const ConstantPart& part, const Element* left, const Element* right) {
  if (is_constant(left) || !is_integral_parst(parst_of(left->type)) || !is_integral_constant(right)) return false;
  const int width = parst_size(parst_of(right->type));
  if (width < parst_size(parst_of(left->type))) return false;
  return part.value == nullptr || width == parst_size(parst_of(part.value->type));
}

int additive_expr() {
  if (multiplicative_expr() != 0) return 1;
  ConstantPart part;
  for (;;) {
    const int t = token();
    const int op = t == kTokPlus ? kAddOp : t == kTokMinus ? kSubOp : -1;
    if (op < 0) return apply_constant_part(part);
    Element* left = es().top;
    advance();
    Operator* anchor = es().last;
    if (multiplicative_expr() != 0) return 1;
    Element* right = es().top;
    if (is_error(left) || is_error(right)) {
      part.value = nullptr;
      error_result();
      continue;
    }
    if (gathers(part, left, right)) {
      if (part.value == nullptr) {
        part.value = right;
        part.sign = op;
      } else {
        fold(part.value, right, op == part.sign ? kAddOp : kSubOp, 1);
        part.value = right;
      }
      element_to_top(left);
      continue;
    }
    const bool keeps_part = part.value != nullptr && is_integral_parst(parst_of(right->type)) &&
                            !is_constant(right) &&
                            parst_size(parst_of(right->type)) <= parst_size(parst_of(part.value->type));
    if (part.value != nullptr && !keeps_part) {
      // The constants so far join the left operand, ahead of this term's
      // code, so that the values stay in stack order.
      Operator* right_code_end = es().last;
      element_to_top(left);
      if (apply_constant_part(part) != 0) return 1;
      move_operators(right_code_end, anchor);
      left = es().top;
      element_to_top(right);
    }

    const bool pointers = is_pointer_parst(parst_of(left->type)) || is_pointer_parst(parst_of(right->type)) ||
                          unqualified_type(left->type)->kind == kArray ||
                          unqualified_type(right->type)->kind == kArray ||
                          unqualified_type(left->type)->kind == kFunction ||
                          unqualified_type(right->type)->kind == kFunction;
    if (pointers) {
      if (pointer_additive(left, op, anchor) != 0) return 1;
      continue;
    }
    if (type_required_M16(left->type, 2) != 0) return 1;
    if (arithm_oper_M18(left, op, 2, anchor, 1) != 0) return 1;
  }
}

int shift_expr() {
  if (additive_expr() != 0) return 1;
  for (;;) {
    const int t = token();
    const int op = t == kTokShiftLeft ? kShlOp : t == kTokShiftRight ? kShrOp : -1;
    if (op < 0) return 0;
    Element* left = es().top;
    if (type_required_M16(left->type, 0) != 0) return 1;
    advance();
    Operator* anchor = es().last;
    if (additive_expr() != 0) return 1;
    Element* right = es().top;
    if (is_integral_constant(right)) {
      const std::int64_t count = normalized_value(right->value, parst_of(right->type));
      right->value = static_cast<std::int32_t>(count < 0 ? 0 : count > 32 ? 32 : count);
      right->type = simple_type(kUChar);
    }
    if (arithm_oper_M18(left, op, 0, anchor, 1) != 0) return 1;
  }
}

// The comparison of two pointer operands, or of a pointer (left) and a
// null constant (right); the operands may have been swapped, so the
// result of a fold goes to the top of the stack.
int pointer_comparison(Element* left, Element* right, int op, Operator* anchor) {
  if (is_constant(left) && is_constant(right)) {
    Element* result = es().top;
    result->value = fold_integers(op, static_cast<std::uint32_t>(left->value), static_cast<std::uint32_t>(right->value),
                                  kULong, kULong);
    result->type = truth_type();
    return 0;
  }
  if (is_integral_constant(right) && normalized_value(right->value, parst_of(right->type)) == 0 &&
      (op == kEqualOp || op == kNotEqualOp)) {
    Element* r = push_element(kComputedElement, truth_type());
    r->value = kDefaultPointer;
    push_operator(op == kEqualOp ? kNotOp : kTestOp, left, nullptr, r);
    return 0;
  }
  left_first(left, right, anchor);
  Element* r = push_element(kComputedElement, truth_type());
  r->value = kDefaultPointer;
  push_operator(op, left, right, r);
  return 0;
}

// The operand level is a template argument, so that the levels inline.
template <int (*operand)(), bool equality>
int comparison_level() {
  if (operand() != 0) return 1;
  for (;;) {
    const int t = token();
    int op = -1;
    if (equality) op = t == kTokEqual ? kEqualOp : t == kTokNotEqual ? kNotEqualOp : -1;
    else
      op = t == kTokLess ? kLessOp : t == kTokGreater ? kGreaterOp : t == kTokLessEqual ? kLessEqualOp
           : t == kTokGreaterEqual ? kGreaterEqualOp : -1;
    if (op < 0) return 0;
    Element* left = es().top;
    advance();
    Operator* anchor = es().last;
    if (operand() != 0) return 1;
    Element* right = es().top;
    if (is_error(left) || is_error(right)) {
      error_result();
      continue;
    }
    const bool lp = is_pointer_like(left->type, 2);
    const bool rp = is_pointer_like(right->type, 2);
    if (lp || rp) {
      Element* other = lp ? right : left;
      if (!(lp && rp) && !(equality && is_integral_constant(other) &&
                           normalized_value(other->value, parst_of(other->type)) == 0))
        return expression_error(129);
      if (!lp) {
        std::swap(left, right);
        op = mirrored(op);
      }
      Type* common = nullptr;
      if (lp && rp && (common = pointer_compat(left, right, true, false)) == nullptr) return 1;
      // A function operand is its address, in the pointer type the
      // comparison takes (its own code pointer beside a null constant).
      for (Element* e : {left, right})
        if (unqualified_type(e->type)->kind == kFunction) e->type = common != nullptr ? common : arr_to_ptr_M16(e);
      if (pointer_comparison(left, right, op, anchor) != 0) return 1;
      continue;
    }
    if (type_required_M16(left->type, 2) != 0) return 1;
    if (arithm_oper_M18(left, op, 2, anchor, 0) != 0) return 1;
  }
}

int relational_expr() { return comparison_level<shift_expr, false>(); }
int equality_expr() { return comparison_level<relational_expr, true>(); }

template <int (*operand)(), int token_code, int op>
int bitwise_level() {
  if (operand() != 0) return 1;
  while (token() == token_code) {
    Element* left = es().top;
    if (type_required_M16(left->type, 0) != 0) return 1;
    advance();
    if (operand() != 0) return 1;
    if (arithm_oper_M18(left, op, 0, es().last, 1) != 0) return 1;
  }
  return 0;
}

int and_expr() { return bitwise_level<equality_expr, kTokAmpersand, kAndOp>(); }
int exclusive_or_expr() { return bitwise_level<and_expr, kTokCaret, kXorOp>(); }
int inclusive_or_expr() { return bitwise_level<exclusive_or_expr, kTokBar, kOrOp>(); }

// ---- logical and conditional operators ----

Am* new_label(int kind) {
  auto* am = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
  std::memset(static_cast<void*>(am), 0, sizeof(Am));
  am->scope_level = -2;
  am->type_word = kind;
  am->label_number = ++es().next_label;
  am->type = simple_type(kErrorType);
  return am;
}

}  // namespace

Element* label_element(Am* label) {
  Element* e = push_element(kAddressElement, simple_type(kVoid));
  e->am = label;
  return e;
}

// Makes the top a value and jumps on it to the label.
void condition_jump(int jump, Am* label) {
  Element* value = es().top;
  if (last_producer(value) == nullptr) {
    Element* copy = push_element(kComputedElement, value->type);
    push_operator(kCopyOp, value, nullptr, copy);
    value = copy;
  }
  push_operator(jump, value, nullptr, label_element(label));
}

namespace {

// The 0/1 value of a logical expression whose jumps go to its labels: the
// value of falling through, a jump over the other value, the labels.
void materialize(Am* jump_target, std::int32_t through_value, std::int32_t target_value) {
  Am* end = new_label(19);
  Element* result = push_element(kComputedElement, truth_type());
  Element* first = push_constant(truth_type(), through_value);
  push_operator(kCopyOp, first, nullptr, result);
  push_operator(kJumpOp, nullptr, nullptr, label_element(end));
  push_operator(kDropOp, result, nullptr, nullptr);
  push_operator(kLabelOp, label_element(jump_target), nullptr, nullptr);
  Element* second = push_constant(truth_type(), target_value);
  push_operator(kCopyOp, second, nullptr, result);
  push_operator(kLabelOp, label_element(end), nullptr, nullptr);
  Element* join = push_element(kComputedElement, truth_type());
  push_operator(kCopyOp, result, nullptr, join);
}

// a && b (and_chain set) or a || b: constants fold in a constant context.
template <int (*operand)(), int token_code, bool and_chain>
int logical_level() {
  if (operand() != 0) return 1;
  if (token() != token_code) return 0;
  ExpressionState& s = es();
  Am* label = nullptr;
  bool decided = false;  // a constant operand decided the value
  bool all_constant = true;
  const int jump = and_chain ? kJumpZeroOp : kJumpNonZeroOp;
  for (;;) {
    Element* value = s.top;
    if (type_required_M16(value->type, 3) != 0) return 1;
    if (is_error(value)) {
      all_constant = false;
    } else if (is_constant(value) && s.constant_context) {
      if (is_zero_constant(value) == and_chain) decided = true;
    } else {
      all_constant = false;
      if (label == nullptr) label = new_label(and_chain ? 15 : 18);
      condition_jump(jump, label);
    }
    if (token() != token_code) break;
    advance();
    if (operand() != 0) return 1;
  }
  if (all_constant) {
    push_constant(truth_type(), and_chain ? (decided ? 0 : 1) : (decided ? 1 : 0));
    return 0;
  }
  if (decided && s.constant_context) {
    // The value is known, but the other operands still make it no constant.
    push_element(kComputedElement, truth_type());
    return 0;
  }
  materialize(label, and_chain ? 1 : 0, and_chain ? 0 : 1);
  return 0;
}

int logical_and_expr() { return logical_level<inclusive_or_expr, kTokAndAnd, true>(); }
int logical_or_expr() { return logical_level<logical_and_expr, kTokOrOr, false>(); }

}  // namespace

int conditional_expr() {
  if (logical_or_expr() != 0) return 1;
  if (token() != kTokQuestion) return 0;
  ExpressionState& s = es();
  // The back end rebuilds at most 40 open ?: at a time.
  if (++s.conditional_nesting > kMaxConditionalNesting) {
    run().cfe.msg_text = "?: nesting deeper than 40";
    report_error_M00(105);
    fatal_abort_M00();
  }
  Element* condition = s.top;
  if (type_required_M16(condition->type, 3) != 0) return 1;
  advance();
  const bool constant = is_constant(condition) && !is_error(condition);
  const bool chosen_true = constant && !is_zero_constant(condition);
  Operator* before_true = s.last;
  Am* false_label = nullptr;
  if (!constant) {
    false_label = new_label(21);
    condition_jump(kJumpZeroOp, false_label);
    before_true = s.last;
  }
  if (expression(0, 0) != 0) return 1;
  Element* true_arm = s.top;
  Operator* after_true = s.last;
  if (token() != kTokColon) return expression_error(46);
  advance();
  if (conditional_expr() != 0) return 1;
  Element* false_arm = s.top;
  --s.conditional_nesting;
  if (is_error(true_arm) || is_error(false_arm)) {
    error_result();
    return 0;
  }
  const int tp = parst_of(true_arm->type);
  const int fp = parst_of(false_arm->type);
  Type* type = true_arm->type;
  if (is_arithmetic_parst(tp) && is_arithmetic_parst(fp)) {
    // Small constant arms take the smallest type that holds them, so that
    // c = x ? 1 : 2 is made in char.
    for (bool changed = true; changed;) {
      changed = false;
      for (Element* arm : {true_arm, false_arm}) {
        if (!is_integral_constant(arm)) continue;
        const Element* other = arm == true_arm ? false_arm : true_arm;
        const int p = parst_of(arm->type);
        const std::int64_t v = normalized_value(arm->value, p);
        const bool other_char = parst_of(other->type) == kChar;
        int to = p;
        if ((p == kInt || p == kShort) && v >= 0 && v <= 255) to = kUChar;
        else if ((p == kInt || p == kShort || p == kUChar) && v >= -128 && v <= 127 && other_char) to = kChar;
        if (to != p) {
          convert_constant(arm, simple_type(to));
          changed = true;
        }
      }
    }
    int result = kInt;
    balance_types(result, parst_of(true_arm->type), parst_of(false_arm->type), 0);
    type = simple_type(result);
  } else if (tp == kVoid || fp == kVoid) {
    if (tp != fp) return expression_error(129);
  } else if (is_pointer_like(true_arm->type, 2) || is_pointer_like(false_arm->type, 2)) {
    const bool tp_pointer = is_pointer_like(true_arm->type, 2);
    const bool fp_pointer = is_pointer_like(false_arm->type, 2);
    if (!tp_pointer && !(is_integral_constant(true_arm) && normalized_value(true_arm->value, tp) == 0))
      return expression_error(129);
    if (!fp_pointer && !(is_integral_constant(false_arm) && normalized_value(false_arm->value, fp) == 0))
      return expression_error(129);
    type = tp_pointer ? true_arm->type : false_arm->type;
    const int kind = unqualified_type(type)->kind;
    if (kind == kArray || kind == kFunction) type = arr_to_ptr_M16(tp_pointer ? true_arm : false_arm);
    // A function arm is its address, in the result's pointer kind (in the
    // banked model a 24-bit pointer with the function's bank), as an
    // assignment takes it.
    for (Element* arm : {true_arm, false_arm})
      if (unqualified_type(arm->type)->kind == kFunction) arm->type = type;
  } else if (unqualified_type(true_arm->type) != unqualified_type(false_arm->type)) {
    return expression_error(tp == kStruct || tp == kUnion ? 134 : 129);
  }
  if (constant) {
    // Only the chosen arm stays.
    Element* arm = chosen_true ? true_arm : false_arm;
    if (chosen_true) cut_operators(after_true);
    else if (after_true != before_true) {
      // The true arm's code is dropped: it moves behind the false arm's
      // code and is cut off there.
      Operator* false_last = s.last;
      if (false_last == after_true) {
        cut_operators(before_true);
      } else {
        move_operators(after_true, before_true);
        cut_operators(false_last);
      }
    }
    if (is_constant(arm)) {
      // The arm keeps its own type until converted: an integer arm of a
      // floating result has no floating image yet.
      Element* e = push_constant(arm->type, arm->value);
      e->real = arm->real;
      if (is_arithmetic_parst(parst_of(type))) convert_constant(e, type);
      e->type = type;
    } else {
      Element* r = push_element(kComputedElement, type);
      push_operator(is_arithmetic_parst(parst_of(type)) ? kConvertOp : kCopyOp, arm, nullptr, r);
    }
    return 0;
  }
  // The arms join in one result: the true arm jumps over the false one.
  // Each arm is converted to the result type.
  const bool converts = is_arithmetic_parst(parst_of(type)) || is_pointer_parst(parst_of(type));
  auto arm_op = [&](Element* arm) {
    if (is_constant(arm)) {
      if (is_arithmetic_parst(parst_of(type))) convert_constant(arm, type);
      else arm->type = type;
      return kCopyOp;
    }
    return converts ? kConvertOp : kCopyOp;
  };
  Am* join = new_label(22);
  Element* result = push_element(kComputedElement, type);
  Operator* false_code_end = s.last;
  push_operator(arm_op(true_arm), true_arm, nullptr, result);
  push_operator(kJumpOp, nullptr, nullptr, label_element(join));
  push_operator(kDropOp, result, nullptr, nullptr);
  push_operator(kLabelOp, label_element(false_label), nullptr, nullptr);
  // true arm code, its copy, jump, drop, false label, then the false arm.
  move_operators(false_code_end, after_true);
  push_operator(arm_op(false_arm), false_arm, nullptr, result);
  push_operator(kLabelOp, label_element(join), nullptr, nullptr);
  Element* joined = push_element(kComputedElement, type);
  push_operator(kCopyOp, result, nullptr, joined);
  return 0;
}

// ---- assignment ----

namespace {

// A constant value of an arithmetic compound assignment that the target's
// type cannot hold: an integer out of the target's range, or a floating
// value for an integer target.
bool constant_changes_in(const Element* value, int target_parst) {
  if (!is_constant(value) || is_float_parst(target_parst)) return false;
  const int from = parst_of(value->type);
  if (is_float_parst(from)) return is_integral_parst(target_parst);
  if (!is_integral_parst(from) || !is_integral_parst(target_parst)) return false;
  const std::int64_t v = normalized_value(value->value, from);
  // By width and sign: int and unsigned int are the short or long types
  // of their size.
  const int size = parst_size(target_parst);
  if (size >= 4) return false;
  const int bits = size * 8;
  if (is_unsigned_parst(target_parst)) return v < 0 || v > (std::int64_t{1} << bits) - 1;
  return v < -(std::int64_t{1} << (bits - 1)) || v > (std::int64_t{1} << (bits - 1)) - 1;
}

// The type in which C takes a bit-field's quotient or remainder by the
// value when the field's own routines would take it otherwise, else 0.
// The field is read in its storage type, widened to int when narrower.
// Two bytes of one type divide alike in either; so does a constant that
// the storage type holds, where the common type has its signedness.
int field_division_parst(const Element* value, int storage) {
  const int v = parst_of(value->type);
  if (!is_integral_parst(storage) || !is_integral_parst(v)) return 0;
  if (parst_size(storage) == 1 && v == storage) return 0;
  const int int_parst = parst_of(simple_type(kInt));
  auto promoted = [&](int p) { return parst_size(p) < parst_size(int_parst) ? int_parst : p; };
  int common = 0;
  balance_types(common, promoted(storage), promoted(v), 0);
  if (common == storage || !is_integral_parst(common)) return 0;
  if (is_constant(value) && is_unsigned_parst(common) == is_unsigned_parst(storage) &&
      !constant_changes_in(value, storage))
    return 0;
  return common;
}

}  // namespace

int assignment_expr() {
  Operator* start = es().last;
  if (conditional_expr() != 0) return 1;
  const int t = token();
  if (t < kTokFirstAssignment || t > kTokLastAssignment) return 0;
  Element* target = es().top;
  if (is_error(target)) {
    advance();
    if (nested(assignment_expr) != 0) return 1;
    return 0;
  }
  if (!modifiable_lvalue(target)) return expression_error(122);
  constexpr int kOps[] = {kAssignOp, 35, 36, 32, 33, 34, 38, 37, 39, 40, 41};
  int op = kOps[t - kTokFirstAssignment];
  advance();
  Operator* before_value = es().last;
  if (nested(assignment_expr) != 0) return 1;
  Element* value = es().top;
  if (is_error(value)) return 0;
  Type* target_type = target->type;
  const int tp = parst_of(target_type);
  int value_parst = 0;  // of an arithmetic compound assignment's value
  int field_common = 0;  // a bit-field's quotient or remainder taken in this type
  if (op == kAssignOp) {
    if (comp_test_M20(value, target_type, 2) != 0) return expression_error(130);
    value = es().top;
  } else {
    const int requirement = op == 35 || op == 36 ? 3 : op == 32 || op == 33 ? 2 : 0;
    if (type_required_M16(target_type, requirement) != 0) return 1;
    if ((op == 35 || op == 36) && is_pointer_parst(tp)) {
      if (!is_pointer_like(target_type, 1)) return pointer_use_error(target_type);
      if (type_required_M16(value->type, 0) != 0) return 1;
      // The step is the element size times the value, in the index type.
      const std::uint32_t size = type_size(get_indirection_M16(target_type));
      Type* index_type = simple_type(cfe().index_type);
      if (is_constant(value)) {
        value->value = static_cast<std::int32_t>(normalized_value(value->value, parst_of(value->type)) * size);
        value->type = index_type;
      } else if (size != 1) {
        push_constant(simple_type(size < 256 ? kChar : size < 65536 ? kShort : kLong), static_cast<std::int32_t>(size));
        if (arithm_oper_M18(value, kMulOp, 0, es().last, 1) != 0) return 1;
        value = es().top;
      }
    } else {
      if (type_required_M16(value->type, requirement == 3 ? 2 : requirement) != 0) return 1;
      if ((op == 37 || op == 38) && is_constant(value)) {
        value->type = simple_type(kUChar);
      } else {
        if (op >= 32 && op <= 36 && (cfe().feature_bits & 0x1) != 0) value_parst = parst_of(value->type);
        // A quotient or remainder of an integer variable by a computed
        // integer is taken in the two operands' common type: the value keeps
        // its own type, and the tree builder converts what the operation
        // needs. A constant does so only where that type is unsigned and the
        // variable's signed (int %= 16u): elsewhere the constant in the
        // variable's type gives the same value.
        const bool unsigned_constant = is_constant(value) && !is_unsigned_parst(tp) &&
                                       is_unsigned_parst(value_parst) &&
                                       parst_size(value_parst) >= std::max(2, parst_size(tp));
        const bool field_target = is_bit_field_element(es().last, target);
        const bool own_type = (op == 33 || op == 34) && value_parst != 0 && is_integral_parst(tp) &&
                              is_integral_parst(value_parst) && (!is_constant(value) || unsigned_constant) &&
                              !field_target;
        if ((op == 33 || op == 34) && field_target) field_common = field_division_parst(value, tp);
        // A bit-field changed by a floating value is computed in that type.
        if (field_target && op != 34 && is_float_parst(parst_of(value->type)) && is_integral_parst(tp))
          field_common = parst_of(value->type);
        if (field_common != 0) {
          // The field is read, divided in the common type and stored back
          // converted; the value goes there in that type.
          if (parst_of(value->type) != field_common) {
            Element* converted = push_element(kComputedElement, simple_type(field_common));
            push_operator(kConvertOp, value, nullptr, converted);
          }
        } else if (own_type) {
          // converted by the tree builder
        } else if (op >= 32 && op <= 36 && constant_changes_in(value, tp)) {
          // The operation is done in the value's own type: the back end
          // sees the conversion of the constant and folds what it can.
          Element* converted = push_element(kComputedElement, target_type);
          push_operator(kConvertOp, value, nullptr, converted);
        } else {
          assign_convert(value, target_type);
        }
        value = es().top;
        int k = 0;
        if (field_common == 0 && is_constant(value) && is_integral_parst(tp)) {
          const std::int64_t v = normalized_value(value->value, tp);
          if (op == 32 && is_power_of_two(v, k)) op = 37, value->value = k, value->type = simple_type(kUChar);
          else if (op == 33 && is_unsigned_parst(tp) && is_power_of_two(v, k))
            op = 38, value->value = k, value->type = simple_type(kUChar);
          else if (op == 34 && is_unsigned_parst(tp) && is_power_of_two(v, k)) op = 39, value->value = static_cast<std::int32_t>(v - 1);
        }
      }
    }
  }
  // The value is evaluated before the target's own code; a leaf value is
  // copied so that it is on the stack below a computed target's address.
  if (target->kind == kIndirectElement) {
    if (value->kind < kComputedElement || (value->kind == kLabelObjectElement)) {
      Element* copy = push_element(kComputedElement, value->type);
      push_operator(kCopyOp, value, nullptr, copy);
      value = copy;
    }
    move_operators(before_value, start);
  }
  Element* result = push_element(kComputedElement, unqualified_type(target_type));
  push_operator(op, value, target, result)->extra = field_common != 0 ? kFieldCommonType | field_common : value_parst;
  return 0;
}

}  // namespace compiler
