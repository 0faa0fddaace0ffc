// The operators: usual conversions, arithmetic through the typed values of
// the left operand, comparisons, casts, increments and assignment.
#include "simulator/debugger/macros/macro_hooks.h"
#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/debugger/expr/tokens.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/type_table.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

namespace {

// Ranks an operand for the usual conversions. A positive result is an index into kCodes in
// cast_to, and the higher rank wins. Zero marks an address kind, whatever type it carries. The
// negative results mark codes 15 and 255, which have no place in the ranking.
int get_cast_to(type_rec_M01* type, uint32_t operand_kind) {
  if (operand_kind == kOpAddress || operand_kind == kOpPointer || operand_kind == kOpLabel) return 0;
  const uint32_t k = enum_base_code(type);
  switch (k) {
    case 1: case 3: case 5: case 47: case 48: return 2;
    case 2: case 4: case 6: case 54: return 1;
    case 7: return 4;
    case 8: return 3;
    case 46: return 5;
    case 45: return 6;
    case 9: return 7;
    case 10: return 8;
    case 11: return 9;
    case 15: return -15;
    case 255: return -255;
    case 12: case 16: case 20: case 22: case 52: expr_error(115);
    default: break;
  }
  internal_error_M00("get_cast_to - M32", "No good object", static_cast<long>(k), 0);
  return 0;
}

// Picks the common type code for two operands. Ranks decide, not the codes themselves: codes 3 and
// 4 rank 2 and 1, so the result is kCodes[2], which is 5. If one operand is ranked and the other
// is an address or has a negative rank, error 115 is raised. A result of 15 tells
// usual_conversions_M32 to leave both operands as they are.
uint32_t cast_to(expr_operand_M32& left, expr_operand_M32& right) {
  // Indexed by the ranks of get_cast_to, so the two must be changed together. The lowest ranks
  // yield 6 and 5, which means that narrow codes such as 1 and 2 are widened even when both
  // operands have the same one.
  static constexpr uint32_t kCodes[] = {0, 6, 5, 8, 7, 46, 45, 9, 10, 11};
  const int r1 = get_cast_to(left.type, left.kind);
  const int r2 = get_cast_to(right.type, right.kind);
  if (r1 >= 0 || r2 >= 0) {
    // Two operands without an arithmetic type ("&p & p") are the user's
    // wrong types as much as one is, not a fault of the evaluator.
    if (r1 <= 0 || r2 <= 0) expr_error(115);
    return kCodes[r1 > r2 ? r1 : r2];
  }
  if (r1 != -15 && r2 != -15) {
    if (r1 != r2) expr_error(115);
    return 255;
  }
  return 15;
}

// Dereferences op.value, so the operand must already hold a value when this is used.
const debugger::SsAbstractType* vt(const expr_operand_M32& op) { return op.value->type; }

bool is_zero(const expr_operand_M32& op) { return vt(op)->IsZero(*op.value); }

// Turns the operand into a 0 or 1 of type 6, the result type of comparisons and logical tests. A
// new value is pushed instead of changing the old one, and the symbol is dropped because the
// result no longer stands for a named object.
void make_int_result(expr_operand_M32& op, bool truth) {
  op.value = push_int_value(6, truth ? 1 : 0);
  op.type = get_type_record(6);
  op.kind = kOpValue;
  op.lvalue = 0;
  op.symbol = nullptr;
}

// First pass over an operand of + - * / %. True means that it is arithmetic and has been read,
// ready for arithmetic(). False means that it may be the pointer side, which execute_add_mul then
// hands to is_it_integral_add_mul.
bool check_c_base_add_mul(expr_operand_M32& op) {
  switch (op.kind) {
    case kOpValue: return is_arithmetic_type_M32(op.type);
    case kOpVariable: case kOpMacroVar: case kOpMacroParam:
      if (!is_arithmetic_type_M32(op.type)) return false;
      read_in_const(op);
      return true;
    case kOpAddress: case kOpPointer:
      // Without lvalue the operand is an address itself and not an object at that address, so
      // there is nothing arithmetic to read.
      if (!op.lvalue) return false;
      if (!is_arithmetic_type_M32(op.type)) return false;
      read_in_const(op);
      return true;
    // is_it_integral_add_mul has no case for these two kinds, so they have to be read in this
    // first pass.
    case kOpAttr15: case kOpAttr14: read_in_const(op); return true;
    case kOpLabel: op.symbol = nullptr; return false;
    case kOpName: unknown_identifier_110(op);
    default: internal_error_M00("check_c_base_add_mul - M32", "Funny flag", op.kind, 0); return false;
  }
}

// True for an integral operand (read); false for the pointer side of
// pointer arithmetic, made ready.
bool is_it_integral_add_mul(expr_operand_M32& op) {
  switch (op.kind) {
    case kOpValue:
      if (is_integral_type_M32(op.type)) return true;
      expr_error(110);
    case kOpVariable: case kOpAddress: case kOpPointer: {
      if ((op.kind == kOpAddress || op.kind == kOpPointer) && !op.lvalue) return false;
      const uint8_t k = type_kind_M32(op.type);
      if (is_integral_type_M32(op.type)) {
        read_in_const(op);
        return true;
      }
      // On the pointer side, an operand of kind kOpPointer carries the type of the object pointed
      // at, not the pointer type. execute_add_mul depends on this when it asks get_size for the
      // element size.
      if (k == kTypePointer) {
        read_in_const(op);
        op.lvalue = 0;
        return false;
      }
      // An array is represented by its address. The decayed type is a pointer, and following its
      // link gives the element type, so that adding 1 moves by one element and not by the whole
      // array.
      if (k == kTypeArray) {
        read_in_addr_to(op);
        op.type = type_link_M32(decayed_array_type_M32(op.type));
        op.kind = kOpPointer;
        op.lvalue = 0;
        return false;
      }
      expr_error(115);
    }
    // A label has no element type of its own, so it gets type record 1, which execute_assign also
    // uses as its byte type. Offsets from a label therefore count in units of that type.
    case kOpLabel:
      op.kind = kOpAddress;
      op.type = get_type_record(1);
      op.lvalue = 1;
      return false;
    case kOpMacroVar: case kOpMacroParam:
      read_in_const(op);
      if (is_integral_type_M32(op.type) && op.kind == kOpValue) return true;
      if (op.kind != kOpPointer) expr_error(115);
      op.lvalue = 0;
      return false;
    case kOpName: unknown_identifier_110(op);
    default: internal_error_M00("is_it_integral_add_mul - M32", "Funny flag", op.kind, 0); return true;
  }
}

// Translates a token into the operation number that check_value_status_M32 receives. Tokens
// outside this group give -1.
int op_code_of(int token) {
  switch (token) {
    case tk_star: return 0;
    case tk_plus: return 2;
    case tk_minus: return 3;
    case tk_slash: return 9;
    case tk_percent: return 10;
    default: return -1;
  }
}

// Both operands must already be read. The work is done on a pushed copy, so the converted left
// value is not modified. The result type is the one that usual_conversions_M32 has put into
// left.type.
void arithmetic(expr_operand_M32& left, int token, expr_operand_M32& right) {
  usual_conversions_M32(left, right);
  SsValue* result = push_value_copy(*left.value);
  const debugger::SsAbstractType* t = result->type;
  switch (token) {
    case tk_star: t->MulAssign(*result, *right.value); break;
    case tk_plus: t->AddAssign(*result, *right.value); break;
    case tk_minus: t->SubAssign(*result, *right.value); break;
    case tk_slash:
    case tk_percent:
      // In an operand that is not being evaluated, the division and its zero test are both
      // skipped, so no error 117 arises there. The result is then just the converted left value,
      // which still has the right type.
      if (!eval_state().evaluate) break;
      if (is_zero(right)) expr_error(117);
      if (token == tk_percent) {
        // The code is taken after the usual conversions, so one operand of code 9, 10 or 11 is
        // enough to reject the remainder, even if the other is integral.
        const int code = debugger::type_code_of_value(*result);
        if (code == 9 || code == 10 || code == 11) expr_error(115);
        t->RemAssign(*result, *right.value);
      } else {
        t->DivAssign(*result, *right.value);
      }
      break;
    default: break;
  }
  left.value = result;
  left.kind = kOpValue;
  left.lvalue = 0;
  check_value_status_M32(*result, op_code_of(token));
}

}  // namespace

