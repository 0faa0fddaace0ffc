// A finished expression's operator list as postfix CVM records: leaf
// operands are loaded when their consumer is translated, and every value
// is converted where it is loaded or produced to the type its consumer
// uses.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

CfeData& cfe() { return run().cfe; }

constexpr int kFrameSegmentNumber = kFrameSegment;

int reduced(const Type* type) {
  const int p = parst_of(type);
  if (p == kStruct || p == kUnion || p == kVoid) return p;
  return type_filter_M24(p);
}

CvmRecord* emit(std::int32_t op, std::int32_t parst = 0, std::int32_t aux = 0, std::intptr_t value = 0) {
  CvmRecord* r = append_CVM(op);
  r->parst = parst;
  r->aux = aux;
  r->value = value;
  return r;
}

bool in_frame(const Am* am) { return am != nullptr && am->segment == kFrameSegmentNumber; }

bool is_pointer_result(const Operator* o) { return o->result != nullptr && is_pointer_parst(parst_of(o->result->type)); }

// The type in which the consumer uses the element; null for none.
Type* wanted_type(const Operator* consumer, const Element* e) {
  const int op = consumer->op;
  Type* result = consumer->result != nullptr ? consumer->result->type : nullptr;
  switch (op) {
    case kNegateOp: case kComplementOp: case kMulOp: case kDivOp: case kRemOp: case kAndOp: case kXorOp: case kOrOp:
    case kArgumentOp: case kReturnOp:
      return result;
    case 32: case 33: case 34: case 39: case 40: case 41:
      return consumer->left == e ? result : nullptr;
    case kAddOp: case kSubOp:
      if (!is_pointer_result(consumer)) return result;
      if (is_pointer_parst(parst_of(e->type)) || unqualified_type(e->type)->kind == kArray) return nullptr;
      return simple_type(cfe().index_type);
    case kShlOp: case kShrOp: return consumer->left == e ? result : simple_type(kUChar);
    case kLessOp: case kGreaterOp: case kLessEqualOp: case kGreaterEqualOp: case kEqualOp: case kNotEqualOp:
      return consumer->result->value == kDefaultPointer || is_pointer_parst(consumer->result->value)
                 ? nullptr
                 : simple_type(consumer->result->value);
    case 35: case 36:
      if (consumer->left != e) return nullptr;
      return is_pointer_parst(parst_of(consumer->right->type)) ? simple_type(cfe().index_type) : result;
    case 37: case 38: return consumer->left == e ? simple_type(kUChar) : nullptr;
    default: return nullptr;
  }
}

void convert_to(Element* e, Type* target) {
  if (target == nullptr) return;
  const int from = parst_of(e->type);
  const int to = parst_of(target);
  if (from == kFunction || to == kFunction || from == kStruct || from == kUnion || to == kStruct || to == kUnion)
    return;
  if (from == kVoid || to == kVoid) return;
  const int rf = reduced(e->type);
  const int rt = reduced(target);
  if (parst_size(rf) == parst_size(rt) && (rf == rt || (!is_float_parst(rf) && !is_float_parst(rt)))) {
    e->type = target;
    return;
  }
  emit(-170, rf, rt);
  e->type = target;
}

// Loads a leaf operand for the consumer and converts it.
void load_argument(Element* e, bool want_value, const Operator* consumer) {
  switch (e->kind) {
    case kConstantElement: {
      const int p = reduced(e->type);
      if (is_float_parst(p)) {
        float_record image = *e->real;
        float_to_ieee_single_G03(&image);
        emit(-178, p, 0, reinterpret_cast<std::intptr_t>(e->real));
      } else {
        emit(-178, p, 0, static_cast<std::intptr_t>(normalized_value(e->value, p)));
      }
      break;
    }
    case kVariableElement: case kLabelObjectElement:
      if (want_value) emit(in_frame(e->am) ? -183 : -177, reduced(e->type), 0, reinterpret_cast<std::intptr_t>(e->am));
      else emit(in_frame(e->am) ? -182 : -179, get_elem_mem_M16(e), 0, reinterpret_cast<std::intptr_t>(e->am));
      break;
    case kAddressElement:
      emit(in_frame(e->am) ? -182 : -179, is_pointer_parst(parst_of(e->type)) ? parst_of(e->type) : get_elem_mem_M16(e),
           0, reinterpret_cast<std::intptr_t>(e->am));
      break;
    case kComputedElement: case kCallResultElement: case kIndirectElement: break;
    default: report_internal_error_M00("load_argument", "illegal element", e->kind, 0);
  }
  if (consumer != nullptr && want_value) convert_to(e, wanted_type(consumer, e));
}

// Converts the result of the operator just translated for its consumer.
void out_cast(const Operator* o) {
  Element* r = o->result;
  for (const Operator* c = o->next; c != nullptr; c = c == es().last ? nullptr : c->next) {
    if (c->left == r || c->right == r) {
      convert_to(r, wanted_type(c, r));
      return;
    }
  }
  report_internal_error_M00("out_cast - M24", "too far out", o->op, 0);
}

