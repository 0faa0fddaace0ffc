// The read-modify-write expansion for a code generator that accepts the
// plain forms through `accepts_cvm`.
#include "compiler/optimizer/hook_passes.h"

#include <vector>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/optimizer/temporaries.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

constexpr std::int32_t kLessEqual = -174, kGreater = -171;
constexpr std::int32_t kComplementInPlace = -212, kNegateInPlace = -211;
constexpr std::int32_t kPointerAddAssign = -200, kPointerSubtractAssign = -201;

bool is_integer_parst(int parst) { return parst >= 1 && parst <= 6; }
bool is_pointer_parst(int parst) { return parst == compiler::kDefaultPointer || (parst >= 16 && parst <= 31); }

// The plain operator of a compound assignment, or 0.
std::int32_t plain_operator(std::int32_t op) {
  switch (op) {
    case -169: return -166;  // ^=
    case -168: return -165;  // |=
    case -167: return -164;  // &=
    case -163: return kShiftLeft;
    case -162: return kShiftRight;
    case -159: return -153;  // %=
    case -158: return -152;  // /=
    case -157: return kMultiply;
    case -156: return kSubtract;
    case -155: return kAdd;
    default: return 0;
  }
}

// An address that may be evaluated twice: a constant, a frame or static
// address, through pointer-plus-constant steps.
bool copyable_address(const CvmRecord* a) {
  while (a != nullptr && a->op == kPointerAdd && optimizer::right_of(a) != nullptr && optimizer::right_of(a)->op == kConstant)
    a = optimizer::left_of(a);
  return a != nullptr && (a->op == kConstant || a->op == kFrameAddress || a->op == kStaticAddress);
}

// Held values of these passes live in a temporary when the code generator
// sets `target_options` 0x0001.
bool held_in_temporary() {
  return (compiler::regvar_X00().target_options & compiler::kTargetWidensCompound) != 0;
}

// A second evaluation of the address that `p` stores through, for a load
// of the same place in the stored value: a copy when the address may be
// evaluated twice, else the address becomes a held value. The value is
// evaluated before the address it is stored to, so the load computes the
// held address and the store reads it again.
CvmRecord* address_again(CvmRecord* p) {
  CvmRecord* address = optimizer::left_of(p);
  if (copyable_address(address)) return copy_tree_X01(address);
  // Already held: one more reading of the pair.
  if ((address->op == kKeptValue && address->left == nullptr) || (address->op == kHeldValue && address->right == nullptr))
    return held_again_X30(address);
  detach_from_parent(address);
  CvmRecord* first = hold_value_X30(address, held_in_temporary());
  CvmRecord* again = held_again_X30(first);
  p->left = again;
  again->prev = p;
  return first;
}

// A volatile place's mark, from the record that reaches it to the loads
// and stores that spell it out.
void mark_as(CvmRecord* r, const CvmRecord* from) { r->flags |= from->flags & compiler::kRecordVolatile; }

// The load of the place that `p` stores through.
CvmRecord* load_again(CvmRecord* p, int parst) {
  CvmRecord* load = make_unary_X02(kLoad, parst, nullptr, address_again(p));
  mark_as(load, p);
  return load;
}

// p becomes the store of `value` to its own address.
void store_into(CvmRecord* p, int parst, CvmRecord* value) {
  CvmRecord* address = optimizer::left_of(p);
  if (CvmRecord* old = optimizer::right_of(p); old != nullptr && old != value) {
    detach_from_parent(old);
    free_tree(old);
  }
  make_binary_X02(kStore, parst, p, address, value);
  p->aux = 0;
  p->value = 0;
}

// The load of the place moved by the step: + or - of a constant, an
// integer or a pointer step.
CvmRecord* stepped(CvmRecord* load, int parst, bool up, std::int32_t step) {
  if (is_pointer_parst(parst)) {
    const int index = compiler::get_ptr_opr_size_M26(parst);
    CvmRecord* offset = make_constant_X02(nullptr, index, step);
    CvmRecord* r = make_binary_X02(up ? kPointerAdd : kPointerSubtract, parst, nullptr, load, offset);
    r->aux = index;
    return r;
  }
  return make_binary_X02(up ? kAdd : kSubtract, parst, nullptr, load, make_constant_X02(nullptr, parst, step));
}

