// A finished expression's operator list as postfix CVM records: leaf
// operands are loaded when their consumer is translated, and every value
// is converted where it is loaded or produced to the type its consumer
// uses.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/function_records.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

// Translates an expression's operators, in list order, into postfix records. make_CVM_expr_M24
// first turns array types into pointer types and emits a position record, then hands each operator
// to translate, which loads leaf operands, appends the operator's own record and converts the
// result for the operator that will use it. Two things are shared along the way: element types are
// rewritten as conversions are emitted, and g_bit_field carries a bit-field's address from the
// member access to the operator that changes it. Both make the order of the calls matter.
CfeData& cfe() { return run().cfe; }

constexpr int kFrameSegmentNumber = kFrameSegment;

// Between the address of a bit-field member and the store or the
// compound assignment that uses it.
struct BitFieldState {
  // Null means that no bit-field is waiting; translate tests just this pointer to choose between
  // bit-field and ordinary code.
  const FieldRecord* field = nullptr;
  // The pointer type of the address already computed, not the address itself.
  int address = 0;
  int storage = 0;
  bool volatile_unit = false;  // the field's storage unit is volatile
};
// Room for one pending field. Each user copies it and clears it at once; left set, it would make
// the next assignment or increment look like one to a bit-field.
BitFieldState g_bit_field;

const FieldRecord* bit_field_of(const Operator* o) {
  if (o->right == nullptr || o->right->kind != kOffsetElement) return nullptr;
  const Type* t = unqualified_type(o->right->type);
  return t != nullptr && t->kind == kBitField ? field(t) : nullptr;
}

// Two pointers are compared in the pointer kind of an operand, the default
// data pointer when neither names one.
int pointer_compare_parst(const Element* left, const Element* right) {
  // The left operand is asked first, so when both name a memory-specific pointer kind, 16 to 31,
  // the left one decides.
  for (const Element* e : {left, right}) {
    const Type* t = e != nullptr ? unqualified_type(e->type) : nullptr;
    if (t != nullptr && t->kind >= 16 && t->kind <= 31) return t->kind;
  }
  return default_data_pointer();
}

int reduced(const Type* type) {
  const int p = parst_of(type);
  // Structures, unions and void keep their own numbers, because callers compare against them; the
  // rest go through the filter.
  if (p == kStruct || p == kUnion || p == kVoid) return p;
  return type_filter_M24(p);
}

// Returns the appended record so that the caller can still set its flags or its left field.
CvmRecord* emit(std::int32_t op, std::int32_t parst = 0, std::int32_t aux = 0, std::intptr_t value = 0) {
  CvmRecord* r = append_CVM(op);
  r->parst = parst;
  r->aux = aux;
  r->value = value;
  return r;
}

// A null am counts as not in the frame, which selects the records for static objects.
bool in_frame(const Am* am) { return am != nullptr && am->segment == kFrameSegmentNumber; }

// The pointer parst through which an element's object is reached; the
// default data pointer where nothing tells another one.
int address_parst(const Element* e) {
  const int parst = get_elem_mem_M16(e);
  return is_pointer_parst(parst) ? type_filter_M24(parst) : default_data_pointer();
}

bool is_pointer_result(const Operator* o) { return o->result != nullptr && is_pointer_parst(parst_of(o->result->type)); }