bool dropped_next(const Operator* o) {
  return o != es().last && o->next->op == kDropOp && o->next->left == o->result;
}

// The object reached through the address the operator computed.
void access_object(const Operator* o) {
  Element* r = o->result;
  const int kind = unqualified_type(r->type)->kind;
  const Operator* next = o != es().last ? o->next : nullptr;
  const bool address_wanted =
      next != nullptr && ((next->left == r && (next->op >= kPostIncOp && next->op <= kAddressOfOp)) ||
                          (next->right == r && (next->op == kAssignOp || (next->op >= 32 && next->op <= 41))));
  const std::int32_t address = r->address_parst != 0 ? type_filter_M24(r->address_parst) : default_data_pointer();
  if (kind == kStruct || kind == kUnion || r->kind == kComputedElement || address_wanted) {
    if ((o->op == kMemberOp || o->op == kPointerMemberOp) && o->right != nullptr && o->right->value != 0) {
      const int index = type_filter_M24(cfe().index_type);
      emit(-178, index, 0, o->right->value);
      emit(-204, index, address);
    }
    return;
  }
  if (kind == kFunction) return;
  if (o->op == kMemberOp || o->op == kPointerMemberOp) emit(-192, reduced(r->type), o->right != nullptr ? o->right->value : 0, address);
  else emit(-193, reduced(r->type), address);
  out_cast(o);
}

constexpr std::int32_t kCompoundCvm[] = {-157, -158, -159, -155, -156, -163, -162, -167, -169, -168};