bool value_unused(const CvmRecord* p) {
  return p->prev != nullptr && p->prev->op == kDiscard && optimizer::left_of(p->prev) == p;
}

void expand(CvmRecord* p) {
  const int parst = p->parst;
  const std::int32_t op = p->op;
  if (op == kNegate) {
    if (!is_integer_parst(parst) || optimizer::left_of(p) == nullptr) return;
    CvmRecord* x = optimizer::left_of(p);
    make_binary_X02(kSubtract, parst, p, make_constant_X02(nullptr, parst, 0), x);
    return;
  }
  if (op == kLessEqual || op == kGreater) {
    CvmRecord* x = optimizer::left_of(p);
    const CvmRecord* zero = optimizer::right_of(p);
    if ((parst != 2 && parst != 4 && parst != 6 && !is_pointer_parst(parst)) || x == nullptr || zero == nullptr ||
        zero->op != kConstant || zero->value != 0 || !is_jump_condition(p) || is_qmark(x->op) ||
        x->op == kControlExpression || x->op == kCall)
      return;
    CvmRecord* parent = p->prev;
    if (op == kLessEqual) {
      if (is_conditional_jump(parent->op)) parent->op = parent->op == kJumpTrue ? kJumpFalse : kJumpTrue;
      else parent->op = parent->op == kQmark ? kQmarkInverted : kQmark;
    }
    move_contents(x, p);
    return;
  }
  CvmRecord* address = optimizer::left_of(p);
  if (address == nullptr || address->next != nullptr) return;
  if (const std::int32_t plain = plain_operator(op); plain != 0) {
    CvmRecord* value = optimizer::right_of(p);
    const bool shift = plain == kShiftLeft || plain == kShiftRight;
    if (value == nullptr || !is_integer_parst(parst) || (!shift && value->parst != parst)) return;
    detach_from_parent(value);
    store_into(p, parst, make_binary_X02(plain, parst, nullptr, load_again(p, parst), value));
    return;
  }
  switch (op) {
    case kPointerAddAssign: case kPointerSubtractAssign: {
      CvmRecord* value = optimizer::right_of(p);
      if (value == nullptr || !is_pointer_parst(parst)) return;
      detach_from_parent(value);
      CvmRecord* r = make_binary_X02(op == kPointerAddAssign ? kPointerAdd : kPointerSubtract, parst, nullptr,
                                     load_again(p, parst), value);
      r->aux = value->parst;
      store_into(p, parst, r);
      return;
    }
    case kComplementInPlace: case kNegateInPlace:
      if (!is_integer_parst(parst)) return;
      store_into(p, parst, make_unary_X02(op == kComplementInPlace ? kComplement : kNegate, parst, nullptr,
                                          load_again(p, parst)));
      return;
    case kPreIncrement: case kPreDecrement: case kPostIncrement: case kPostDecrement: {
      if (!is_integer_parst(parst) && !is_pointer_parst(parst)) return;
      const auto step = static_cast<std::int32_t>(p->aux);
      const bool up = op == kPreIncrement || op == kPostIncrement;
      const bool post = op == kPostIncrement || op == kPostDecrement;
      if (!post || value_unused(p)) {
        store_into(p, parst, stepped(load_again(p, parst), parst, up, step));
        return;
      }
      // The old value: the new one stepped back.
      if (CvmRecord* old = optimizer::right_of(p)) {
        detach_from_parent(old);
        free_tree(old);
      }
      CvmRecord* load = load_again(p, parst);
      address = optimizer::left_of(p);
      detach_from_parent(address);
      CvmRecord* store = make_binary_X02(kStore, parst, nullptr, address, stepped(load, parst, up, step));
      CvmRecord* back;
      if (is_pointer_parst(parst)) {
        const int index = compiler::get_ptr_opr_size_M26(parst);
        back = make_binary_X02(up ? kPointerSubtract : kPointerAdd, parst, p, store,
                               make_constant_X02(nullptr, index, step));
        back->aux = index;
      } else {
        back = make_binary_X02(up ? kSubtract : kAdd, parst, p, store, make_constant_X02(nullptr, parst, step));
        back->aux = 0;
      }
      back->value = 0;
      return;
    }
    default: return;
  }
}