// The type in which the consumer uses the element; null for none.
Type* wanted_type(const Operator* consumer, const Element* e) {
  const int op = consumer->op;
  Type* result = consumer->result != nullptr ? consumer->result->type : nullptr;
  switch (op) {
    case kNegateOp: case kComplementOp: case kMulOp: case kDivOp: case kRemOp: case kAndOp: case kXorOp: case kOrOp:
    case kArgumentOp: case kReturnOp:
      return result;
    case 33: case 34:
      // The left operand of a compound assignment is the value and the right one the target. Only
      // the value is converted, and not even that when the operation runs in a type of its own.
      return consumer->left == e && !divides_in_own_type(consumer) ? result : nullptr;
    case 32:
      return consumer->left == e && !divides_in_own_type(consumer) ? result : nullptr;
    case 39: case 40: case 41:
      return consumer->left == e ? result : nullptr;
    case kAddOp: case kSubOp:
      if (!is_pointer_result(consumer)) return result;
      // In pointer arithmetic the pointer or array stays as it is and the other operand is brought
      // to the index type.
      if (is_pointer_parst(parst_of(e->type)) || unqualified_type(e->type)->kind == kArray) return nullptr;
      return simple_type(cfe().index_type);
    // A shift count is used as unsigned char whatever type the shifted value has.
    case kShlOp: case kShrOp: return consumer->left == e ? result : simple_type(kUChar);
    case kLessOp: case kGreaterOp: case kLessEqualOp: case kGreaterEqualOp: case kEqualOp: case kNotEqualOp:
      // The result's value field holds the type in which to compare, since the result's own type
      // is that of the answer. Pointer operands are left unconverted.
      return consumer->result->value == kDefaultPointer || is_pointer_parst(consumer->result->value)
                 ? nullptr
                 : simple_type(consumer->result->value);
    case 35: case 36:
      if (consumer->left != e || divides_in_own_type(consumer)) return nullptr;
      // Adding to or subtracting from a pointer target takes the value in the index type instead
      // of the pointer's type.
      return is_pointer_parst(parst_of(consumer->right->type)) ? simple_type(cfe().index_type) : result;
    case 37: case 38: return consumer->left == e ? simple_type(kUChar) : nullptr;
    default: return nullptr;
  }
}

// -170 where a value of one type is used as another of a different
// width or floating kind.
void convert_between(const Type* source, const Type* target) {
  const int from = parst_of(source);
  const int to = parst_of(target);
  if (from == kFunction || to == kFunction || from == kStruct || from == kUnion || to == kStruct || to == kUnion ||
      from == kArray || to == kArray)
    return;
  if (from == kVoid || to == kVoid) return;
  const int rf = reduced(source);
  const int rt = reduced(target);
  // Equal size is enough between non-floating types, so signed and unsigned of one width need no
  // record. A float and an integer of the same size still do, because their bits mean different
  // things.
  if (parst_size(rf) == parst_size(rt) && (rf == rt || (!is_float_parst(rf) && !is_float_parst(rt)))) return;
  emit(-170, rf, rt);
}

void convert_to(Element* e, Type* target) {
  if (target == nullptr) return;
  convert_between(e->type, target);
  // The new type is stored even if no record was needed. Later readers then see the type the value
  // now has, and a second conversion to the same target emits nothing.
  e->type = target;
}

// The consumer of an operator's result; none past the last operator is
// the internal error "too far out".
const Operator* consumer_of(const Operator* o) {
  // Operands are matched by element identity, not by content. A drop operator counts as a consumer
  // too; wanted_type gives null for it, so a discarded result is not converted.
  for (const Operator* c = o->next; c != nullptr; c = c == es().last ? nullptr : c->next)
    if (c->left == o->result || c->right == o->result) return c;
  report_internal_error_M00("out_cast - M24", "too far out", o->op, 0);
}