// Brings both operands to one common type in place. They must have been read before, since
// variables, names and macro operands are refused with error 110.
void usual_conversions_M32(expr_operand_M32& left, expr_operand_M32& right) {
  // Address kinds pass this test, but get_cast_to gives them rank 0 and cast_to then raises error
  // 115. They never reach cast_it, which would report 110.
  auto ok = [](uint32_t k) { return k == kOpValue || k == kOpAddress || k == kOpPointer || k == kOpLabel; };
  if (!ok(left.kind) || !ok(right.kind)) expr_error(110);
  const uint32_t code = cast_to(left, right);
  if (code == 15) return;
  cast_it(left, code);
  cast_it(right, code);
}

// Reads both operands and, if both are arithmetic values, converts them to their common type. The
// type of the chosen one thus depends on the other too: with code 6 chosen and code 10 on the
// other side, the chosen value becomes code 10. Other combinations keep the types they have after
// reading.
void balance_branches_M32(expr_operand_M32& chosen, expr_operand_M32& other) {
  read_in_const(chosen);
  read_in_const(other);
  const uint8_t k = type_kind_M32(chosen.type);
  if (chosen.kind == kOpValue && other.kind == kOpValue && is_arithmetic_type_M32(chosen.type) &&
      is_arithmetic_type_M32(other.type))
    usual_conversions_M32(chosen, other);
  (void)k;
}