// ---- Bit-fields on their storage word ----

constexpr std::int32_t kBitExtension = -238;

std::uint32_t field_mask(int width) {
  return width >= 32 ? 0xffffffffu : (std::uint32_t{1} << width) - 1;
}

int unsigned_parst(int parst) { return parst == 1 || parst == 3 || parst == 5 ? parst + 1 : parst; }

CvmRecord* integer_constant(int parst, std::uint32_t value) {
  return make_constant_X02(nullptr, parst, static_cast<std::int32_t>(value));
}

// The field's width, from the record's aux, and whether the field and its
// storage word are ones the expansion can spell out.
int field_width(const CvmRecord* p) {
  const int width = static_cast<int>(p->aux & 0xff);
  const int bits = 8 * compiler::sizeof_type_M30(p->parst);
  const auto offset = static_cast<std::int64_t>(p->value);
  if (!is_integer_parst(p->parst) || width <= 0 || offset < 0 || offset + width > bits) return 0;
  return width;
}

// The field's value from its bits, which stand at bit 0 of `bits` (in the
// storage word's unsigned parst): masked to the width, a signed field
// extended from its top bit. `reuse`, when given, becomes the result.
CvmRecord* field_value(CvmRecord* bits, int parst, int width, CvmRecord* reuse) {
  const int word = unsigned_parst(parst);
  if (parst == word) {
    CvmRecord* r = make_binary_X02(-164, word, reuse, bits, integer_constant(word, field_mask(width)));
    r->aux = 0;
    return r;
  }
  CvmRecord* masked = make_binary_X02(-164, word, nullptr, bits, integer_constant(word, field_mask(width)));
  CvmRecord* r = make_unary_X02(kBitExtension, parst, reuse, masked);
  r->aux = width - 1;
  return r;
}

CvmRecord* as_word(CvmRecord* value, int word) {
  if (value->parst == word) return value;
  CvmRecord* converted = make_unary_X02(kConvert, word, nullptr, value);
  converted->aux = value->parst;
  return converted;
}

// A bit-field load becomes (word >> offset) & mask(width), in the
// unsigned type of the word, with a signed field extended from its top
// bit.
void expand_field_load(CvmRecord* p) {
  const int width = field_width(p);
  CvmRecord* address = optimizer::left_of(p);
  if (width == 0 || address == nullptr || address->next != nullptr) return;
  const int word = unsigned_parst(p->parst);
  const auto offset = static_cast<std::uint32_t>(p->value);
  detach_from_parent(address);
  CvmRecord* value = make_unary_X02(kLoad, word, nullptr, address);
  mark_as(value, p);
  if (offset != 0) value = make_binary_X02(kShiftRight, word, nullptr, value, integer_constant(2, offset));
  field_value(value, p->parst, width, p);
  p->value = 0;
}