// Loads a leaf operand for the consumer and converts it.
void load_argument(Element* e, bool want_value, const Operator* consumer) {
  switch (e->kind) {
    case kConstantElement: {
      const int p = reduced(e->type);
      if (is_float_parst(p)) {
        // The record takes the value its single image holds, so that the
        // code generator's image of it warns no second time.
        float_to_ieee_single_G03(e->real);
        // The record holds a pointer to the element's real, whereas an integer constant is stored
        // in the record by value, so the real must live as long as the record.
        emit(-178, p, 0, reinterpret_cast<std::intptr_t>(e->real));
      } else {
        emit(-178, p, 0, static_cast<std::intptr_t>(normalized_value(e->value, p)));
      }
      break;
    }
    case kVariableElement: case kLabelObjectElement:
      // A value load carries the type of the value, while the address load below carries a pointer
      // type. In both, frame objects have a record number of their own.
      if (want_value) emit(in_frame(e->am) ? -183 : -177, reduced(e->type), 0, reinterpret_cast<std::intptr_t>(e->am));
      else emit(in_frame(e->am) ? -182 : -179, address_parst(e), 0, reinterpret_cast<std::intptr_t>(e->am));
      break;
    case kAddressElement:
      emit(in_frame(e->am) ? -182 : -179, is_pointer_parst(parst_of(e->type)) ? parst_of(e->type) : address_parst(e),
           0, reinterpret_cast<std::intptr_t>(e->am));
      break;
    // These operands were produced by the records of an earlier operator, so there is nothing to
    // load; only the conversion below may apply.
    case kComputedElement: case kCallResultElement: case kIndirectElement: break;
    default: report_internal_error_M00("load_argument", "illegal element", e->kind, 0);
  }
  // Callers pass a null consumer when the operand must keep its own type or when they convert it
  // themselves.
  if (consumer != nullptr && want_value) convert_to(e, wanted_type(consumer, e));
}

// Converts the result of the operator just translated for its consumer.
void out_cast(const Operator* o) { convert_to(o->result, wanted_type(consumer_of(o), o->result)); }

bool dropped_next(const Operator* o) {
  return o != es().last && o->next->op == kDropOp && o->next->left == o->result;
}

// A bit-field's unit is volatile: the field is, or the structure it is
// reached in (by name or through a pointer) is.
bool volatile_field_unit(const Operator* o) {
  if (is_volatile_type(o->result->type) || (o->right != nullptr && is_volatile_type(o->right->type))) return true;
  if (o->left == nullptr) return false;
  const Type* t = o->left->type;
  if (o->op == kPointerMemberOp) {
    // The operand's type is the pointer; the volatile mark that counts is on the structure it
    // points to, one step further.
    t = unqualified_type(t);
    if (t == nullptr || !is_pointer_parst(t->kind)) return false;
    t = next_type(t);
  }
  return is_volatile_type(t);
}

// The object reached through the address the operator computed.
void access_object(const Operator* o) {
  Element* r = o->result;
  const int kind = unqualified_type(r->type)->kind;
  const Operator* next = o != es().last ? o->next : nullptr;
  // The next operator needs the address when it steps this result or takes its address, with the
  // result on its left, or when it assigns to it, with the result on its right. Loading the value
  // here would lose the place to write to.
  const bool address_wanted =
      next != nullptr && ((next->left == r && (next->op >= kPostIncOp && next->op <= kAddressOfOp)) ||
                          (next->right == r && (next->op == kAssignOp || (next->op >= 32 && next->op <= 41))));
  const std::int32_t address = is_pointer_parst(r->address_parst) ? r->address_parst : default_data_pointer();
  const FieldRecord* bits = bit_field_of(o);
  auto add_offset = [&] {
    // A member at offset 0 shares the address of its structure, so no addition is emitted for it.
    if ((o->op == kMemberOp || o->op == kPointerMemberOp) && o->right != nullptr && o->right->value != 0) {
      const int index = type_filter_M24(cfe().index_type);
      emit(-178, index, 0, o->right->value);
      emit(-204, index, address);
    }
  };
  if (kind == kStruct || kind == kUnion || r->kind == kComputedElement || address_wanted) {
    add_offset();
    // The address stays with the records while its description waits in g_bit_field for the very
    // next operator.
    if (bits != nullptr) g_bit_field = BitFieldState{bits, address, reduced(bits->base), volatile_field_unit(o)};
    return;
  }
  if (kind == kFunction) return;
  if (bits != nullptr) {
    add_offset();
    const int storage = reduced(bits->base);
    // The aux packs the pointer type above the field width: pointer type 18 and width 3 give 18 *
    // 256 + 3 = 4611. The value slot is taken by the bit offset, which is why the byte offset had
    // to be added to the address first.
    CvmRecord* load = emit(-181, storage, address * 256 + bits->width, bits->bit_offset);
    if (volatile_field_unit(o)) load->flags |= kRecordVolatile;
    out_cast(o);
    return;
  }
  // The member load carries the byte offset in its aux, so add_offset is not called on this path;
  // doing both would count the offset twice.
  CvmRecord* load = o->op == kMemberOp || o->op == kPointerMemberOp
                        ? emit(-192, reduced(r->type), o->right != nullptr ? o->right->value : 0, address)
                        : emit(-193, reduced(r->type), address);
  if (is_volatile_type(r->type)) load->flags |= kRecordVolatile;
  out_cast(o);
}

