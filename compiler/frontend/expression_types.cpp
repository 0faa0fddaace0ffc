// The type questions of the expression parser: parsts and their widths,
// the balancing of two operand types, the type requirements of the
// operators, pointers and their pointees, and the conversion of constants
// with the target's widths.
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

CfeData& cfe() { return run().cfe; }

}  // namespace

// Enums and bit fields answer with the parst of the type they are stored as, and an enum without
// one counts as int. A null type gives kErrorType, so it takes the same path as an operand already
// found wrong.
int parst_of_node(const Type* type) {
  const Type* t = unqualified_type(type);
  if (t == nullptr) return kErrorType;
  if (t->kind == kEnum) return t->next != nullptr ? parst_of(static_cast<const Type*>(t->next)) : kInt;
  if (t->kind == kBitField) return parst_of(field(t)->base);
  return t->kind;
}

Type* basic_type(int parst) { return simple_type(parst); }
int parst_size(int parst) { return static_cast<int>(simple_type(parst)->word); }
bool is_unsigned_parst(int p) { return p == kUChar || p == kUShort || p == kULong || p == kUInt; }
bool is_float_parst(int p) { return p == kFloat || p == kDouble || p == kLongDouble; }
// The range test depends on the order of the parst constants: one inserted between kChar and
// kULong becomes integral here and in the tests built on this one.
bool is_integral_parst(int p) { return (p >= kChar && p <= kULong) || p == kInt || p == kUInt || p == kEnumConstant; }
// Kinds 16 to 23 are treated as data pointers further down, 24 to 31 as code pointers.
// kDefaultPointer is tested apart from that range.
bool is_pointer_parst(int p) { return p == kDefaultPointer || (p >= 16 && p <= 31); }
bool is_arithmetic_parst(int p) { return is_integral_parst(p) || is_float_parst(p); }
bool is_scalar_parst(int p) { return is_arithmetic_parst(p) || is_pointer_parst(p); }

bool is_constant(const Element* e) { return e->kind == kConstantElement; }
bool is_integral_constant(const Element* e) {
  return e->kind == kConstantElement && is_integral_parst(parst_of(e->type));
}

// The 32 stored bits may hold more or less than the type's own value, so they are read again at
// its width. In a one-byte type 0xff gives 255 if unsigned and -1 if signed. The result has 64
// bits so that an unsigned four-byte 0xffffffff stays 4294967295.
std::int64_t normalized_value(std::int32_t value, int parst) {
  const auto u = static_cast<std::uint32_t>(value);
  const bool is_unsigned = is_unsigned_parst(parst);
  switch (is_pointer_parst(parst) || is_integral_parst(parst) ? parst_size(parst) : 4) {
    case 1: return is_unsigned ? static_cast<std::int64_t>(u & 0xffu) : static_cast<std::int8_t>(u & 0xffu);
    case 2: return is_unsigned ? static_cast<std::int64_t>(u & 0xffffu) : static_cast<std::int16_t>(u & 0xffffu);
    default: return is_unsigned || is_pointer_parst(parst) ? static_cast<std::int64_t>(u) : value;
  }
}

Type* truth_type() { return simple_type(cfe().log_type); }
// A size_t_type of 0 means none was set, and unsigned int stands in.
Type* size_type() { return simple_type(cfe().size_t_type != 0 ? static_cast<int>(cfe().size_t_type) : static_cast<int>(kUInt)); }

int type_required_M16(const Type* type, int requirement) {
  const int p = parst_of(type);
  // An operand already marked as wrong passes each requirement, so one mistake does not bring a
  // second message.
  if (p == kErrorType) return 0;
  bool ok = false;
  switch (requirement) {
    case 0: ok = is_integral_parst(p); break;
    case 1: ok = is_float_parst(p); break;
    case 2: ok = is_arithmetic_parst(p); break;
    case 3: ok = is_scalar_parst(p); break;
    default: report_internal_error_M00("type_required_M16", "no such case", requirement, 0);
  }
  if (ok) return 0;
  const Type* t = unqualified_type(type);
  // A void pointer that fails the requirement gets its own message in place of the general one.
  if (is_pointer_parst(p) && t->next != nullptr && unqualified_type(next_type(t))->kind == kVoid)
    return expression_error(140);
  // Indexed by requirement, so the order must follow the cases above: 0 gives 116, 2 gives 120.
  constexpr int kErrors[] = {116, 117, 120, 118};
  return expression_error(kErrors[requirement]);
}