// A bit-field store becomes the store into the word of
// (word & ~field) | ((value & mask(width)) << offset); a constant value is
// masked and shifted at once. When the assignment's value is used, the
// value is held and the record becomes a sequence: the store, then the
// field's new value, read from the held value (a constant is the masked
// constant).
void expand_field_store(CvmRecord* p) {
  const int width = field_width(p);
  CvmRecord* address = optimizer::left_of(p);
  CvmRecord* value = optimizer::right_of(p);
  if (width == 0 || address == nullptr || address->next != nullptr || value == nullptr || value->next != nullptr ||
      !is_integer_parst(value->parst))
    return;
  const bool used = !value_unused(p);
  const int parst = p->parst;
  const int word = unsigned_parst(parst);
  const auto offset = static_cast<std::uint32_t>(p->value);
  const std::uint32_t mask = field_mask(width);
  const std::uint32_t field = mask << offset;
  detach_from_parent(value);
  CvmRecord* load = load_again(p, word);
  address = optimizer::left_of(p);
  detach_from_parent(address);
  CvmRecord* bits;
  CvmRecord* result = nullptr;
  if (value->op == kConstant) {
    const std::uint32_t v = static_cast<std::uint32_t>(value->value) & mask;
    bits = integer_constant(word, v << offset);
    if (used) {
      // The constant as the field holds it, negative for a signed field
      // with its top bit set.
      std::int64_t held = v;
      if (parst != word && width < 32 && ((v >> (width - 1)) & 1) != 0) held -= std::int64_t{1} << width;
      result = make_constant_X02(nullptr, parst, static_cast<std::int32_t>(held));
    }
    free_tree(value);
  } else {
    if (used) {
      value = hold_value_X30(value, held_in_temporary());
      result = field_value(as_word(held_again_X30(value), word), parst, width, nullptr);
    }
    bits = make_binary_X02(-164, word, nullptr, as_word(value, word), integer_constant(word, mask));
    if (offset != 0) bits = make_binary_X02(kShiftLeft, word, nullptr, bits, integer_constant(2, offset));
  }
  const std::uint32_t all = field_mask(8 * compiler::sizeof_type_M30(word));
  CvmRecord* kept = make_binary_X02(-164, word, nullptr, load, integer_constant(word, ~field & all));
  CvmRecord* stored = make_binary_X02(-165, word, nullptr, kept, bits);
  if (!used) {
    make_binary_X02(kStore, word, p, address, stored);
    p->aux = 0;
    p->value = 0;
    return;
  }
  CvmRecord* discard = make_unary_X02(kDiscard, word, nullptr, make_binary_X02(kStore, word, nullptr, address, stored));
  make_binary_X02(kSequence, parst, p, result, discard);
  discard->info = reinterpret_cast<std::uintptr_t>(p);
  p->aux = 0;
  p->value = 0;
}

// The plain operator of a bit-field compound assignment, or 0: the field
// forms -226..-217 stand in the order of the compound assignments they
// are made from.
std::int32_t plain_field_operator(std::int32_t op) {
  static constexpr std::int32_t kFromField[] = {-169, -168, -167, -163, -162, -159, -158, -157, -156, -155};
  return op >= -226 && op <= -217 ? plain_operator(kFromField[op + 226]) : 0;
}

constexpr std::int32_t kFieldPreDecrement = -216, kFieldPreIncrement = -215, kFieldPostDecrement = -214,
                       kFieldPostIncrement = -213;

// A bit-field compound assignment or increment becomes the field's store
// of (the field's load op value), the step 1 for an increment, both then
// spelled out on the storage word; the address is copied or held. A post
// form whose value is used gives the old value: the new one stepped back,
// masked to the field (and extended).
void expand_field_update(CvmRecord* p) {
  const int width = field_width(p);
  CvmRecord* address = optimizer::left_of(p);
  if (width == 0 || address == nullptr || address->next != nullptr) return;
  const std::int32_t op = p->op;
  const int parst = p->parst;
  const bool step = op >= kFieldPreDecrement && op <= kFieldPostIncrement;
  const std::int32_t plain =
      step ? (op == kFieldPreIncrement || op == kFieldPostIncrement ? kAdd : kSubtract) : plain_field_operator(op);
  CvmRecord* value = optimizer::right_of(p);
  if (plain == 0) return;
  if (step) {
    if (value != nullptr) return;
    value = make_constant_X02(nullptr, parst, 1);
  } else {
    const bool shift = plain == kShiftLeft || plain == kShiftRight;
    if (value == nullptr || value->next != nullptr || !is_integer_parst(value->parst) || (!shift && value->parst != parst))
      return;
    detach_from_parent(value);
  }
  const bool old_value = (op == kFieldPostDecrement || op == kFieldPostIncrement) && !value_unused(p);
  const auto field = p->aux;
  const auto offset = p->value;
  CvmRecord* load = make_unary_X02(kBitLoad, parst, nullptr, address_again(p));
  load->aux = field;
  load->value = offset;
  mark_as(load, p);
  CvmRecord* operation = make_binary_X02(plain, parst, nullptr, load, value);
  operation->aux = 0;
  address = optimizer::left_of(p);
  detach_from_parent(address);
  CvmRecord* store = make_binary_X02(kBitStore, parst, old_value ? nullptr : p, address, operation);
  store->aux = field;
  store->value = offset;
  mark_as(store, p);
  expand_field_load(load);
  if (!old_value) {
    expand_field_store(store);
    return;
  }
  expand_field_store(store);
  CvmRecord* back = make_binary_X02(plain == kAdd ? kSubtract : kAdd, parst, nullptr, store, make_constant_X02(nullptr, parst, 1));
  back->aux = 0;
  field_value(as_word(back, unsigned_parst(parst)), parst, width, p);
  p->value = 0;
}