// Both tables are indexed by the operator number less kFirstCompoundOp, so their entries must stay
// in the same order.
constexpr std::int32_t kCompoundCvm[] = {-157, -158, -159, -155, -156, -163, -162, -167, -169, -168};
// The plain operator of each compound assignment, for bit-fields.
constexpr std::int32_t kPlainCvm[] = {-151, -152, -153, -149, -150, -161, -160, -164, -166, -165};

// A compound assignment to a bit-field: the field is extracted, combined
// with the value and inserted again.
void bit_field_compound(const Operator* o) {
  const BitFieldState f = g_bit_field;
  g_bit_field = BitFieldState{};
  const std::int32_t field_aux = f.address * 256 + f.field->width;
  const bool shift = o->op == 37 || o->op == 38;
  const std::int32_t plain = kPlainCvm[o->op - kFirstCompoundOp];
  // Type 2 is unsigned char, the type wanted_type gives a shift count; for the other operators the
  // value is in the field's storage type.
  emit(-208, shift ? 2 : f.storage);
  emit(-181, f.storage, field_aux, f.field->bit_offset);
  // Division, remainder, subtraction and the shifts depend on operand order, so they need this
  // extra record before the operation. Multiplication, addition and the bitwise operators give the
  // same result either way round.
  if (plain == -152 || plain == -153 || plain == -150 || plain == -161 || plain == -160)
    emit(-207, f.storage, shift ? 2 : f.storage);
  // A quotient or remainder in a type of its own: the tree builder reads
  // the field, divides in that type and stores the result back.
  emit(plain, (o->extra & kFieldCommonType) != 0 ? type_filter_M24(o->extra & 0xff) : f.storage);
  emit(-207, f.storage, f.address);
  // The store becomes the field's change in place: a volatile unit's mark
  // goes with it to the loads the later passes spell out.
  CvmRecord* change = emit(-180, f.storage, field_aux, f.field->bit_offset);
  if (f.volatile_unit) change->flags |= kRecordVolatile;
}

// An increment or decrement of a bit-field; the post forms leave the old
// value.
void bit_field_step(const Operator* o) {
  const BitFieldState f = g_bit_field;
  g_bit_field = BitFieldState{};
  const std::int32_t field_aux = f.address * 256 + f.field->width;
  const bool increment = o->op == kPostIncOp || o->op == kPreIncOp;
  emit(-206, f.address);
  emit(-181, f.storage, field_aux, f.field->bit_offset);
  // A decrement adds -1, so both directions share the one addition record.
  emit(-178, f.storage, 0, increment ? 1 : -1);
  emit(-149, f.storage);
  emit(-207, f.storage, f.address);
  CvmRecord* change = emit(-180, f.storage, field_aux, f.field->bit_offset);
  if (f.volatile_unit) change->flags |= kRecordVolatile;
  if (o->op == kPostIncOp || o->op == kPostDecOp) {
    // The old value is not saved but recovered: a field of 5 is stored as 6, and adding -1 to the
    // new value gives 5 again for the consumer.
    emit(-178, f.storage, 0, increment ? -1 : 1);
    emit(-149, f.storage);
  }
}

