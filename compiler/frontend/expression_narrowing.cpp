// The narrowing pass over a finished expression: a computed value that
// its consumer uses in a narrower integral type is computed in that type
// when its producer's low bits depend only on the low bits of its
// operands (add, subtract, multiply, the bitwise operators, negation,
// complement, shift left, copies; and the quotient of two signed chars),
// and the narrowing travels down the chain of producers.
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

Type* index_type() { return simple_type(run().cfe.index_type); }

bool pointer_typed(const Element* e) {
  return e != nullptr && (is_pointer_parst(parst_of(e->type)) || unqualified_type(e->type)->kind == kArray);
}

Operator* producer_of(Operator* consumer, const Element* operand) {
  for (Operator* o = consumer->prev; o != nullptr && o != es().anchor; o = o->prev)
    if (o->result == operand) return o;
  report_internal_error_M00("integral_adjust - M19", "search_oper fail", consumer->op, 0);
}

// The arms of ?: and of a logical value produce one element; it keeps the
// type both arms leave on the stack.
bool has_other_producer(const Operator* producer, const Element* operand) {
  for (const Operator* o = producer->prev; o != nullptr && o != es().anchor; o = o->prev)
    if (o->result == operand) return true;
  return false;
}

void narrow(Operator* consumer, Element* operand, Type* type) {
  if (operand == nullptr || type == nullptr || operand->kind != kComputedElement) return;
  const int target = parst_of(type);
  const int now = parst_of(operand->type);
  if (!is_integral_parst(target) || !is_integral_parst(now) || parst_size(now) <= parst_size(target)) return;
  Operator* producer = producer_of(consumer, operand);
  if (has_other_producer(producer, operand)) return;
  Element* right = producer->right;
  switch (producer->op) {
    case kAddOp: case kXorOp: case kOrOp:
      if (pointer_typed(producer->left) || pointer_typed(right)) return;
      if (right != nullptr && is_constant(right)) {
        right->type = type;
        if (normalized_value(right->value, target) == 0) {
          producer->op = kConvertOp;
          producer->right = nullptr;
        }
      }
      break;
    case kNegateOp: case kComplementOp: case kShlOp: break;
    case kMulOp: case kAndOp: case kSubOp:
      if (pointer_typed(producer->left) || pointer_typed(right)) return;
      if (right != nullptr && is_constant(right)) right->type = type;
      break;
    case kDivOp:
      // A quotient of two signed chars is the byte division's quotient in
      // its low byte, -128 / -1 included.
      if (parst_size(target) != 1 || parst_of(producer->left->type) != kChar || right == nullptr ||
          parst_of(right->type) != kChar)
        return;
      operand->type = simple_type(kChar);
      return;
    case kCopyOp:
      if (is_constant(producer->left)) return;
      producer->op = kConvertOp;
      break;
    default: return;
  }
  if (producer->left != nullptr && is_constant(producer->left)) producer->left->type = type;
  operand->type = type;
}

}  // namespace

bool is_bit_field_element(const Operator* from, const Element* e) {
  for (const Operator* p = from; p != nullptr && p != es().anchor; p = p->prev) {
    if (p->result != e) continue;
    if ((p->op != kMemberOp && p->op != kPointerMemberOp) || p->right == nullptr || p->right->kind != kOffsetElement)
      return false;
    const Type* t = unqualified_type(p->right->type);
    return t != nullptr && t->kind == kBitField;
  }
  return false;
}

bool divides_in_own_type(const Operator* o) {
  if (o->left == nullptr || o->result == nullptr) return false;
  // A bit-field changed by a floating value: the operation is taken in
  // that type, where the value already is.
  if ((o->op == 32 || o->op == 35 || o->op == 36) && is_bit_field_element(o->prev, o->right))
    return (o->extra & kFieldCommonType) != 0;
  if (o->op != 33 && o->op != 34) return false;
  // A bit-field's routines divide in the field's type: its value is
  // converted there, as the assignment converts it, unless the division
  // is taken in the common type, where the value already is.
  if (is_bit_field_element(o->prev, o->right)) return (o->extra & kFieldCommonType) != 0;
  const int value = parst_of(o->left->type);
  const int result = parst_of(o->result->type);
  return is_integral_parst(value) && is_integral_parst(result) && value != result;
}

void integral_adjust() {
  ExpressionState& s = es();
  for (Operator* o = s.last; o != nullptr && o != s.anchor; o = o->prev) {
    Type* result = o->result != nullptr ? o->result->type : nullptr;
    switch (o->op) {
      case kConvertOp:
        if (is_integral_parst(parst_of(o->left->type)) && o->prev != nullptr && o->prev->op != kLabelOp)
          narrow(o, o->left, result);
        break;
      case kNegateOp: case kComplementOp: case kAssignOp: case 32: case 33: case 34: case 39: case 40: case 41:
      case kArgumentOp: case kReturnOp:
        if (!divides_in_own_type(o)) narrow(o, o->left, result);
        break;
      case kMulOp: case kDivOp: case kRemOp: case kAndOp: case kXorOp: case kOrOp:
        narrow(o, o->left, result);
        narrow(o, o->right, result);
        break;
      case kAddOp: case kSubOp: case kIndexOp:
        if (o->op != kIndexOp && !pointer_typed(o->result)) {
          if (o->op == kSubOp && pointer_typed(o->left) && pointer_typed(o->right)) break;
          narrow(o, o->left, result);
          narrow(o, o->right, result);
        } else {
          narrow(o, o->right, index_type());
        }
        break;
      case kShlOp:
        narrow(o, o->right, simple_type(kUChar));
        narrow(o, o->left, result);
        break;
      case kShrOp: narrow(o, o->right, simple_type(kUChar)); break;
      case 37: case 38: narrow(o, o->left, simple_type(kUChar)); break;
      case 35: case 36:
        narrow(o, o->left, pointer_typed(o->right) ? index_type() : result);
        break;
      default: break;
    }
  }
}

}  // namespace compiler