bool is_float_value(int parst) { return parst >= 8 && parst <= 10; }

// The value type of the compound assignment is wider than what its target
// computes in: a quotient or remainder in short or long beside a narrower
// target, or a float beside an integer or narrower float target.
bool needs_widening(const CvmRecord* a, const CvmRecord* conversion) {
  const int target = a->parst;
  const auto value_type = static_cast<int>(a->value);
  if (is_float_value(value_type) && value_type > target) return true;
  if (a->op != -159 && a->op != -158) return false;
  if (value_type < 3 || value_type > 6 || target == 5 || target == 6 || is_float_value(target)) return false;
  if ((value_type == 3 || value_type == 4) && (target == 3 || target == 4)) return false;
  const CvmRecord* operand = optimizer::left_of(conversion);
  return operand->op != kConstant ||
         compiler::out_of_bounds_M26(operand->parst, static_cast<std::int32_t>(operand->value), target) != 0;
}

using Rewrite = void (*)(CvmRecord*);

// Operands first, then the record itself, when the hook accepts it.
void walk(CvmRecord* r, std::int16_t (*accepts)(CvmRecord*), Rewrite rewrite) {
  for (CvmRecord* c = optimizer::left_of(r); c != nullptr; c = c->next)
    if (is_operator(c)) walk(c, accepts, rewrite);
  for (CvmRecord* c = optimizer::right_of(r); c != nullptr; c = c->next)
    if (is_operator(c)) walk(c, accepts, rewrite);
  if (accepts(r) != 0) rewrite(r);
}

// Every statement of the function, with the code generator's hook.
void walk_function(CvmRecord* first, Rewrite rewrite) {
  const compiler::RegvarHooks& hooks = compiler::regvar_X00();
  if (hooks.accepts_cvm == nullptr) return;
  for (CvmRecord* c = first; c != nullptr && c->op != kFunctionEnd; c = c->next)
    if (is_operator(c)) walk(c, hooks.accepts_cvm, rewrite);
}

bool is_field_assignment(std::int32_t op) { return op == kBitStore || (op >= -228 && op <= kFieldPostIncrement); }

// The record, one after it in its chain, or one of their operands is a
// field assignment.
bool has_field_assignment(const CvmRecord* r) {
  for (; r != nullptr; r = r->next) {
    if (r->op == kLabel || !is_operator(r)) continue;
    if (is_field_assignment(r->op) || has_field_assignment(optimizer::left_of(r)) ||
        has_field_assignment(optimizer::right_of(r)))
      return true;
  }
  return false;
}

// The statement evaluates the record every time it runs: no ?:, sequence
// or expression with control flow of its own lies between.
bool always_evaluated(const CvmRecord* r, const CvmRecord* top) {
  for (const CvmRecord* p = operand_parent(r); p != top; p = operand_parent(p))
    if (p == nullptr || p->op == kSequence || p->op == kControlExpression || is_qmark(p->op)) return false;
  return true;
}