void translate(Operator* o) {
  Element* l = o->left;
  Element* rt = o->right;
  Element* r = o->result;
  switch (o->op) {
    case kIndexOp:
      // The result's value picks which operand is loaded first. The two records, -204 and -191,
      // take pointer and index in opposite order, so the load order and the record number must
      // change together.
      if (r->value != 0) {
        load_argument(l, true, o);
        load_argument(rt, true, o);
        emit(-204, reduced(rt->type), address_parst(l));
      } else {
        load_argument(rt, true, o);
        load_argument(l, true, o);
        emit(-191, reduced(rt->type), address_parst(l));
      }
      access_object(o);
      return;
    case kCallOp: {
      const Type* callee = unqualified_type(l->type);
      // A call through a pointer has the function type one step further; the descriptor is read
      // from there.
      if (is_pointer_parst(callee->kind)) callee = unqualified_type(next_type(callee));
      if (is_intrinsic_call(l)) {
        // Expanded by the code generator: its arguments are plain values
        // before it, and it is the result itself.
        emit(-131, descriptor(callee)->vector, r->value, reinterpret_cast<std::intptr_t>(l->am));
        // A void result has no consumer to look for, and consumer_of would report an internal
        // error.
        if (parst_of(r->type) != kVoid) out_cast(o);
        return;
      }
      // A function called by name needs no load, as its symbol goes into the record. Otherwise the
      // address is loaded first and the record carries the descriptor.
      if (l->kind == kAddressElement && l->am != nullptr) {
        emit(-133, 0, 0, reinterpret_cast<std::intptr_t>(l->am));
      } else {
        load_argument(l, true, o);
        emit(-134, run().declarations.default_code_pointer, 0, reinterpret_cast<std::intptr_t>(descriptor(callee)));
      }
      const int result = parst_of(r->type);
      if (result == kVoid) return;
      // A structure comes back as its address.
      emit(-188, result == kStruct || result == kUnion ? default_data_pointer() : reduced(r->type));
      out_cast(o);
      return;
    }
    case kMemberOp: load_argument(l, false, o); access_object(o); return;
    case kPointerMemberOp: case kIndirectOp: load_argument(l, true, o); access_object(o); return;
    case kPostIncOp: case kPostDecOp: case kPreIncOp: case kPreDecOp: {
      load_argument(l, false, o);
      // A field is still waiting only if the operand just reached was a bit-field, which has no
      // address of its own for the ordinary step records.
      if (g_bit_field.field != nullptr) {
        bit_field_step(o);
        out_cast(o);
        return;
      }
      // The records run down from -195 in operator order. A post form whose value is dropped moves
      // two further, from -195 to -197 or from -196 to -198, to the pre form, which has no old
      // value to leave.
      std::int32_t op = -195 - (o->op - kPostIncOp);
      if (dropped_next(o) && (op == -195 || op == -196)) op -= 2;
      const Type* t = unqualified_type(l->type);
      // A pointer moves by the size of what it points to, so a pointer to a 4-byte type gets step
      // 4.
      const std::int32_t step = is_pointer_parst(t->kind) ? static_cast<std::int32_t>(type_size(next_type(t))) : 1;
      CvmRecord* change = emit(op, reduced(l->type), step, address_parst(l));
      if (is_volatile_type(l->type)) change->flags |= kRecordVolatile;
      out_cast(o);
      return;
    }
    case kAddressOfOp: out_cast(o); return;
    case kNegateOp: case kComplementOp:
      load_argument(l, true, o);
      emit(o->op == kNegateOp ? -147 : -148, reduced(r->type));
      out_cast(o);
      return;
    case kConvertOp: {
      const int kind = parst_of(l->type);
      // No consumer is passed because the conversion is this operator's own work and is emitted
      // below.
      load_argument(l, kind != kStruct && kind != kUnion, nullptr);
      const int source = kind == kStruct || kind == kUnion || kind == kFunction ? address_parst(l) : reduced(l->type);
      if (parst_of(r->type) == kVoid) {
        // A cast to void discards the value here and returns before any search for a consumer.
        emit(-190, source);
        return;
      }
      const int target = reduced(r->type);
      // Stricter than convert_between: at equal size, two different types go without a record only
      // if both are integral.
      if (parst_size(source) != parst_size(target) ||
          (source != target && (!is_integral_parst(source) || !is_integral_parst(target))))
        emit(-170, source, target);
      out_cast(o);
      return;
    }
    case kMulOp: case kDivOp: case kRemOp: case kShlOp: case kShrOp: case kAndOp: case kXorOp: case kOrOp:
    case kLessOp: case kGreaterOp: case kLessEqualOp: case kGreaterEqualOp: case kEqualOp: case kNotEqualOp: {
      // The two zeros hold the places of operators that this case does not handle, so that the
      // index from kMulOp stays right.
      constexpr std::int32_t kCvm[] = {-151, -152, -153, 0, 0, -161, -160, -172, -171, -174, -173, -175, -176,
                                       -164, -166, -165};
      load_argument(l, true, o);
      load_argument(rt, true, o);
      const bool compare = o->op >= kLessOp && o->op <= kNotEqualOp;
      // A comparison's record carries the type of its operands, not that of its answer.
      const int parst = compare ? (is_pointer_parst(r->value) ? pointer_compare_parst(l, rt) : type_filter_M24(r->value))
                                : reduced(r->type);
      emit(kCvm[o->op - kMulOp], parst);
      out_cast(o);
      return;
    }
    case kAddOp: case kSubOp:
      if (is_pointer_result(o)) {
        if (o->op == kAddOp && r->value == 0) {
          load_argument(rt, true, o);
          // Same pairing as in kIndexOp: with the integer loaded first, the record must be -191.
          load_argument(l, true, o);
          emit(-191, reduced(rt->type), reduced(r->type));
        } else {
          load_argument(l, true, o);
          load_argument(rt, true, o);
          emit(o->op == kAddOp ? -204 : -205, reduced(rt->type), reduced(r->type));
        }
      } else if (o->op == kSubOp && rt != nullptr && is_pointer_parst(parst_of(rt->type))) {
        load_argument(l, true, o);
        load_argument(rt, true, o);
        // For the difference of two pointers the record needs both the type of the result and,
        // from the result's value, the pointer type.
        emit(-154, reduced(r->type), type_filter_M24(r->value));
      } else {
        load_argument(l, true, o);
        load_argument(rt, true, o);
        emit(o->op == kAddOp ? -149 : -150, reduced(r->type));
      }
      out_cast(o);
      return;
    case kAssignOp: {
      const int kind = parst_of(rt->type);
      if (kind == kStruct || kind == kUnion) {
        load_argument(l, false, o);
        load_argument(rt, false, o);
        // Both sides are loaded as addresses, source first. The source's pointer type goes above
        // the low byte and the target's into it: 18 and 16 give 18 * 256 + 16 = 4624.
        emit(-199, address_parst(l) * 256 + address_parst(rt), static_cast<std::int32_t>(type_size(rt->type)));
      } else if (g_bit_field.field != nullptr) {
        load_argument(l, true, o);
        const BitFieldState f = g_bit_field;
        g_bit_field = BitFieldState{};
        CvmRecord* store = emit(-180, f.storage, f.address * 256 + f.field->width, f.field->bit_offset);
        if (f.volatile_unit) store->flags |= kRecordVolatile;
      } else if (rt->kind == kIndirectElement) {
        load_argument(l, true, o);
        // The target's address was left by an earlier operator, so the store only names the
        // pointer type to go through.
        emit(-194, reduced(rt->type), is_pointer_parst(rt->address_parst) ? rt->address_parst : default_data_pointer());
      } else {
        load_argument(l, true, o);
        // A named target is stored to directly through its symbol, and its address is not loaded
        // at all.
        emit(in_frame(rt->am) ? -185 : -184, reduced(rt->type), 0, reinterpret_cast<std::intptr_t>(rt->am));
      }
      out_cast(o);
      return;
    }
    case kJumpZeroOp: case kJumpNonZeroOp:
      load_argument(l, true, nullptr);
      emit(o->op == kJumpZeroOp ? -136 : -137, 0, 0, reinterpret_cast<std::intptr_t>(r->am));
      return;
    case kDropOp: {
      const int kind = parst_of(l->type);
      if (kind == kVoid) return;
      load_argument(l, kind != kStruct && kind != kUnion && kind != kArray && kind != kFunction, nullptr);
      // Structures, unions, arrays and functions were loaded as addresses, so the dropped item has
      // a pointer type.
      emit(-190, kind == kStruct || kind == kUnion || kind == kArray || kind == kFunction ? address_parst(l)
                                                                                       : reduced(l->type));
      return;
    }
    // The label goes into the record's left field, unlike the jumps, which keep their target in
    // the value.
    case kLabelOp: emit(-3)->left = l->am; return;
    case kArgumentOp: {
      const int kind = parst_of(l->type);
      if (r->value == kIntrinsicArgument) {
        // An intrinsic's argument is left as a plain value, with no argument record after it.
        load_argument(l, kind != kStruct && kind != kUnion, o);
        return;
      }
      if (kind == kStruct || kind == kUnion) {
        load_argument(l, false, nullptr);
        // An alignment of 0 becomes 1, which keeps the division below valid. With alignment 4 a
        // structure of 5 bytes takes (5 + 3) / 4 * 4 = 8.
        const int align = cfe().stack_align > 1 ? cfe().stack_align : 1;
        const auto size = static_cast<std::int32_t>((type_size(l->type) + align - 1) / align * align);
        emit(-187, r->value, size, address_parst(l));
        return;
      }
      load_argument(l, true, o);
      emit(-186, reduced(r->type), r->value);
      return;
    }
    case kJumpOp: emit(-135, 0, 0, reinterpret_cast<std::intptr_t>(r->am)); return;
    case kSwitchOp:
      // The selector's value, which the switch's tests or table consume.
      load_argument(l, true, nullptr);
      emit(-190, reduced(l->type));
      return;
    case kReturnOp: {
      const int kind = parst_of(r->type);
      if ((kind == kStruct || kind == kUnion) && rt != nullptr && rt->am != nullptr) {
        // The object is copied to the caller's result area, whose address
        // is the result.
        const int area = reduced(rt->am->type);
        // The copy record expects the source address before the target's, as in kAssignOp, so the
        // object is loaded ahead of the result area's pointer.
        load_argument(l, false, nullptr);
        emit(in_frame(rt->am) ? -183 : -177, area, 0, reinterpret_cast<std::intptr_t>(rt->am));
        emit(-199, address_parst(l) * 256 + area, static_cast<std::int32_t>(type_size(r->type)));
        emit(-189, area);
        return;
      }
      load_argument(l, true, o);
      // In a void function the operand is still loaded, but no result record follows.
      if (kind != kVoid) emit(-189, reduced(r->type));
      return;
    }
    case kTestOp: case kNotOp:
      load_argument(l, true, nullptr);
      // The test is made in the operand's own type, hence the null consumer above; the answer has
      // the result's type, which out_cast converts.
      emit(o->op == kTestOp ? -203 : -202, reduced(l->type));
      out_cast(o);
      return;
    case kCallBeginOp: {
      // An intrinsic call gets no begin record, matching kCallOp, which emits a single record for
      // it.
      if (is_intrinsic_call(l)) return;
      const Type* callee = unqualified_type(l->type);
      if (is_pointer_parst(callee->kind)) callee = unqualified_type(next_type(callee));
      emit(-132, 0, 0, callee->kind == kFunction ? reinterpret_cast<std::intptr_t>(descriptor(callee)) : 0);
      return;
    }
    case kCopyOp: {
      // The copied value has its operand's type until it is converted
      // for the consumer; a result both arms of ?: produce keeps its type.
      const int kind = parst_of(l->type);
      load_argument(l, kind != kStruct && kind != kUnion, nullptr);
      if (kind == kStruct || kind == kUnion) return;
      const Operator* consumer = consumer_of(o);
      Type* wanted = wanted_type(consumer, r);
      // The conversion starts from the operand's type, so out_cast, which starts from the result's
      // type, cannot be used. The value goes to the wanted type in one step.
      convert_between(l->type, wanted != nullptr ? wanted : r->type);
      if (wanted != nullptr) r->type = wanted;
      return;
    }
    default:
      if (o->op >= kFirstCompoundOp && o->op <= kLastCompoundOp) {
        // The value is loaded before the target's address; bit_field_compound relies on the same
        // order.
        load_argument(l, true, o);
        load_argument(rt, false, o);
        if (g_bit_field.field != nullptr) {
          bit_field_compound(o);
          out_cast(o);
          return;
        }
        const bool pointer_target = is_pointer_parst(parst_of(rt->type)) && (o->op == 35 || o->op == 36);
        if (pointer_target) {
          // wanted_type has already brought the value to the index type, which the record names
          // beside the pointer's type.
          emit(o->op == 35 ? -200 : -201, type_filter_M24(cfe().index_type), reduced(rt->type));
          return;
        }
        CvmRecord* change = emit(kCompoundCvm[o->op - kFirstCompoundOp], reduced(rt->type), address_parst(rt), o->extra);
        if (is_volatile_type(rt->type)) change->flags |= kRecordVolatile;
        out_cast(o);
        return;
      }
      report_internal_error_M00("make_CVM_expr_M24", "no such case", o->op, 0);
  }
}

}  // namespace