void translate(Operator* o) {
  Element* l = o->left;
  Element* rt = o->right;
  Element* r = o->result;
  switch (o->op) {
    case kIndexOp:
      if (r->value != 0) {
        load_argument(l, true, o);
        load_argument(rt, true, o);
        emit(-204, reduced(rt->type), get_elem_mem_M16(l));
      } else {
        load_argument(rt, true, o);
        load_argument(l, true, o);
        emit(-191, reduced(rt->type), get_elem_mem_M16(l));
      }
      access_object(o);
      return;
    case kCallOp: {
      const Type* callee = unqualified_type(l->type);
      if (is_pointer_parst(callee->kind)) callee = unqualified_type(next_type(callee));
      if (l->kind == kAddressElement && l->am != nullptr) {
        emit(-133, 0, 0, reinterpret_cast<std::intptr_t>(l->am));
      } else {
        load_argument(l, true, o);
        emit(-134, run().declarations.default_code_pointer, 0, reinterpret_cast<std::intptr_t>(descriptor(callee)));
      }
      if (parst_of(r->type) == kVoid) return;
      emit(-188, reduced(r->type));
      out_cast(o);
      return;
    }
    case kMemberOp: load_argument(l, false, o); access_object(o); return;
    case kPointerMemberOp: case kIndirectOp: load_argument(l, true, o); access_object(o); return;
    case kPostIncOp: case kPostDecOp: case kPreIncOp: case kPreDecOp: {
      load_argument(l, false, o);
      std::int32_t op = -195 - (o->op - kPostIncOp);
      if (dropped_next(o) && (op == -195 || op == -196)) op -= 2;
      const Type* t = unqualified_type(l->type);
      const std::int32_t step = is_pointer_parst(t->kind) ? static_cast<std::int32_t>(type_size(next_type(t))) : 1;
      emit(op, reduced(l->type), step, get_elem_mem_M16(l));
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
      load_argument(l, kind != kStruct && kind != kUnion, nullptr);
      const int source = kind == kStruct || kind == kUnion || kind == kFunction ? get_elem_mem_M16(l) : reduced(l->type);
      if (parst_of(r->type) == kVoid) {
        emit(-190, source);
        return;
      }
      const int target = reduced(r->type);
      if (parst_size(source) != parst_size(target) ||
          (source != target && (!is_integral_parst(source) || !is_integral_parst(target))))
        emit(-170, source, target);
      out_cast(o);
      return;
    }
    case kMulOp: case kDivOp: case kRemOp: case kShlOp: case kShrOp: case kAndOp: case kXorOp: case kOrOp:
    case kLessOp: case kGreaterOp: case kLessEqualOp: case kGreaterEqualOp: case kEqualOp: case kNotEqualOp: {
      constexpr std::int32_t kCvm[] = {-151, -152, -153, 0, 0, -161, -160, -172, -171, -174, -173, -175, -176,
                                       -164, -166, -165};
      load_argument(l, true, o);
      load_argument(rt, true, o);
      const bool compare = o->op >= kLessOp && o->op <= kNotEqualOp;
      const int parst = compare ? (is_pointer_parst(r->value) || r->value == kDefaultPointer ? kDefaultPointer
                                                                                              : type_filter_M24(r->value))
                                : reduced(r->type);
      emit(kCvm[o->op - kMulOp], parst);
      out_cast(o);
      return;
    }
    case kAddOp: case kSubOp:
      if (is_pointer_result(o)) {
        if (o->op == kAddOp && r->value == 0) {
          load_argument(rt, true, o);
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
        emit(-199, get_elem_mem_M16(l) * 256 + get_elem_mem_M16(rt), static_cast<std::int32_t>(type_size(rt->type)));
      } else if (rt->kind == kIndirectElement) {
        load_argument(l, true, o);
        emit(-194, reduced(rt->type), rt->address_parst != 0 ? type_filter_M24(rt->address_parst) : default_data_pointer());
      } else {
        load_argument(l, true, o);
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
      emit(-190, kind == kStruct || kind == kUnion || kind == kArray || kind == kFunction ? get_elem_mem_M16(l)
                                                                                       : reduced(l->type));
      return;
    }
    case kLabelOp: emit(-3, 0, 0, reinterpret_cast<std::intptr_t>(l->am)); return;
    case kArgumentOp: {
      const int kind = parst_of(l->type);
      if (kind == kStruct || kind == kUnion) {
        load_argument(l, false, nullptr);
        const int align = cfe().stack_align > 1 ? cfe().stack_align : 1;
        const auto size = static_cast<std::int32_t>((type_size(l->type) + align - 1) / align * align);
        emit(-187, r->value, size, get_elem_mem_M16(l));
        return;
      }
      load_argument(l, true, o);
      emit(-186, reduced(r->type), r->value);
      return;
    }
    case kJumpOp: emit(-135, 0, 0, reinterpret_cast<std::intptr_t>(r->am)); return;
    case kReturnOp:
      load_argument(l, true, o);
      if (parst_of(r->type) != kVoid) emit(-189, reduced(r->type));
      return;
    case kTestOp: case kNotOp:
      load_argument(l, true, nullptr);
      emit(o->op == kTestOp ? -203 : -202, reduced(l->type));
      out_cast(o);
      return;
    case kCallBeginOp: {
      const Type* callee = unqualified_type(l->type);
      if (is_pointer_parst(callee->kind)) callee = unqualified_type(next_type(callee));
      emit(-132, 0, 0, callee->kind == kFunction ? reinterpret_cast<std::intptr_t>(descriptor(callee)) : 0);
      return;
    }
    case kCopyOp: {
      const int kind = parst_of(l->type);
      load_argument(l, kind != kStruct && kind != kUnion, nullptr);
      r->type = l->type;
      out_cast(o);
      return;
    }
    default:
      if (o->op >= kFirstCompoundOp && o->op <= kLastCompoundOp) {
        load_argument(l, true, o);
        load_argument(rt, false, o);
        const bool pointer_target = is_pointer_parst(parst_of(rt->type)) && (o->op == 35 || o->op == 36);
        if (pointer_target) {
          emit(o->op == 35 ? -200 : -201, type_filter_M24(cfe().index_type), reduced(rt->type));
          return;
        }
        emit(kCompoundCvm[o->op - kFirstCompoundOp], reduced(rt->type), get_elem_mem_M16(rt), o->extra);
        out_cast(o);
        return;
      }
      report_internal_error_M00("make_CVM_expr_M24", "no such case", o->op, 0);
  }
}

}  // namespace

void make_CVM_expr_M24(std::int32_t line, const char* file, int column) {
  ExpressionState& s = es();
  for (Operator* o = s.anchor->next; o != nullptr; o = o == s.last ? nullptr : o->next) {
    if (o->op == kJumpZeroOp || o->op == kJumpNonZeroOp || o->op == kLabelOp || o->op == kJumpOp) continue;
    for (Element* e : {o->left, o->right, o->result})
      if (e != nullptr && unqualified_type(e->type)->kind == kArray && e->kind != kOffsetElement) e->type = arr_to_ptr_M16(e);
  }
  const CfeData& c = cfe();
  auto* position = static_cast<std::intptr_t*>(arena_alloc_M00(13 * sizeof(std::intptr_t)));
  const std::intptr_t words[13] = {reinterpret_cast<std::intptr_t>(file), line, c.warnings_on, c.opt_size,
                                   c.opt_speed, c.opt_level, c.opt_given, c.opt_digit_a, c.opt_digit_c,
                                   static_cast<std::intptr_t>(c.opt_upper_mask),
                                   static_cast<std::intptr_t>(c.opt_lower_mask), c.debug_flags, column};
  std::memcpy(position, words, sizeof words);
  emit(-126, line, 0, reinterpret_cast<std::intptr_t>(position));
  for (Operator* o = s.anchor->next; o != nullptr; o = o == s.last ? nullptr : o->next) translate(o);
}

}  // namespace compiler