// Integral balancing lists no conversion; the CVM stage converts each
// value where it is used.
int balance_types(int& result, int a, int b, int mode) {
  // The return value tells which operand differs from the result: -1 when a alone is floating and
  // b must follow, 1 for the reverse, otherwise 0. Of two floating types the larger wins.
  if (is_float_parst(a)) {
    if (is_float_parst(b)) {
      result = parst_size(a) > parst_size(b) ? a : b;
      return 0;
    }
    result = a;
    return -1;
  }
  if (is_float_parst(b)) {
    result = b;
    return 1;
  }
  if (a == kEnumConstant) a = kInt;
  if (b == kEnumConstant) b = kInt;
  // From here on b is the wider operand, or the two are equally wide; the tests below rely on
  // this.
  if (parst_size(a) > parst_size(b)) std::swap(a, b);
  const int int_size = cfe().int_size;
  // At int width or above the wider type wins, and between equal widths an unsigned one does: int
  // with unsigned int gives unsigned int, in either order.
  if (parst_size(b) >= int_size) {
    result = parst_size(a) == parst_size(b) && is_unsigned_parst(a) ? a : b;
    return 0;
  }
  // Both operands are narrower than int here. Mode 0 keeps the wider type unless it cannot hold
  // the other's values: signed char with unsigned char gives short, while unsigned char with a
  // two-byte short stays short. Mode 1 widens regardless, mode 2 keeps the wider type, and other
  // modes go to int.
  const bool one_byte = parst_size(b) == 1;
  switch (mode) {
    case 0:
      result = b;
      if ((is_unsigned_parst(b) && !is_unsigned_parst(a)) ||
          (!is_unsigned_parst(b) && is_unsigned_parst(a) && parst_size(a) == parst_size(b)))
        result = one_byte ? kShort : kInt;
      break;
    case 1: result = one_byte ? kShort : kInt; break;
    case 2: result = b; break;
    default: result = kInt; break;
  }
  return 0;
}

// Leaves e->type as it was; the caller sets the new type before fit_float_constant, which reads
// it.
void to_float_constant(Element* e) {
  float_record* r = new_float_G03();
  const int p = parst_of(e->type);
  const std::int64_t v = normalized_value(e->value, p);
  // The cast to 32 bits turns an unsigned 0xffffffff into -1, so four-byte unsigned types need the
  // routine with the extra argument. Narrower unsigned values stay positive and can go the signed
  // way.
  if (p == kULong || (p == kUInt && parst_size(p) == 4))
    generic_long_to_float_G03(static_cast<std::int32_t>(v), 1, r);
  else
    long_to_float_G03(static_cast<std::int32_t>(v), r);
  e->real = r;
}

void fit_float_constant(Element* e) {
  // Where double is as small as float, double constants are rounded too, because the filter
  // reduces both to kFloat.
  if (e->real != nullptr && type_filter_M24(parst_of(e->type)) == kFloat) round_to_single_G03(e->real);
}

// With a two-byte int and short, int becomes kShort; with a four-byte int it becomes kLong. Long
// double is compared with float before double, so it ends as kFloat when all three are one size.
// Chars, shorts and pointers pass unchanged.
int type_filter_M24(int parst) {
  const CfeData& c = cfe();
  switch (parst) {
    case 0: case kErrorType: case kFunction: case kArray: case kQualifier:
      report_internal_error_M00("type_filter_M24", "illegal parst", parst, 0);
    case kDouble: return c.double_size == c.float_size ? kFloat : kDouble;
    case kLongDouble:
      return c.ldouble_size == c.float_size ? kFloat : c.ldouble_size == c.double_size ? kDouble : kLongDouble;
    case kInt: return c.int_size == c.short_size ? kShort : kLong;
    case kUInt: return c.int_size == c.short_size ? kUShort : kULong;
    case kEnumConstant: return type_filter_M24(kInt);
    default: return parst;
  }
}