void make_CVM_expr_M24(std::int32_t line, const char* file, int column) {
  ExpressionState& s = es();
  // Nothing may carry over from an earlier expression, or its field would be taken for this one's.
  g_bit_field = BitFieldState{};
  for (Operator* o = s.anchor->next; o != nullptr; o = o == s.last ? nullptr : o->next) {
    if (o->op == kJumpZeroOp || o->op == kJumpNonZeroOp || o->op == kLabelOp || o->op == kJumpOp) continue;
    // Done for the whole list before anything is translated, because wanted_type looks ahead at
    // the types of operators whose turn has not yet come. Offset elements keep the member's
    // declared type.
    for (Element* e : {o->left, o->right, o->result})
      if (e != nullptr && unqualified_type(e->type)->kind == kArray && e->kind != kOffsetElement) e->type = arr_to_ptr_M16(e);
  }
  const CfeData& c = cfe();
  // The record keeps a pointer to this block, so it is taken from the arena and not from the
  // stack. The count of 13 must agree with the array below, whose full size is copied.
  auto* position = static_cast<std::intptr_t*>(arena_alloc_M00(13 * sizeof(std::intptr_t)));
  const std::intptr_t words[13] = {reinterpret_cast<std::intptr_t>(file), line, c.warnings_on, c.opt_size,
                                   c.opt_speed, c.opt_level, c.opt_given, c.opt_digit_a, c.opt_digit_c,
                                   static_cast<std::intptr_t>(c.opt_upper_mask),
                                   static_cast<std::intptr_t>(c.opt_lower_mask), c.debug_flags, column};
  std::memcpy(position, words, sizeof words);
  // The position goes in ahead of all records of the expression.
  emit(-126, line, 0, reinterpret_cast<std::intptr_t>(position));
  // The list ends at s.last, which need not have a null next pointer.
  for (Operator* o = s.anchor->next; o != nullptr; o = o == s.last ? nullptr : o->next) translate(o);
}

}  // namespace compiler