// The field assignments of the tree whose values hold a further one, the
// outermost of each nest.
void collect_nested(CvmRecord* r, std::vector<CvmRecord*>& out) {
  for (; r != nullptr; r = r->next) {
    if (r->op == kLabel || !is_operator(r)) continue;
    if (is_field_assignment(r->op) && optimizer::right_of(r) != nullptr && has_field_assignment(optimizer::right_of(r))) {
      out.push_back(r);
      collect_nested(optimizer::left_of(r), out);
      continue;
    }
    collect_nested(optimizer::left_of(r), out);
    collect_nested(optimizer::right_of(r), out);
  }
}

// A field assignment whose value holds a further one gets that value from
// a temporary, stored by a statement of its own before the statement, so
// the inner assignment's word is written before the outer one reads it.
// The new statement is treated the same way. Where the statement does not
// always evaluate the assignment, it stays.
void separate_nested_fields(CvmRecord* top) {
  std::vector<CvmRecord*> nested;
  collect_nested(optimizer::left_of(top), nested);
  collect_nested(optimizer::right_of(top), nested);
  for (CvmRecord* a : nested) {
    CvmRecord* value = optimizer::right_of(a);
    if (compiler::regvar_X00().accepts_cvm(a) == 0 || !always_evaluated(a, top) || value->next != nullptr ||
        !fits_a_temporary(value->parst))
      continue;
    detach_from_parent(value);
    Am* temporary = create_temporary_X30(value->parst);
    CvmRecord* store = make_binary_X02(kStore, value->parst, nullptr, temporary_address_X30(temporary), value);
    CvmRecord* statement = make_unary_X02(kDiscard, value->parst, nullptr, store);
    link_statement_after(statement, top->prev);
    CvmRecord* load = make_unary_X02(kLoad, value->parst, nullptr, temporary_address_X30(temporary));
    a->right = load;
    load->prev = a;
    separate_nested_fields(statement);
  }
}

// The sequences of the tree that its statement always evaluates and the
// hook accepts, none inside another: below a ?:, an expression with
// control flow of its own or another sequence nothing is taken.
void collect_sequences(CvmRecord* r, std::vector<CvmRecord*>& out) {
  for (; r != nullptr; r = r->next) {
    if (r->op == kLabel || !is_operator(r) || r->op == kControlExpression || is_qmark(r->op)) continue;
    if (r->op == kSequence) {
      if (compiler::regvar_X00().accepts_cvm(r) != 0) out.push_back(r);
      continue;
    }
    collect_sequences(optimizer::left_of(r), out);
    collect_sequences(optimizer::right_of(r), out);
  }
}

// Such sequences give their statements to the list before the statement,
// and those are treated the same way; a sequence that was the value of
// one comes next.
void open_sequences(CvmRecord* top) {
  for (;;) {
    std::vector<CvmRecord*> found;
    collect_sequences(optimizer::left_of(top), found);
    collect_sequences(optimizer::right_of(top), found);
    if (found.empty()) return;
    for (CvmRecord* sequence : found) {
      CvmRecord* before = top->prev;
      move_out_sequence(sequence, top);
      for (CvmRecord* m = before->next; m != top; m = m->next)
        if (is_statement_top(m)) open_sequences(m);
    }
  }
}

void expand_bit_field(CvmRecord* r) {
  if (r->op == kBitLoad) expand_field_load(r);
  else if (r->op == kBitStore) expand_field_store(r);
  else if (r->op >= -226 && r->op <= kFieldPostIncrement) expand_field_update(r);
}

}  // namespace

void expand_bit_fields_X30(CvmRecord* first) {
  if (compiler::regvar_X00().accepts_cvm == nullptr || first->prev == nullptr) return;
  // New statements may come before the first one.
  CvmRecord* enter = first->prev;
  for (CvmRecord* c = first; c != nullptr && c->op != kFunctionEnd; c = c->next)
    if (is_statement_top(c) && c->info == 0) open_sequences(c);
  for (CvmRecord* c = enter->next; c != nullptr && c->op != kFunctionEnd; c = c->next)
    if (is_statement_top(c)) separate_nested_fields(c);
  walk_function(enter->next, expand_bit_field);
}