// Converts an operand to the arithmetic type with the given code. The source may have more codes
// than the target, for example 14 or 15. The converted value is a new one, so other operands that
// share the old value pointer are unaffected.
void cast_it(expr_operand_M32& op, uint32_t code) {
  if (op.kind != kOpValue && op.kind != kOpLabel) expr_error(110);
  if ((code >= 1 && code <= 11) || (code >= 45 && code <= 48) || code == 54) {
    // The source code must be taken here, before op.type is replaced by the record of the target
    // type.
    const uint32_t source = enum_base_code(op.type);
    const bool accepted = (source >= 1 && source <= 11) || source == 15 || source == 16 ||
                          source == 22 || (source >= 45 && source <= 48) || source == 52 ||
                          source == 54 || source == 14;
    if (!accepted) {
      internal_error_M00("Cast_it - M32", "Wrong type", static_cast<long>(code), static_cast<long>(source));
      return;
    }
    SsValue* v = push_zero_value(code);
    v->type->CastAssign(*v, *op.value);
    op.value = v;
    check_value_status_M32(*v, 8);
    op.type = get_type_record(code);
    if (op.kind == kOpLabel) op.kind = kOpValue;
    return;
  }
  if (code == 16 || code == 20 || code == 22 || code == 52) expr_error(115);
  internal_error_M00("cast_it - M32", "wrong cast to type", static_cast<long>(code), 0);
}

// Handles + - * / % and the pointer forms of + and -. Two arithmetic operands go straight to
// arithmetic(). Otherwise a second pass sorts the operands into integral and pointer sides. The
// result replaces left, while right may be changed on the way.
void execute_add_mul(expr_operand_M32& left, int token, expr_operand_M32& right) {
  if (left.kind == kOpName) unknown_identifier_110(left);
  if (right.kind == kOpName) unknown_identifier_110(right);
  // Both calls are made before the test on purpose: each one also reads its operand, and a
  // short-circuit would leave the second one unread.
  const bool a = check_c_base_add_mul(left);
  const bool b = check_c_base_add_mul(right);
  if (a && b) {
    arithmetic(left, token, right);
    return;
  }
  if (token != tk_plus && token != tk_minus) expr_error(115);
  const bool li = is_it_integral_add_mul(left);
  const bool ri = is_it_integral_add_mul(right);
  if (li && ri) {
    arithmetic(left, token, right);
    return;
  }
  // After the swap the pointer is in left, as the code below expects. li and ri are not swapped
  // and still describe the operands in their original order.
  if (li && !ri) {
    std::swap(left, right);
  }
  // Must follow the swap, because the size has to come from the pointer side.
  const uint32_t element = get_size(left.type, left.kind);
  if (!li && !ri) {
    if (token != tk_minus) expr_error(115);
    // Pointers can be subtracted only if their elements have the same size. Refusing size 0 also
    // protects the division below.
    if (get_size(right.type, right.kind) != element || element == 0) expr_error(116);
    SsValue difference;
    vt(left)->Sub(difference, *left.value, *right.value);
    SsValue* result = push_value_copy(difference);
    // The byte distance becomes an element count: addresses 0x1010 and 0x1004 with 4-byte elements
    // give 12 / 4 = 3. Without evaluation the distance stays undivided, and only its type matters.
    if (eval_state().evaluate) {
      SsValue size(result->type);
      result->type->FromInt32(size, static_cast<int32_t>(element));
      result->type->DivAssign(*result, size);
    }
    left.value = result;
    left.kind = kOpValue;
    left.lvalue = 0;
    left.type = get_type_record(static_cast<uint32_t>(debugger::type_code_of_value(*result)));
    return;
  }
  if (token == tk_minus && (li || ri)) {
    if (li && !ri) {
      // integer - pointer became pointer - integer by the swap
    }
    // Subtracting an integer is done as adding its negative, so p - 2 continues below as p + (-2).
    execute_unary(right, tk_minus);
  }
  // Subtracting the address from itself is a way to get the type that address differences have.
  // Only zero.type is used afterwards, not the value.
  SsValue zero;
  vt(left)->Sub(zero, *left.value, *left.value);
  SsValue offset(zero.type), size(zero.type);
  offset.type->CastAssign(offset, *right.value);
  size.type->FromInt32(size, static_cast<int32_t>(element));
  // Scales the offset to bytes: p + 3 with 4-byte elements adds 12 to the address.
  offset.type->MulAssign(offset, size);
  SsValue* address = push_value_copy(*left.value);
  address->type->AddAssign(*address, offset);
  left.value = address;
  left.kind = kOpPointer;
  left.lvalue = 0;
  check_value_status_M32(*address, op_code_of(token));
}