// Changes the element in place. A floating value bound for an integer is first made a long and
// then narrowed by the integral steps below: 300.0 to unsigned char becomes 300, then 300 & 0xff,
// which is 44.
void convert_constant(Element* e, Type* type) {
  const int from = parst_of(e->type);
  const int to = parst_of(type);
  if (from == kErrorType || to == kErrorType) {
    e->type = type;
    return;
  }
  if (is_float_parst(from) && !is_float_parst(to)) {
    // Into an unsigned long the values from 2^31 up convert too; a
    // negative one wraps as its signed value, as at run time.
    const bool unsigned_long = !is_pointer_parst(to) && type_filter_M24(to) == kULong && e->real->sign == 0;
    e->value = unsigned_long ? static_cast<std::int32_t>(float_to_unsigned_long_G03(e->real)) : float_to_long_G03(e->real);
    e->real = nullptr;
    e->type = simple_type(unsigned_long ? kULong : kLong);
  } else if (!is_float_parst(from) && is_float_parst(to)) {
    to_float_constant(e);
    e->type = type;
    fit_float_constant(e);
    return;
  }
  // Only a conversion between two floating types gets here, and it needs just the new type and the
  // rounding.
  if (is_float_parst(to)) {
    e->type = type;
    fit_float_constant(e);
    return;
  }
  // The source is read from the element again, since the floating branch may have replaced its
  // type with a long.
  const int source = type_filter_M24(parst_of(e->type));
  const int target = is_pointer_parst(to) ? to : type_filter_M24(to);
  auto u = static_cast<std::uint32_t>(e->value);
  // To or from a pointer the bits stay as they are and only the type changes.
  if (!is_pointer_parst(to) && !is_pointer_parst(source)) {
    if (target == kShort || target == kUShort) {
      // A negative char is extended within 16 bits: 0x80 becomes 0xff80. The upper half stays
      // clear, so a negative short is stored without its sign extension, which normalized_value or
      // a later widening supplies.
      if (source == kChar && (u & 0x80u)) u |= 0xff00u;
      u &= 0xffffu;
    } else if (target == kLong || target == kULong) {
      // Widening starts from the source's own width, because an earlier narrowing may have cleared
      // the upper bits: a short stored as 0xffff becomes 0xffffffff, an unsigned short stays
      // 0xffff.
      if (source == kChar && (u & 0x80u)) u = static_cast<std::uint32_t>(static_cast<std::int8_t>(u & 0xffu));
      if (source == kShort && (u & 0x8000u)) u = static_cast<std::uint32_t>(static_cast<std::int16_t>(u & 0xffffu));
      if (source == kUChar) u &= 0xffu;
      if (source == kUShort) u &= 0xffffu;
    } else if (target == kChar || target == kUChar) {
      u &= 0xffu;
    }
  }
  e->value = static_cast<std::int32_t>(u);
  e->type = type;
}

int default_data_pointer() { return run().declarations.default_data_pointer; }

Type* create_pointer_M18(Type* pointee, int parst) {
  // kDefaultPointer must be resolved to a concrete kind before the call, as pointer_compat does.
  if (parst < 16 || parst > 31) report_internal_error_M00("create_pointer_M18", "illegal type", parst, 0);
  return new_type(parst, pointee, simple_type(parst)->word);
}

namespace {

// The memory bits (0x3f0) of the type's own qualifier come first, then those of the object's
// declared type, then the default. The type must not be null.
int object_pointer_parst(const Type* type, const Am* am) {
  if (type->kind == kQualifier && (type->word & 0x3f0) != 0) return attr_to_ptr_parst_M30(type->word & 0x3f0);
  if (am != nullptr && am->type != nullptr && am->type->kind == kQualifier && (am->type->word & 0x3f0) != 0)
    return attr_to_ptr_parst_M30(am->type->word & 0x3f0);
  return default_data_pointer();
}

}  // namespace

Type* arr_to_ptr_M16(const Element* e) {
  const Type* t = unqualified_type(e->type);
  if (t->kind == kFunction) {
    const int parst = attr_to_ptr_parst_M30(descriptor(t)->code_memory);
    // A kind below 24 is no code pointer, so the default one replaces it.
    return create_pointer_M18(const_cast<Type*>(t), parst >= 24 ? parst : run().declarations.default_code_pointer);
  }
  // The type is passed with its qualifier, since the unqualified t has lost the memory bits that
  // choose the pointer kind.
  if (t->kind == kArray) return create_pointer_M18(dimension(t)->element, object_pointer_parst(e->type, e->am));
  return e->type;
}

Type* get_indirection_M16(const Type* type) {
  const Type* t = unqualified_type(type);
  if (t->kind == kErrorType) return simple_type(kErrorType);
  if (t->kind == kArray) return dimension(t)->element;
  if (is_pointer_parst(t->kind)) return next_type(t);
  // A function yields itself, so applying indirection to a function leaves it a function.
  if (t->kind == kFunction) return const_cast<Type*>(t);
  report_internal_error_M00("get_indirection_M16", "not pointer type", t->kind, 0);
}