void widen_compound_assignment_X30(CvmRecord* a) {
  const std::int32_t plain = plain_operator(a->op);
  if (a->op < -159 || a->op > -155 || plain == 0) return;
  CvmRecord* address = optimizer::left_of(a);
  CvmRecord* conversion = optimizer::right_of(a);
  if (address == nullptr || conversion == nullptr || conversion->op != kConvert || conversion->next != nullptr ||
      optimizer::left_of(conversion) == nullptr || address->next != nullptr || !needs_widening(a, conversion))
    return;
  const int target = a->parst;
  const auto value_type = static_cast<int>(a->value);
  // target = (target type)((value type)target op operand)
  CvmRecord* operand = optimizer::left_of(conversion);
  detach_from_parent(operand);
  CvmRecord* widened = make_unary_X02(kConvert, value_type, nullptr, load_again(a, target));
  widened->aux = target;
  CvmRecord* op = make_binary_X02(plain, value_type, nullptr, widened, operand);
  conversion->left = op;
  op->prev = conversion;
  conversion->aux = value_type;
  detach_from_parent(conversion);
  store_into(a, target, conversion);
}

void divide_field_in_value_type_X30(CvmRecord* a) {
  if (a->op != -220 && a->op != -221) return;
  CvmRecord* address = optimizer::left_of(a);
  CvmRecord* value = optimizer::right_of(a);
  if (address == nullptr || value == nullptr || address->next != nullptr || value->next != nullptr ||
      !is_integer_parst(value->parst) || !is_integer_parst(a->parst) || !fits_a_temporary(address->parst))
    return;
  // A value the field's routines take is in the storage's size, and never
  // unsigned beside a signed field: C's common type is then unsigned.
  auto is_unsigned = [](int parst) { return parst == 2 || parst == 4 || parst == 6; };
  if (compiler::sizeof_type_M30(value->parst) == compiler::sizeof_type_M30(a->parst) &&
      !(is_unsigned(value->parst) && !is_unsigned(a->parst)))
    return;
  const int storage = a->parst;
  const int common = value->parst;
  const int pointer = address->parst;
  detach_from_parent(address);
  detach_from_parent(value);
  Am* temporary = create_temporary_X30(pointer);
  CvmRecord* kept = make_binary_X02(kStore, pointer, nullptr, temporary_address_X30(temporary), address);
  CvmRecord* statement = make_unary_X02(kDiscard, pointer, nullptr, kept);
  auto field = [&](CvmRecord* r) {
    r->aux = a->aux;
    r->value = a->value;
    mark_as(r, a);
    return r;
  };
  auto held_address = [&] { return make_unary_X02(kLoad, pointer, nullptr, temporary_address_X30(temporary)); };
  CvmRecord* load = field(make_unary_X02(kBitLoad, storage, nullptr, held_address()));
  CvmRecord* widened = make_unary_X02(kConvert, common, nullptr, load);
  widened->aux = storage;
  CvmRecord* quotient = make_binary_X02(a->op == -220 ? -152 : -153, common, nullptr, widened, value);
  quotient->aux = 0;
  CvmRecord* back = make_unary_X02(kConvert, storage, nullptr, quotient);
  back->aux = common;
  // Where the statement always evaluates the assignment, the address is
  // stored by a statement of its own before it; elsewhere the two form a
  // sequence.
  CvmRecord* top = get_top_cvm_X05(a);
  if (top != nullptr && top->prev != nullptr && always_evaluated(a, top)) {
    link_statement_after(statement, top->prev);
    field(make_binary_X02(kBitStore, storage, a, held_address(), back));
    return;
  }
  CvmRecord* store = field(make_binary_X02(kBitStore, storage, nullptr, held_address(), back));
  make_binary_X02(kSequence, storage, a, store, statement);
  statement->info = reinterpret_cast<std::uintptr_t>(a);
  a->aux = 0;
  a->value = 0;
}

void expand_read_modify_write_X30(CvmRecord* first) { walk_function(first, expand); }

}  // namespace optimizer