// Shifts do not use the usual conversions. Each side is converted by itself, and the result type
// comes from the left operand alone, so a wide shift count does not widen the result.
void execute_shift(expr_operand_M32& left, int token, expr_operand_M32& right) {
  if (left.kind == kOpName) unknown_identifier_110(left);
  if (right.kind == kOpName) unknown_identifier_110(right);
  read_in_const(left);
  read_in_const(right);
  if (!is_integral_type_M32(left.type) || !is_integral_type_M32(right.type)) expr_error(115);
  const uint32_t k = enum_base_code(left.type);
  if (k == 1 || k == 47 || k == 48) cast_it(left, 5);
  else if (k == 2 || k == 54) cast_it(left, 6);
  cast_it(right, 8);
  SsValue* result = push_value_copy(*left.value);
  // Without evaluation the shift is left out and the result is the widened left value, which has
  // the correct type.
  if (eval_state().evaluate) {
    if (token == tk_shl) result->type->ShlAssign(*result, *right.value);
    else result->type->ShrAssign(*result, *right.value);
    left.value = result;
    check_value_status_M32(*result, token == tk_shl ? 11 : 12);
  }
  left.value = result;
  // The value already has this code. The cast matters for left.type, which it sets to the plain
  // record of the base code, so that an enum operand does not leave the shift with its enum type.
  cast_it(left, enum_base_code(left.type));
}

// Handles &, ^ and |. Any token other than the first two is taken as |, so callers must pass no
// others. After the conversions both values have the same type, and the operation runs on a copy
// of the left one.
void execute_bitwise(expr_operand_M32& left, int token, expr_operand_M32& right) {
  if (left.kind == kOpName) unknown_identifier_110(left);
  if (right.kind == kOpName) unknown_identifier_110(right);
  read_in_const(left);
  read_in_const(right);
  if (!is_integral_type_M32(left.type) || !is_integral_type_M32(right.type)) expr_error(115);
  usual_conversions_M32(left, right);
  SsValue* result = push_value_copy(*left.value);
  int code = 1;
  if (token == tk_amp) result->type->AndAssign(*result, *right.value);
  else if (token == tk_xor) { result->type->XorAssign(*result, *right.value); code = 19; }
  else { result->type->OrAssign(*result, *right.value); code = 20; }
  left.value = result;
  check_value_status_M32(*result, code);
}