// Arrays and error types pass in every mode. Mode 0 takes any data pointer, 1 needs a complete
// pointee, 2 admits code pointers and functions as well, and the others accept a complete or void
// pointee.
bool is_pointer_like(const Type* type, int mode) {
  const Type* t = unqualified_type(type);
  if (t->kind == kErrorType) return true;
  if (t->kind == kArray) return true;
  const bool data_pointer = t->kind == kDefaultPointer || (t->kind >= 16 && t->kind <= 23);
  const Type* pointee = data_pointer ? unqualified_type(next_type(t)) : nullptr;
  // A pointee with a word of 0 has no known size. An error type counts as complete to avoid a
  // follow-up message.
  const bool complete = pointee != nullptr && pointee->kind != kVoid && pointee->kind != kFunction &&
                        (pointee->word != 0 || pointee->kind == kErrorType);
  switch (mode) {
    case 0: return data_pointer;
    case 1: return data_pointer && complete;
    case 2: return is_pointer_parst(t->kind) || t->kind == kFunction;
    default: return data_pointer && (complete || (pointee != nullptr && pointee->kind == kVoid));
  }
}

// Call this once the type is known to be unsuitable: it makes no test of its own and just picks
// the message.
int pointer_use_error(const Type* type) {
  const Type* t = unqualified_type(type);
  if (t->kind == kFunction) return expression_error(84);
  if (is_pointer_parst(t->kind) && t->next != nullptr && unqualified_type(next_type(t))->kind == kVoid)
    return expression_error(140);
  return expression_error(96);
}

bool modifiable_lvalue(const Element* e) {
  // Const is checked before the error type, so a const member is refused even when its type is
  // wrong.
  if (is_const_object(e->type) || e->const_member) return false;
  if (parst_of(e->type) == kErrorType) return true;
  return e->kind == kIndirectElement || e->kind == kErrorElement || e->kind == kVariableElement ||
         e->kind == kLabelObjectElement;
}

// Finds the pointer kind for the element's memory, from the most specific source to the least: the
// element's own pointer type, an array's qualifier, the declared object, then the recorded
// address_parst. kErrorType means none is known.
int get_elem_mem_M16(const Element* e) {
  const Type* t = unqualified_type(e->type);
  if (is_pointer_parst(t->kind)) return t->kind;
  if (t->kind == kArray && e->type->kind == kQualifier && (e->type->word & 0x3f0) != 0)
    return attr_to_ptr_parst_M30(e->type->word & 0x3f0);
  if (e->am != nullptr) return object_pointer_parst(e->am->type, e->am);
  return e->address_parst != 0 ? e->address_parst : kErrorType;
}

// Returns 0 when the types agree and 1 when they differ. The loop walks both type chains in step,
// and recursion is needed only for parameters.
int pointed_object_comp(const Type* a, const Type* b) {
  for (;;) {
    a = unqualified_type(a);
    b = unqualified_type(b);
    // One shared node ends the walk at once. Structs, unions and enums depend on it, because two
    // different nodes of these kinds count as different below.
    if (a == b || a == nullptr || b == nullptr || a->kind == kErrorType || b->kind == kErrorType) return 0;
    if (a->kind != b->kind) {
      // Pointer kinds of one size and enumerations meet their own kind only.
      return a->kind == kVoid || b->kind == kVoid ? 0 : 1;
    }
    switch (a->kind) {
      case kArray: {
        const std::int32_t da = dimension(a)->count, db = dimension(b)->count;
        // A count of 0 is an open dimension and fits any other: int[] agrees with int[5], but
        // int[4] does not.
        if (da != 0 && db != 0 && da != db) return 1;
        a = dimension(a)->element;
        b = dimension(b)->element;
        continue;
      }
      case kStruct: case kUnion: case kEnum: return 1;  // not the same declaration
      case kFunction: {
        const FunctionDescriptor* fa = descriptor(a);
        const FunctionDescriptor* fb = descriptor(b);
        // Parameters are compared only if both descriptors have flag 0x2; otherwise the return
        // types alone decide.
        if ((fa->flags & fb->flags & 0x2) != 0) {
          const ParameterNode* pa = fa->parameters;
          const ParameterNode* pb = fb->parameters;
          for (; pa != nullptr && pb != nullptr; pa = pa->next, pb = pb->next)
            if (pa->storage != pb->storage || pointed_object_comp(pa->type, pb->type) != 0) return 1;
          if (pa != nullptr || pb != nullptr) return 1;
        }
        a = fa->return_type;
        b = fb->return_type;
        // void stands for any object only as a pointee, not as a result.
        if ((unqualified_type(a)->kind == kVoid) != (unqualified_type(b)->kind == kVoid)) return 1;
        continue;
      }
      default:
        if (is_pointer_parst(a->kind)) {
          a = next_type(a);
          b = next_type(b);
          continue;
        }
        return 0;  // one simple type
    }
  }
}

