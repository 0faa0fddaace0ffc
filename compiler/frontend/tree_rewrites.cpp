// The simplifications the tree builder applies to single records as it
// builds them: address parsts and address records, pointer casts and
// offsets, constant shifts and remainders, calls whose result comes back
// in memory, store conversions, and the warnings on suspicious compares.
#include <cstring>
#include <utility>
#include <vector>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/tree_builder.h"

namespace compiler {
namespace {

const CfeData& cfe() { return run().cfe; }
constexpr std::int32_t kAutoBase = 100000000;

bool is_constant(const CvmRecord* r) { return r != nullptr && r->op == kOpConstant; }

void warn(int number) { warning_at_line_M00(number, cfe().current_line); }

// The width in bits of an integer parst.
int width_of(int p) { return p <= 2 ? 8 : p <= 4 ? 16 : 32; }

}  // namespace

int get_ptr_opr_size_M26(int p) {
  const CfeData& c = cfe();
  if (p == kDefaultPointer) return reduce_parst_M30(c.index_type);
  if (p >= 16 && p <= 23) return reduce_parst_M30(c.dptr_index[p - 16]);
  if (p >= 24 && p <= 31) {
    const int data = run().declarations.default_data_pointer;
    return reduce_parst_M30(c.dptr_index[(data >= 16 && data <= 23 ? data : 16) - 16]);
  }
  report_internal_error_M00("get_ptr_opr_size_M26", "Wrong parst type", p, 0);
}

int out_of_bounds_M26(int constant_parst, std::int32_t value, int target) {
  if (constant_parst < 1 || constant_parst > 6)
    report_internal_error_M00("out_of_bounds_M26", "Wrong const type", constant_parst, 0);
  const bool is_signed = is_signed_parst(constant_parst);
  switch (target) {
    case 1: return is_signed ? (value < -128 || value > 127) : (value < 0 || value > 127);
    case 2: return value < 0 || value > 255;
    case 3: return is_signed ? (value < -32768 || value > 32767) : (value < 0 || value > 32767);
    case 4: return value < 0 || value > 65535;
    case 5: case 6: case 8: case 9: case 10: return 0;
    default: report_internal_error_M00("out_of_bounds_M26", "Wrong type", target, 0);
  }
}

int address_parst_of(CvmRecord* load) {
  const Am* am = reinterpret_cast<const Am*>(load->value);
  const Type* t = am->type;
  const Type* u = unqualified_type(t);
  if (u != nullptr && u->kind == kFunction) {
    const int code = attr_to_ptr_parst_M30(descriptor(u)->code_memory);
    return code >= 24 ? code : run().declarations.default_code_pointer;
  }
  if (am->scope_level >= 0 && t != nullptr && t->kind == kQualifier && (t->word & 0x3f0) != 0)
    return attr_to_ptr_parst_M30(t->word & 0x3f0);
  return run().declarations.default_data_pointer;
}

void add_info_rec(CvmRecord* load) {
  if (load->op != kOpStaticAddress && load->op != kOpFrameAddress)
    report_internal_error_M00("add_info_rec - M26", "Wrong CVM", load->op, 0);
  Am* am = reinterpret_cast<Am*>(load->value);
  AddressRecord* a = alloc_addr_rec_M30();
  a->am = am;
  const Type* t = unqualified_type(am->type);
  if (t != nullptr && t->kind == kStruct) {
    a->kind = kAddressStructure;
    a->size = static_cast<std::int32_t>(t->word);
  } else if (t != nullptr && t->kind == kArray) {
    a->kind = kAddressArray;
    a->size = static_cast<std::int32_t>(t->word);
  } else {
    a->kind = am->use_count & kAddressTaken;
  }
  load->value = reinterpret_cast<std::intptr_t>(a);
}

namespace {

// The declared object an address constant was made from: constant folding
// copies the object's am whole and moves the copy's value, so the original
// is the am of the same creation number: one of the function's own
// objects, or the file-level object its name is still bound to.
Am* original_object(const Am* copy) {
  TreeState& t = tree_state();
  if (!t.frame_objects_known) {
    t.frame_objects_known = true;
    const FunctionDescriptor* d = descriptor(unqualified_type(function_entry_am(t.enter)->type));
    for (const LocalRecord* l = static_cast<const LocalRecord*>(d->locals); l != nullptr; l = l->next)
      if (l->storage_class != -1 && l->object != nullptr)
        t.frame_objects.emplace(static_cast<Am*>(l->object)->sequence, static_cast<Am*>(l->object));
  }
  Am* found = nullptr;
  if (const auto at = t.frame_objects.find(copy->sequence); at != t.frame_objects.end()) found = at->second;
  else if (copy->name != nullptr) found = am_of(copy->name);
  return found != nullptr && found != copy && found->sequence == copy->sequence && found->segment == copy->segment
             ? found
             : nullptr;
}

bool volatile_am(const Am* am) { return am->type != nullptr && am->type->kind == kQualifier && (am->type->word & 0x4) != 0; }

}  // namespace

CvmRecord* split_address_constant(CvmRecord* load) {
  Am* copy = reinterpret_cast<Am*>(load->value);
  const bool frame = load->op == kOpFrameAddress;
  const int p = parst_of(copy->type);
  const bool bit_object = (p == 14 || p == 15) && copy->segment == 0 && copy->storage_class != kExtern;
  Am* original = copy->scope_level == -2 || bit_object ? nullptr : original_object(copy);
  // A volatile member of an object that is not volatile: the access keeps
  // the copy, which the member access made volatile.
  if (original != nullptr && volatile_am(copy) && !volatile_am(original)) original = nullptr;
  if (original != nullptr && original->value == copy->value) {
    load->value = reinterpret_cast<std::intptr_t>(original);
    original = nullptr;
  }
  if (original == nullptr) {
    add_info_rec(load);
    return load;
  }
  // The load becomes the original's address plus the distance; the
  // front end moved the copy's value by that distance.
  CvmRecord* object = new_tree_record(load->op, load->parst, frame ? original->value : 0,
                                      reinterpret_cast<std::intptr_t>(original));
  CvmRecord* distance = new_tree_record(kOpConstant, get_ptr_opr_size_M26(load->parst), 0,
                                        static_cast<std::intptr_t>(copy->value) - original->value);
  load->op = kOpPointerAdd;
  load->aux = 0;
  load->value = 0;
  load->left = object;
  object->prev = load;
  load->right = distance;
  distance->prev = load;
  add_info_rec(object);
  return load;
}

void warn_constant_compare(CvmRecord* c) {
  const CvmRecord* k = right_of(c);
  const int p = c->parst;  // the comparison's type, not its operand's load
  if (!is_integer_parst(p) || !is_constant(k)) return;
  const std::int64_t v = static_cast<std::int64_t>(k->value);
  std::int64_t smallest = 0, largest = 0, seen = v;
  switch (p) {
    case 1: smallest = -128; largest = 127; break;
    case 2: largest = 255; seen = v & 0xff; break;
    case 3: smallest = -32768; largest = 32767; break;
    case 4: largest = 65535; seen = v & 0xffff; break;
    case 5: smallest = INT32_MIN; largest = INT32_MAX; seen = static_cast<std::int32_t>(v); break;
    default: largest = 0xffffffffLL; seen = static_cast<std::uint32_t>(v); break;
  }
  if (p == 1 || p == 3) seen = static_cast<std::int32_t>(v);
  const bool at_low = (c->op == -173 || c->op == -172) && seen == smallest;
  const bool at_high = (c->op == -171 || c->op == -174) && seen == largest;
  if (at_low || at_high) warn(is_signed_parst(p) ? 51 : 49);
}

void warn_jump_condition(CvmRecord* jump) {
  const CvmRecord* condition = left_of(jump);
  if (condition == nullptr) return;
  if (condition->op == kOpStore && is_constant(right_of(condition))) {
    warn(44);
    return;
  }
  if (!cfe().global_typecheck || (condition->op != -161 && condition->op != -148)) return;
  const CvmRecord* conversion = left_of(condition);
  if (conversion == nullptr || conversion->op != kOpConversion) return;
  const int to = conversion->parst, from = conversion->aux;
  const bool fine = to == 1 || to == 2 || to == 14 || to == 15 || ((to == 3 || to == 4) && from != 2) ||
                    ((to == 5 || to == 6) && from != 2 && from != 4);
  if (!fine) warn(43);
}

void insert_pointer_cast(CvmRecord* c) {
  if (!is_pointer_parst(c->parst)) return;
  CvmRecord* operand = left_of(c)->parst != c->parst ? left_of(c) : right_of(c);
  if (operand->parst != c->parst) insert_conversion(operand, c->parst);
}

void normalize_pointer_add(CvmRecord* add) {
  CvmRecord* integer = right_of(add);
  const int wanted = get_ptr_opr_size_M26(add->parst);
  if (integer->parst != wanted && sizeof_type_M30(integer->parst) != sizeof_type_M30(wanted)) {
    if (integer->op == kOpConversion) {
      integer->parst = wanted;
      if (sizeof_type_M30(integer->aux) == sizeof_type_M30(wanted)) {
        CvmRecord* inner = left_of(integer);
        replace_CVM_M26(integer, inner);
        free_CVM_M26(integer);
      }
    } else if (is_constant(integer) && is_integer_parst(wanted)) {
      integer->parst = wanted;
    } else {
      insert_conversion(integer, wanted);
    }
  }
  CvmRecord* pointer = left_of(add);
  if (pointer->parst != add->parst) insert_conversion(pointer, add->parst);
  // A constant on the left of the offset moves outward.
  integer = right_of(add);
  if ((integer->op == -149 || integer->op == -150) && is_constant(left_of(integer))) {
    CvmRecord* k = left_of(integer);
    CvmRecord* x = right_of(integer);
    const bool inner_add = integer->op == -149;
    const bool outer_add = add->op == kOpPointerAdd;
    // a + (k + x) -> (a + x) + k;  a + (k - x) -> (a - x) + k;
    // a - (k + x) -> (a - x) - k;  a - (k - x) -> (a + x) - k.
    CvmRecord* a = left_of(add);
    CvmRecord* inner = new_tree_record(outer_add == inner_add ? kOpPointerAdd : kOpPointerSubtract, add->parst,
                                       x->parst, 0);
    inner->left = a;
    a->prev = inner;
    inner->right = x;
    x->prev = inner;
    x->next = nullptr;
    add->left = inner;
    inner->prev = add;
    add->right = k;
    k->prev = add;
    k->next = nullptr;
    k->parst = add->aux;
    if (!outer_add) add->op = kOpPointerSubtract;
    free_CVM_M26(integer);
  }
}

void insert_store_conversion(CvmRecord* store) {
  if (!is_pointer_parst(store->parst)) return;
  CvmRecord* value = right_of(store);
  if (value != nullptr && sizeof_type_M30(store->parst) != sizeof_type_M30(value->parst))
    insert_conversion(value, store->parst);
}

namespace {

// The caller's area for a result that comes back in memory: one per
// function, at the end of its frame, as large as the largest result.
Am* hidden_result_area(std::int32_t size) {
  TreeState& t = tree_state();
  Am* function = function_entry_am(t.enter);
  FunctionDescriptor* d = descriptor(unqualified_type(function->type));
  for (QmarkRecord* q = t.hidden; q != nullptr; q = q->next) {
    Am* am = reinterpret_cast<Am*>(q->record);
    const std::int32_t end = am->value - kAutoBase + static_cast<std::int32_t>(type_size(am->type));
    if (end == d->auto_size || static_cast<std::int32_t>(type_size(am->type)) >= size) {
      if (static_cast<std::int32_t>(type_size(am->type)) < size) d->auto_size += size - static_cast<std::int32_t>(type_size(am->type));
      return am;
    }
  }
  auto* am = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
  std::memset(static_cast<void*>(am), 0, sizeof(Am));
  am->scope_level = -2;
  am->segment = kFrameSegment;
  am->value = kAutoBase + (d->auto_size < 0 ? 0 : d->auto_size);
  am->type = new_type(kStruct, nullptr, static_cast<std::uint32_t>(size));
  d->auto_size = (d->auto_size < 0 ? 0 : d->auto_size) + size;
  const int align = cfe().stack_align;
  if (align > 1) d->auto_size = (d->auto_size + align - 1) / align * align;
  add_qmark(t.hidden, reinterpret_cast<CvmRecord*>(am));
  return am;
}

void map_call(CvmRecord* call) {
  if (GlobalHooks& g = global_X00(); g.map_call_parameters != nullptr) g.map_call_parameters(call);
}

}  // namespace

void check_return_size(CvmRecord* call) {
  const int p = call->parst;
  const FunctionDescriptor* d = reinterpret_cast<const FunctionDescriptor*>(call->value);
  const std::int32_t size = p == kVoid ? 0 : static_cast<std::int32_t>(type_size(d->return_type));
  CvmRecord* next = call->next;
  if (p != kStruct && p != kUnion && size <= cfe().return_size) {
    map_call(call);
    if (next != nullptr && next->op == -188) {
      call->parst = next->parst;
      call->next = next->next;
      if (next->next != nullptr) next->next->prev = call;
      free_CVM_M26(next);
    } else if (p == kVoid && (next == nullptr || next->op != kOpDiscard)) {
      CvmRecord* discard = new_tree_record(kOpDiscard, kVoid, 0, 0);
      replace_CVM_M26(call, discard);
      discard->left = call;
      call->prev = discard;
    }
    return;
  }
  if (next == nullptr || (next->op != -188 && next->op != -183 && next->op != -182 && next->op != -177 && next->op != -179))
    report_internal_error_M00("check_return_size - M26", "No load", next != nullptr ? next->op : 0, 0);
  // The result area's address follows the callee in the call's left chain.
  CvmRecord* area = next;
  call->next = area->next;
  if (area->next != nullptr) area->next->prev = call;
  area->next = nullptr;
  if (area->op == -188) {
    call->parst = area->parst;
    area->op = kOpFrameAddress;
    area->value = reinterpret_cast<std::intptr_t>(hidden_result_area(size));
    area->aux = reinterpret_cast<Am*>(area->value)->value;
  } else {
    const bool frame = area->op == -183 || area->op == kOpFrameAddress;
    const bool was_load = area->op == -183 || area->op == -177;
    area->op = frame ? kOpFrameAddress : kOpStaticAddress;
    area->aux = frame ? reinterpret_cast<Am*>(area->value)->value : 0;
    if (was_load) {
      CvmRecord* load = new_tree_record(kOpLoadIndirect, p, 0, 0);
      replace_CVM_M26(call, load);
      load->left = call;
      call->prev = load;
    }
  }
  area->parst = address_parst_of(area);
  area->left = area->right = nullptr;
  CvmRecord* callee = left_of(call);
  callee->next = area;
  area->prev = callee;
  add_info_rec(area);
  map_call(call);
}

namespace {

// The direction of a conversion from source s to target t: -1 narrowing,
// 1 widening, 0 neither. Ranks: char, short, long, float, double.
int conversion_direction(int t, int s) {
  auto rank = [](int p) { return p <= 2 ? 1 : p <= 4 ? 2 : p <= 6 ? 3 : p == 8 ? 4 : 5; };
  const bool t_ok = (t >= 1 && t <= 6) || (t >= 8 && t <= 10) || t == 14;
  const bool s_ok = (s >= 1 && s <= 6) || (s >= 8 && s <= 10) || s == 14;
  if (!t_ok || !s_ok) return 0;
  if (t == 14) return s == 14 ? 0 : -1;
  if (s == 14) return 1;
  const int d = rank(t) - rank(s);
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// The operations whose low bits depend only on the low bits of their
// operands, so that they may be done in a narrower parst.
bool narrows_with_operands(int op) {
  return op == -149 || op == -150 || op == -151 || op == -164 || op == -165 || op == -166 || op == -161;
}

// The constant's value as the integer parst p holds it.
std::intptr_t value_in(int p, std::intptr_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  switch (p) {
    case 1: return static_cast<std::int8_t>(u);
    case 2: return u & 0xff;
    case 3: return static_cast<std::int16_t>(u);
    case 4: return u & 0xffff;
    case 5: return static_cast<std::int32_t>(u);
    default: return u;
  }
}

}  // namespace

void opt_cast_add_etc(CvmRecord* outer) {
  // Narrowing an integer operation to an integer parst: the conversions
  // to and from the one-bit parst test for zero and stay.
  std::vector<CvmRecord*> work{outer};
  while (!work.empty()) {
    CvmRecord* c = work.back();
    work.pop_back();
    const int target = c->parst;
    if (c->op != kOpConversion || !is_integer_parst(target) || !is_integer_parst(c->aux) ||
        conversion_direction(target, c->aux) != -1)
      continue;
    CvmRecord* operation = left_of(c);
    if (operation == nullptr || !narrows_with_operands(operation->op)) continue;
    auto widened = [](const CvmRecord* x) {
      return x != nullptr && x->op == kOpConversion && is_integer_parst(x->parst) && is_integer_parst(x->aux) &&
             conversion_direction(x->parst, x->aux) == 1;
    };
    CvmRecord* inner = left_of(operation);
    CvmRecord* other = right_of(operation);
    if (!widened(inner)) {
      if (operation->op == -161 || !widened(other)) continue;
      std::swap(inner, other);
    }
    CvmRecord* parent = c->prev;
    if (parent != nullptr && parent->left != c && parent->right != c && parent->next != c)
      report_internal_error_M00("opt_cast_add_etc - M26", "Corrupted structure", c->op, 0);
    // The widened operand: a source of the target's size needs no
    // conversion; any other size converts straight to the target.
    if (sizeof_type_M30(inner->aux) == sizeof_type_M30(target)) {
      CvmRecord* source = left_of(inner);
      replace_CVM_M26(inner, source);
      free_CVM_M26(inner);
    } else {
      inner->parst = target;
    }
    if (operation->op == -161) {
      // A shift's count is no operand of the target's type: it stays
      // the byte the shift reads.
    } else if (is_constant(other)) {
      other->parst = target;
      other->value = value_in(target, other->value);
    } else if (other->op == kOpConversion && other->aux == target) {
      CvmRecord* source = left_of(other);
      replace_CVM_M26(other, source);
      free_CVM_M26(other);
    } else {
      work.push_back(insert_conversion(other, target));
    }
    operation->parst = target;
    replace_CVM_M26(c, operation);
    free_CVM_M26(c);
  }
}

void check_intrinsic_return_size(CvmRecord* call, const FunctionDescriptor* d) {
  const int p = call->parst;
  if (p != kStruct && p != kUnion && static_cast<std::int32_t>(type_size(d->return_type)) <= cfe().return_size)
    return;
  // The result goes through memory: the load of the result variable that
  // follows goes, and so does the last argument, the result's address.
  CvmRecord* next = call->next;
  if (next != nullptr && next->op == kOpConversion) next = next->next;
  if (next != nullptr && next->op == -183) {
    if (next->prev != nullptr) next->prev->next = next->next;
    if (next->next != nullptr) next->next->prev = next->prev;
    next->next = nullptr;
    free_CVM_M26(next);
  }
  CvmRecord* last = left_of(call);
  if (last == nullptr)
    report_internal_error_M00("check_intrinsic_return_size - M26", "No param", call->aux, 0);
  while (last->next != nullptr) last = last->next;
  if (last == left_of(call)) call->left = nullptr;
  else last->prev->next = nullptr;
  last->prev = nullptr;
  return_element_M26(last);
}

void opt_neg_not(CvmRecord* r) {
  CvmRecord* inner = left_of(r);
  if (inner == nullptr || inner->op != r->op) return;
  CvmRecord* operand = left_of(inner);
  CvmRecord* parent = r->prev;
  if (parent != nullptr && parent->left != r && parent->right != r && parent->next != r)
    report_internal_error_M00("opt_neg_not - M26", "Corrupted structure", r->op, 0);
  replace_CVM_M26(r, operand);
  free_CVM_M26(inner);
  free_CVM_M26(r);
}

void minus_one_to_complement(CvmRecord* s) {
  CvmRecord* k = left_of(s);
  if (!is_constant(k)) return;
  const auto v = static_cast<std::uint32_t>(k->value);
  bool all_ones = false;
  switch (k->parst) {
    case 1: case 3: case 5: case 6: all_ones = static_cast<std::int32_t>(v) == -1; break;
    case 2: all_ones = (v & 0xff) == 0xff; break;
    case 4: all_ones = (v & 0xffff) == 0xffff; break;
    case 14: all_ones = v != 0; break;
    default: break;
  }
  if (!all_ones) return;
  s->op = -148;
  s->left = s->right;
  s->right = nullptr;
  free_CVM_M26(k);
}

void unsigned_mod_to_and(CvmRecord* r) {
  CvmRecord* k = right_of(r);
  if ((r->parst != 2 && r->parst != 4 && r->parst != 6) || !is_constant(k)) return;
  const auto v = static_cast<std::uint32_t>(k->value);
  if (v < 2 || (v & (v - 1)) != 0) return;
  r->op = -164;
  k->value = static_cast<std::intptr_t>(v - 1);
}

void add_negate_to_subtract(CvmRecord* a) {
  CvmRecord* l = left_of(a);
  CvmRecord* r = right_of(a);
  if (r->op == -147) {
    a->op = -150;
    a->right = r->left;
    right_of(a)->prev = a;
    free_CVM_M26(r);
  } else if (l->op == -147) {
    a->op = -150;
    a->left = r;
    a->right = l->left;
    right_of(a)->prev = a;
    free_CVM_M26(l);
  }
}

CvmRecord* shift_count_check(CvmRecord* s) {
  CvmRecord* k = right_of(s);
  const int p = s->parst;
  if (!is_constant(k) || !is_integer_parst(p) || (s->op == -160 && is_signed_parst(p))) return s;
  if (k->value < width_of(p)) return s;
  // The operand is evaluated for its effects; the value is 0.
  CvmRecord* operand = left_of(s);
  s->op = kOpDiscard;
  s->parst = operand->parst;
  s->right = nullptr;
  CvmRecord* after = s->next;
  k->parst = p;
  k->value = 0;
  k->prev = s;
  k->next = after;
  if (after != nullptr) after->prev = k;
  s->next = k;
  if (tree_state().cursor == s) tree_state().cursor = k;
  return k;
}

namespace {

// The largest magnitude a value of the integer parst can have.
std::int64_t largest_magnitude(int p) {
  switch (p) {
    case 1: return 128;
    case 2: return 255;
    case 3: return 32768;
    case 4: return 65535;
    default: return 0;
  }
}

// x op= v becomes x = (T)((D)x op v): the operation in its own parst D.
bool expand_compound_assignment(CvmRecord* r, CvmRecord* conversion, int d) {
  CvmRecord* address = copy_simple_expr_M26(left_of(r));
  if (address == nullptr) return false;
  static constexpr std::int32_t kPlain[] = {-153, -152, -151, -150, -149};  // -159 .. -155
  const int destination = r->parst;
  CvmRecord* load = new_tree_record(kOpLoadIndirect, destination, 0, 0);
  load->left = address;
  address->prev = load;
  CvmRecord* widened = new_tree_record(kOpConversion, d, destination, 0);
  widened->left = load;
  load->prev = widened;
  CvmRecord* value = left_of(conversion);
  CvmRecord* operation = new_tree_record(kPlain[r->op + 159], d, 0, 0);
  operation->left = widened;
  widened->prev = operation;
  operation->right = value;
  value->prev = operation;
  conversion->left = operation;
  operation->prev = conversion;
  r->op = kOpStore;
  r->aux = 0;
  r->value = 0;
  return true;
}

// x op= v in the parst D of the operation: expanded where x can be read
// again; else v is left in D (converted there if need be) and the code
// generator, which reaches x through an address computed once, takes the
// operation in D.
void operate_in(CvmRecord* r, CvmRecord* conversion, int d) {
  if (expand_compound_assignment(r, conversion, d)) return;
  CvmRecord* value = left_of(conversion);
  if (value->parst == d) {
    replace_CVM_M26(conversion, value);
    free_CVM_M26(conversion);
    return;
  }
  conversion->parst = d;
  conversion->aux = value->parst;
}

// The parst in which C computes an operation of two integer parsts: both
// promoted to int, then the wider, unsigned at equal width.
int common_integer_parst(int a, int b) {
  a = a < 3 ? 3 : a;
  b = b < 3 ? 3 : b;
  if (a == 6 || b == 6) return 6;
  if (a == 5 || b == 5) return 5;
  return a == 4 || b == 4 ? 4 : 3;
}

// x /= v or x %= v with an integer value of its own parst (the front end
// leaves it unconverted): x = (T)((D)x op (D)v) when the common parst D is
// not the destination's and x can be read again; else v is converted to
// the destination's parst, as any converted value is.
void divide_in_common_parst(CvmRecord* r) {
  CvmRecord* value = right_of(r);
  const int destination = r->parst;
  const int d = common_integer_parst(destination, value->parst);
  CvmRecord* conversion = insert_conversion(value, destination);
  if (d != destination && expand_compound_assignment(r, conversion, d)) {
    conversion->aux = d;
    if (value->parst != d) insert_conversion(value, d);
    return;
  }
  if (d != destination) {
    // x is reached through an address computed once: the code generator
    // takes the operation in D, given v there.
    if (value->parst == d) {
      replace_CVM_M26(conversion, value);
      free_CVM_M26(conversion);
    } else {
      conversion->parst = d;
      opt_cast_add_etc(conversion);
    }
    return;
  }
  opt_cast_add_etc(conversion);
}

}  // namespace

void fold_compound_assignment(CvmRecord* r) {
  if (r->op < -159 || r->op > -155 || r->parst == 14 || r->parst == 15 || r->value == 0) return;
  int d = reduce_parst_M30(static_cast<int>(r->value));
  r->value = d;
  if ((r->op == -158 || r->op == -159) && is_integer_parst(r->parst) && right_of(r) != nullptr &&
      right_of(r)->op != kOpConversion && right_of(r)->parst != r->parst && is_integer_parst(right_of(r)->parst)) {
    divide_in_common_parst(r);
    return;
  }
  CvmRecord* conversion = right_of(r);
  if (conversion == nullptr || conversion->op != kOpConversion) return;
  const int destination = r->parst;
  const bool divide = r->op == -158 || r->op == -159;
  if (is_floating_parst(d)) {
    if (is_floating_parst(destination)) {
      if (destination < d) expand_compound_assignment(r, conversion, d);
      return;
    }
    // An integer (a long too) reached through an address computed once:
    // the code generator takes the operation in float.
    operate_in(r, conversion, d);
    return;
  }
  if (d < 3 || d > 6) return;
  if (d == 3 || d == 4) {
    if (destination == 3 || destination == 4) return;
  }
  // Adding, subtracting and multiplying give the same low bits in any
  // width; so does everything into a destination as wide as the operation.
  if (!divide || destination == 5 || destination == 6 || is_floating_parst(destination)) return;
  const bool unsigned_operation = d == 4 || d == 6;
  CvmRecord* k = left_of(conversion);
  if (!is_constant(k) || (unsigned_operation && is_signed_parst(destination))) {
    operate_in(r, conversion, d);
    return;
  }
  if (!is_integer_parst(k->parst) || out_of_bounds_M26(k->parst, static_cast<std::int32_t>(k->value), destination) == 0)
    return;
  // A divisor beyond every value of the destination gives the quotient 0
  // and leaves the destination as its remainder; a smaller one (a negative
  // divisor of an unsigned destination, the lowest value of a signed one)
  // needs the operation done in its own parst.
  std::int64_t magnitude = static_cast<std::int32_t>(k->value);
  if (magnitude < 0) magnitude = -magnitude;
  if (magnitude <= largest_magnitude(destination) || (r->op == -159 && is_signed_parst(destination))) {
    operate_in(r, conversion, d);
    return;
  }
  if (r->op == -158) {
    // x /= k stores 0.
    replace_CVM_M26(conversion, k);
    free_CVM_M26(conversion);
    k->parst = destination;
    k->value = 0;
    r->op = kOpStore;
    r->aux = 0;
    r->value = 0;
    return;
  }
  // x %= k leaves x: only its load remains.
  r->right = nullptr;
  return_element_M26(conversion);
  r->op = kOpLoadIndirect;
  r->aux = 0;
  r->value = 0;
}

void restore_function_options(const CvmRecord* marker) {
  const auto* p = reinterpret_cast<const std::intptr_t*>(marker->value);
  if (p == nullptr) return;
  CfeData& c = run().cfe;
  c.opt_size = static_cast<std::int32_t>(p[3]);
  c.opt_speed = static_cast<std::int32_t>(p[4]);
  c.opt_level = static_cast<std::int32_t>(p[5]);
  c.opt_given = static_cast<std::int32_t>(p[6]);
  c.opt_digit_a = static_cast<std::int32_t>(p[7]);
  c.opt_digit_c = static_cast<std::int32_t>(p[8]);
  c.opt_upper_mask = static_cast<std::uint32_t>(p[9]);
  c.opt_lower_mask = static_cast<std::uint32_t>(p[10]);
  c.debug_flags = static_cast<std::int32_t>(p[11]);
}

}  // namespace compiler