// Compares two operands and leaves 0 or 1 of type 6 in left. The address path is taken only if
// both sides look like addresses. An address kind against an arithmetic value goes through the
// usual conversions and ends there with error 115.
void execute_relational(expr_operand_M32& left, int token, expr_operand_M32& right) {
  if (left.kind == kOpName) unknown_identifier_110(left);
  if (right.kind == kOpName) unknown_identifier_110(right);
  auto address_like = [](expr_operand_M32& op) {
    if (op.kind == kOpAddress || op.kind == kOpPointer || op.kind == kOpLabel) return true;
    const uint8_t k = type_kind_M32(op.type);
    return k == kTypePointer || k == kTypeArray || k == kTypeAddress;
  };
  const bool a = address_like(left), b = address_like(right);
  if (!(a && b)) {
    read_in_const(left);
    read_in_const(right);
    usual_conversions_M32(left, right);
    if (!is_arithmetic_type_M32(left.type)) expr_error(115);
  } else {
    for (expr_operand_M32* op : {&left, &right}) {
      if (op->kind != kOpVariable) continue;
      // An array variable takes part with its address, while a pointer variable takes part with
      // the address stored in it.
      if (type_kind_M32(op->type) == kTypeArray) {
        read_in_addr_to(*op);
        op->type = decayed_array_type_M32(op->type);
      } else {
        read_in_const(*op);
      }
    }
    const int lk = debugger::type_code_of_value(*left.value);
    const int rk = debugger::type_code_of_value(*right.value);
    // A value of code 14 can be compared with one of another code once that one is converted to
    // 14. In the remaining cases both values must refer to the same memory kind, or error 116
    // follows.
    if (lk == 14 && rk != 14) {
      SsValue* v = push_zero_value(14);
      v->type->CastAssign(*v, *right.value);
      right.value = v;
    } else if (rk == 14 && lk != 14) {
      SsValue* v = push_zero_value(14);
      v->type->CastAssign(*v, *left.value);
      left.value = v;
    } else if (debugger::memory_kind_of_value(*left.value) != debugger::memory_kind_of_value(*right.value)) {
      expr_error(116);
    }
  }
  // These references must be bound after the conversions above, which may have replaced either
  // value pointer.
  const SsValue& l = *left.value;
  const SsValue& r = *right.value;
  bool truth = false;
  switch (token) {
    case tk_lt: truth = l < r; break;
    case tk_gt: truth = l > r; break;
    case tk_le: truth = l <= r; break;
    case tk_ge: truth = l >= r; break;
    case tk_eq: truth = l == r; break;
    default: truth = l != r; break;
  }
  make_int_result(left, truth);
}

// Handles unary +, -, ~ and !. Any token other than the last three acts as +, which only widens
// and copies the value. execute_add_mul also uses this method to negate an offset.
void execute_unary(expr_operand_M32& op, int token) {
  if (op.kind == kOpName) unknown_identifier_110(op);
  const uint8_t tk = type_kind_M32(op.type);
  const bool address = op.kind == kOpAddress || op.kind == kOpPointer || op.kind == kOpLabel ||
                       tk == kTypeArray || tk == kTypePointer;
  // An address kind that is an lvalue of arithmetic type is an ordinary object reached through an
  // address, so it is read below like a number. Everything else in this group is a real address,
  // for which only ! is allowed.
  if (address && !(op.lvalue && op.kind != kOpVariable && is_arithmetic_type_M32(op.type))) {
    if (token != tk_not) expr_error(115);
    if (op.kind == kOpVariable) {
      if (tk == kTypeArray) read_in_addr_to(op);
      else read_in_const(op);
    }
    make_int_result(op, vt(op)->IsZero(*op.value));
    check_value_status_M32(*op.value, 4);
    return;
  }
  read_in_const(op);
  const uint32_t k = enum_base_code(op.type);
  // All narrow codes go to 6 here, while execute_shift takes 1, 47 and 48 to 5.
  if (k == 1 || k == 2 || k == 47 || k == 48 || k == 54) cast_it(op, 6);
  else if ((k >= 3 && k <= 8) || k == 45 || k == 46) {
  } else if (k >= 9 && k <= 11) {
    if (token == tk_not || token == tk_tilde) expr_error(115);
  } else if (k == 16 || k == 19 || k == 20 || k == 22 || k == 52) {
    expr_error(115);
  } else {
    internal_error_M00("execute_unary - M32", "Funny object", static_cast<long>(k), 0);
    return;
  }
  SsValue* v = push_value_copy(*op.value);
  int code = 2;
  if (token == tk_minus) { v->type->NegateAssign(*v); code = 3; }
  else if (token == tk_tilde) { v->type->ComplementAssign(*v); code = 5; }
  else if (token == tk_not) {
    const bool zero = v->type->IsZero(*v);
    make_int_result(op, zero);
    return;
  }
  op.value = v;
  op.kind = kOpValue;
  op.lvalue = 0;
  check_value_status_M32(*v, code);
}