// Gives the common pointer type, or null if there is none. An error type on either side gives the
// error type, which is not null, so callers that test for null carry on.
Type* pointer_compat(const Element* left, const Element* right, bool report) {
  Type* l = unqualified_type(left->type)->kind == kArray || unqualified_type(left->type)->kind == kFunction
                ? arr_to_ptr_M16(left) : left->type;
  Type* r = unqualified_type(right->type)->kind == kArray || unqualified_type(right->type)->kind == kFunction
                ? arr_to_ptr_M16(right) : right->type;
  const Type* lt = unqualified_type(l);
  const Type* rt = unqualified_type(r);
  if (lt->kind == kErrorType || rt->kind == kErrorType) return simple_type(kErrorType);
  if (!is_pointer_parst(lt->kind) || !is_pointer_parst(rt->kind)) {
    if (report) expression_error(127);
    return nullptr;
  }
  if (parst_size(lt->kind) != parst_size(rt->kind)) {
    expression_error(127);
    return nullptr;
  }
  if (pointed_object_comp(next_type(lt), next_type(rt)) != 0) {
    if (report) expression_error(127);
    return nullptr;
  }
  // The left operand supplies both pointee and kind. A default pointer is resolved first because
  // create_pointer_M18 accepts only 16 to 31.
  return create_pointer_M18(next_type(lt), lt->kind == kDefaultPointer ? default_data_pointer() : lt->kind);
}

// Constants are converted in place. For others the result may be a new element above e, so after
// this call the value is on the stack's top and e may still have its old type.
void assign_convert(Element* e, Type* type) {
  const int from = parst_of(e->type);
  const int to = parst_of(type);
  if (e->kind == kConstantElement) {
    convert_constant(e, type);
    return;
  }
  // A value of another width is converted: the element names storage or a
  // stack value of its own width, which a retyping alone would misread.
  const bool widths_differ = is_arithmetic_parst(from) && is_arithmetic_parst(to) && parst_size(from) != parst_size(to);
  // A computed value keeps the signedness it was computed in: retyped, a
  // quotient, remainder or right shift would be computed unsigned. The
  // conversion between two integers of one width costs no code.
  const bool computed_sign_changes = e->kind == kComputedElement && is_integral_parst(from) &&
                                     is_integral_parst(to) && is_unsigned_parst(from) != is_unsigned_parst(to);
  if (widths_differ || computed_sign_changes ||
      (is_float_parst(from) != is_float_parst(to) && is_arithmetic_parst(from) && is_arithmetic_parst(to))) {
    Element* result = push_element(kComputedElement, type);
    push_operator(kConvertOp, e, nullptr, result);
    return;
  }
  e->type = type;
}

// Returns 0 if the element suits the type, 1 if not. Mode 0 only tests and leaves the element
// alone; other modes also convert it.
int comp_test_M20(Element* e, Type* type, int mode) {
  const int from = parst_of(e->type);
  const int to = parst_of(type);
  if (from == kErrorType || to == kErrorType) return 0;
  if (is_arithmetic_parst(to)) {
    if (!is_arithmetic_parst(from)) return 1;
    // A pure test wants the same parst, so int and long differ even at equal width.
    if (mode == 0) return from == to ? 0 : 1;
    assign_convert(e, type);
    return 0;
  }
  if (to == kVoid) return from == kVoid ? 0 : 1;
  if (is_pointer_parst(to) || to == kArray) {
    // A constant zero fits any pointer. It is judged at its own width, so a one-byte constant
    // stored as 0x100 counts as zero.
    if (is_integral_constant(e) && normalized_value(e->value, from) == 0) {
      if (mode != 0) e->type = type;
      return 0;
    }
    const int kind = unqualified_type(e->type)->kind;
    if (!is_pointer_parst(kind) && kind != kArray && kind != kFunction) return 1;
    // A temporary element that carries just the target type lets pointer_compat treat it as the
    // left operand.
    Element target{};
    target.kind = kVariableElement;
    target.type = type;
    if (to != kArray && pointer_compat(&target, e, false) == nullptr) return 1;
    // Only a pointer value of another kind needs code to convert; constants, arrays and functions
    // are merely retyped.
    if (mode != 0 && e->kind != kConstantElement && is_pointer_parst(kind) && kind != to) {
      Element* result = push_element(kComputedElement, type);
      push_operator(kConvertOp, e, nullptr, result);
      return 0;
    }
    if (mode != 0) e->type = type;
    return 0;
  }
  // Structs and unions match by declaration, not by layout; qualifiers are ignored.
  if (to == kStruct || to == kUnion) return unqualified_type(e->type) == unqualified_type(type) ? 0 : 1;
  report_internal_error_M00("comp_test_M20", "illegal case", to, 0);
}

}  // namespace compiler