// Casts in two steps: the operand is first reduced to a value, then converted to the target. The
// result is never an lvalue.
void execute_cast(expr_operand_M32& op, type_rec_M01* target) {
  switch (op.kind) {
    case kOpValue: case kOpLabel: op.symbol = nullptr; break;
    case kOpVariable: case kOpAddress: case kOpPointer: case kOpAttr15: case kOpAttr14:
      // The order of these tests matters. A variable is first turned into its address, the next
      // line reads it if it is an lvalue, and whatever is still an address after that becomes a
      // value of pointer type.
      if (op.kind == kOpVariable) read_in_addr_to(op);
      if ((op.kind == kOpAddress || op.kind == kOpPointer) && op.lvalue) read_in_const(op);
      if (op.kind == kOpAttr15 || op.kind == kOpAttr14) read_in_const(op);
      if (op.kind == kOpAddress || op.kind == kOpPointer) {
        op.type = make_pointer_type(op.type, op.memory_class);
        op.kind = kOpValue;
        op.lvalue = 0;
      }
      break;
    case kOpName: unknown_identifier_110(op);
    default: internal_error_M00("execute_cast - M32", "Funny flag", op.kind, 0); return;
  }
  const uint8_t k = type_kind_M32(target);
  if ((k >= 1 && k <= 11) || k == 47 || k == 48 || k == 54) {
    cast_it(op, k);
  } else if (k == 12 || k == 16 || k == 20 || k == 22 || k == 52) {
    expr_error(115);
  } else if (k == kTypePointer) {
    if (op.kind != kOpValue && op.kind != kOpAddress && op.kind != kOpLabel && op.kind != kOpPointer)
      expr_error(110);
    const int code = debugger::type_code_of_value(*op.value);
    // Codes 9 to 11 are missing from this list, so such a value cannot be cast to a pointer.
    if (!((code >= 1 && code <= 8) || code == 14 || code == 15 || (code >= 45 && code <= 48) || code == 54))
      expr_error(115);
    SsValue* v = push_zero_pointer_value(pointer_target_memory_kind(target));
    v->type->CastAssign(*v, *op.value);
    check_value_status_M32(*v, 8);
    op.value = v;
    // The operand becomes kOpPointer, so its type is the pointed-at type and not the target
    // itself. Callers that need the pointer type have to set it again, as execute_assign does.
    op.type = type_link_M32(target);
    op.kind = kOpPointer;
    check_operand_address_M32(op);
  } else {
    internal_error_M00("execute_cast - M32", "Funny type", 0, 0);
  }
  op.lvalue = 0;
}

// Decides whether an operand counts as true. The operand itself is also replaced by the matching 0
// or 1 of type 6, so its former value is no longer available from it.
bool truth_value_M32(expr_operand_M32& op) {
  if (op.kind == kOpName) unknown_identifier_110(op);
  const uint8_t k = type_kind_M32(op.type);
  bool truth;
  if (op.kind == kOpVariable && k == kTypeArray) {
    read_in_addr_to(op);
    truth = !vt(op)->IsZero(*op.value);
  } else if (op.kind == kOpVariable && k == kTypePointer) {
    // The pointer's own value decides, not the object it points to.
    read_in_addr_to(op);
    SsValue* pointer = load_object_value(*op.value, op.memory_class, op.memory_kind, op.type);
    // Arrays and plain addresses are judged by the address, but here the pointer must first be
    // loaded from its object. Testing the address would say where the pointer is stored, not
    // whether it is null.
    truth = !pointer->type->IsZero(*pointer);
  } else if ((op.kind == kOpAddress || op.kind == kOpPointer) && (!op.lvalue || k == kTypeArray)) {
    truth = !vt(op)->IsZero(*op.value);
  } else if ((op.kind == kOpAddress || op.kind == kOpPointer) && k == kTypePointer) {
    SsValue* pointer = load_object_value(*op.value, op.memory_class, op.memory_kind, op.type);
    truth = !pointer->type->IsZero(*pointer);
  } else {
    read_in_const(op);
    if (!is_arithmetic_type_M32(op.type)) expr_error(115);
    truth = !vt(op)->IsZero(*op.value);
  }
  make_int_result(op, truth);
  return truth;
}

// Adds or subtracts one and stores the result. On return op holds the new value and old the
// previous one, so the caller can use either for the prefix or postfix form.
void do_inc_dec(expr_operand_M32& op, int token, expr_operand_M32& old) {
  check_flag(op);
  type_rec_M01* t = guarded_type(op.type);
  if (t->kind == kTypeAttribute && (static_cast<attribute_type_M01*>(t)->value & 2)) expr_error(113);
  if (!op.lvalue) expr_error(111);
  // Reading replaces the location in op with its contents. The copy keeps the destination for the
  // write at the end, and the original type for the pointer step.
  expr_operand_M32 target = op;
  const uint8_t k = type_kind_M32(op.type);
  read_in_const(op);
  old = op;
  // old shares the value pointer with op at this point. Without this copy the addition would
  // change the old value as well.
  op.value = push_value_copy(*op.value);
  const debugger::SsAbstractType* vtype = op.value->type;
  if ((k >= 1 && k <= 11) || (k >= 44 && k <= 48) || k == 54 || k == 255) {
    SsValue one(vtype);
    vtype->FromInt32(one, 1);
    if (token == tk_inc) vtype->AddAssign(*op.value, one);
    else vtype->SubAssign(*op.value, one);
  } else if (k == kTypePointer) {
    SsValue zero;
    // As in execute_add_mul, the difference of the address with itself supplies the type for the
    // step. A pointer to 4-byte elements moves by 4 for an increment and by -4 for a decrement.
    vtype->Sub(zero, *op.value, *op.value);
    SsValue step(zero.type);
    const int32_t size = static_cast<int32_t>(get_size(type_link_M32(target.type), kOpAddress));
    step.type->FromInt32(step, token == tk_inc ? size : -size);
    vtype->AddAssign(*op.value, step);
  } else {
    internal_error_M00("do_inc_dec - M32", "Funny  type", k, 0);
    return;
  }
  // Drops the flags that the addition may have set. No check_value_status_M32 call follows here,
  // unlike in arithmetic().
  op.value->flags = 0;
  if (target.kind == kOpMacroVar || target.kind == kOpMacroParam) {
    if (!g_macro_hooks.write_variable) expr_error(110);
    g_macro_hooks.write_variable(op, target);
    return;
  }
  if (k == kTypeBits) {
    write_bitfield_M32(target, *op.value);
    return;
  }
  if (target.kind == kOpAttr15 || target.kind == kOpAttr14) {
    write_register_object_M32(op, target);
    op.value = op.value;
    return;
  }
  write_object_M32(*op.value, *target.value, target.memory_class, target.memory_kind, target.type);
  op.kind = kOpValue;
  op.lvalue = 0;
}

// Stores right, or the result of a compound operation, in the object that left names. left is then
// reused for the resulting value, so the destination is kept in target throughout.
void execute_assign(expr_operand_M32& left, int token, expr_operand_M32& right) {
  expr_operand_M32 target = left;
  check_flag(target);
  if (static_cast<int8_t>(target.literal[1]) == 6) {
    set_message_text_M00(MessageTable::info, eval_state().last_identifier.c_str());
    info_M00(2);
  }
  type_rec_M01* t = guarded_type(target.type);
  // The attribute test comes before the lvalue test, so an object that fails both reports 113 and
  // not 111.
  if (t->kind == kTypeAttribute && (static_cast<attribute_type_M01*>(t)->value & 2)) expr_error(113);
  if (!target.lvalue) expr_error(111);
  const uint8_t k = type_kind_M32(target.type);
  if (token == tk_assign) {
    // From here on left describes the source: its memory class and kind belong to the right-hand
    // side, while those in target belong to the destination.
    left = right;
    switch (left.kind) {
      case kOpValue: break;
      case kOpName: unknown_identifier_110(left);
      case kOpVariable: case kOpAddress: case kOpPointer: {
        if (left.kind == kOpVariable) read_in_addr_to(left);
        // An address that is not an lvalue is assigned as a pointer, so its type is wrapped and it
        // becomes a value.
        if (!left.lvalue) {
          left.type = new_pointer_to(left.type);
          left.kind = kOpValue;
          break;
        }
        const uint8_t rk = type_kind_M32(left.type);
        if (rk == kTypeArray) {
          left.type = new_pointer_to(type_link_M32(left.type));
          left.kind = kOpValue;
        } else if (rk == kTypeAggregate) {
          // The stripped type records are compared by pointer. Two aggregates with equal members
          // but separate records do not match and give error 116.
          if (strip_type_M32(target.type) != strip_type_M32(left.type)) expr_error(116);
          const uint32_t size = get_size(left.type, kOpAddress);
          type_rec_M01* byte = get_type_record(1);
          // Copies one byte at a time in ascending order, reading with the memory class and kind
          // of the source and writing with those of the destination, so the two may lie in
          // different memory. The offset i is added to fresh copies of both addresses, so the base
          // values stay unchanged.
          for (uint32_t i = 0; i < size; ++i) {
            SsValue* from = push_value_copy(*left.value);
            SsValue* to = push_value_copy(*target.value);
            SsValue delta;
            from->type->Sub(delta, *from, *from);
            SsValue step(delta.type);
            step.type->FromInt32(step, static_cast<int32_t>(i));
            from->type->AddAssign(*from, step);
            to->type->AddAssign(*to, step);
            SsValue* b = load_object_value(*from, left.memory_class, left.memory_kind, byte);
            write_object_M32(*b, *to, target.memory_class, target.memory_kind, byte);
          }
          left.lvalue = 0;
          return;
        } else {
          read_in_const(left);
        }
        break;
      }
      case kOpAttr15: case kOpAttr14: case kOpMacroVar: case kOpMacroParam: read_in_const(left); break;
      case kOpLabel: left.symbol = nullptr; break;
      default: internal_error_M00("execute_assign - M32", "Funny flag", left.kind, 0); return;
    }
  } else {
    static constexpr struct { int assign, op; } kCompound[] = {
        {tk_add_assign, tk_plus}, {tk_sub_assign, tk_minus}, {tk_mul_assign, tk_star},
        {tk_div_assign, tk_slash}, {tk_rem_assign, tk_percent}, {tk_shr_assign, tk_shr},
        {tk_shl_assign, tk_shl}, {tk_and_assign, tk_amp}, {tk_xor_assign, tk_xor},
        {tk_or_assign, tk_or}};
    // Stays -1 if the token is not in the table, which leads to the internal error below.
    int op = -1;
    for (const auto& c : kCompound)
      if (c.assign == token) op = c.op;
    if (op == tk_plus || op == tk_minus || op == tk_star || op == tk_slash || op == tk_percent)
      execute_add_mul(left, op, right);
    else if (op == tk_shr || op == tk_shl)
      execute_shift(left, op, right);
    else if (op >= 0)
      execute_bitwise(left, op, right);
    else {
      internal_error_M00("execute_assign - M32", "Funny op", token, 0);
      return;
    }
  }
  // Macro variables are written through the hook before any conversion, so the hook receives the
  // value in its own type. Without an installed hook the assignment fails with error 110.
  if (target.kind == kOpMacroVar || target.kind == kOpMacroParam) {
    if (!g_macro_hooks.write_variable) expr_error(110);
    g_macro_hooks.write_variable(left, target);
    return;
  }
  if (k == kTypePointer || k == 255) {
    execute_cast(left, target.type);
    write_object_M32(*left.value, *target.value, target.memory_class, target.memory_kind, target.type);
    // execute_cast has left the pointed-at type here, so the full pointer type of the destination
    // is restored.
    left.type = target.type;
  } else if (k == kTypeEnum) {
    left.kind = left.kind == kOpPointer ? kOpValue : left.kind;
    cast_it(left, enum_base_code(target.type));
    write_object_M32(*left.value, *target.value, target.memory_class, target.memory_kind, target.type);
  } else if (k == kTypeBits) {
    // cast_it is not called for a bit field; write_bitfield_M32 gets the value with the type it
    // has.
    if (left.kind == kOpPointer || left.kind == kOpAddress) left.kind = kOpValue;
    if (eval_state().evaluate) write_bitfield_M32(target, *left.value);
  } else {
    // cast_it accepts only values and labels, so an address has to be relabelled before it can be
    // stored in an arithmetic object.
    if (left.kind == kOpPointer || left.kind == kOpAddress) left.kind = kOpValue;
    // Brings a result computed in a wider type back to the type of the destination. For code 1 +=
    // code 6 the sum is formed in code 5 and converted to code 1 before the write.
    cast_it(left, k);
    if (target.kind == kOpAttr15 || target.kind == kOpAttr14)
      write_register_object_M32(left, target);
    else
      write_object_M32(*left.value, *target.value, target.memory_class, target.memory_kind, target.type);
    left.type = target.type;
  }
  // The result of an assignment is a value and not an object, so assigning to it again raises
  // error 111.
  left.kind = kOpValue;
  left.lvalue = 0;
}

}  // namespace rimz80
