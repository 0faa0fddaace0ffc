// The recursive-descent grammar: one function per precedence level, each
// filling its operand from the current token.
#include "simulator/debugger/macros/macro_hooks.h"
#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/debugger/expr/scanner.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/symbols.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/target.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

namespace {

// The rules call each other in a circle, unary_expression reading its operand through
// cast_expression and the other way round, so they are declared ahead.
void cast_expression(expr_operand_M32& op);
void unary_expression(expr_operand_M32& op);
void conditional_expression(expr_operand_M32& op);

[[noreturn]] void expected(const char* text) { expr_error_text(121, text); }

void require(int token, const char* text) {
  if (current_token() != token) expected(text);
  next_token();
}

// Parses with the evaluation switch off when it was on.
template <class Parse>
void skipped(Parse&& parse) {
  EvalState& s = eval_state();
  // Errors leave by exception, so the flag is put back on both paths. Skipped text still goes
  // through the full grammar, so its tokens are consumed and its syntax errors are still raised.
  // Inside an outer skip the saved value is false, and evaluation stays off.
  const bool was = s.evaluate;
  s.evaluate = false;
  try {
    parse();
  } catch (...) {
    s.evaluate = was;
    throw;
  }
  s.evaluate = was;
}

// --- type names --------------------------------------------------------------

bool type_name_e(type_rec_M01*& out) {
  // True means a whole "(type)" was consumed and out is set. False means the scanner is where it
  // started, so the caller can read the parenthesis as an ordinary expression. Once a type word
  // has been seen there is no way back, and a bad combination raises 118.
  ScanState& s = scanner();
  if (current_token() != tk_lparen) return false;
  // Look ahead without consuming: scan from after "(".
  const ScanState saved = s;
  int sign = 0, size = 0;  // sign 1 unsigned 2 signed; size 1 short 2 long
  uint32_t base = 0;
  // Counts the words read so far. "unsigned" and "signed" must come first, and "*" or ")" is
  // accepted only after at least one word.
  int words = 0;
  auto restore = [&] { s = saved; };
  next_token();
  for (;; ++words) {
    const int t = current_token();
    if (t == tk_unsigned || t == tk_signed) {
      if (words) expr_error(118);
      sign = t == tk_unsigned ? 1 : 2;
    } else if (t == tk_short || t == tk_long_kw) {
      if (size || base) expr_error(118);
      size = t == tk_short ? 1 : 2;
    } else if (t == tk_char) {
      if (size || base) expr_error(118);
      // Plain "char" gets the same code as "signed char", 2; only "unsigned char" gets 1.
      base = sign == 1 ? 1 : 2;
    } else if (t == tk_int_kw) {
      if (base) expr_error(118);
      // Sign and size must already be known here, since "short" or "long" after "int" is refused.
      // "unsigned long int" has sign 1 and size 2 and gives 7; plain "int" gives 6.
      base = size == 1 ? (sign == 1 ? 3 : 4) : size == 2 ? (sign == 1 ? 7 : 8) : (sign == 1 ? 5 : 6);
    } else if (t == tk_float_kw || t == tk_void) {
      if (words) expr_error(118);
      base = t == tk_float_kw ? 9 : 12;
    } else if (t == tk_double_kw) {
      if (sign || size == 1 || base) expr_error(118);
      base = size == 2 ? 11 : 10;
    } else if (t == tk_identifier && words == 0) {
      // Only symbols of kind 6 or 15 name a type. With another name, as in "(count) + 1", the
      // scanner goes back and the text is read as an expression.
      symbol_rec_M01* symbol = lookup_symbol(token_text().c_str(), s.current.selector, false);
      if (!symbol || (symbol->kind != 6 && symbol->kind != 15)) {
        restore();
        return false;
      }
      out = guarded_type(symbol->type);
      // Marks that out already holds the type, so no code is looked up at the end; being nonzero,
      // it also makes a following "int" or "char" an error.
      base = 0xFFFF;
    } else if (t == tk_star && words) {
      type_rec_M01* b = base == 0xFFFF ? out : nullptr;
      if (!b) {
        uint32_t code = base;
        // Without a base word the sign and size decide alone: "unsigned *" points to code 5, "long
        // *" to code 8.
        if (!code) code = size == 1 ? (sign == 1 ? 3 : 4) : size == 2 ? (sign == 1 ? 7 : 8) : sign ? (sign == 1 ? 5 : 6) : 0;
        if (!code) expr_error(118);
        b = get_type_record(code);
      }
      // The pointer's target is placed in the first memory space record's space, or 0 when there
      // is no record. One star is accepted and ")" must follow, so "(char **)" raises 121.
      const mem_info_M01* info = first_mem_info_M01();
      type_rec_M01* attribute = make_attribute_type(b, info ? info->space : 0);
      out = new_pointer_to(attribute);
      next_token();
      require(tk_rparen, "')'");
      return true;
    } else if (t == tk_rparen && words) {
      // "void" is valid only before a star, so "(void)" is refused here.
      if (base == 12 || (base == 0 && !sign && !size)) expr_error(118);
      if (base != 0xFFFF) {
        uint32_t code = base;
        if (!code) code = size == 1 ? (sign == 1 ? 3 : 4) : size == 2 ? (sign == 1 ? 7 : 8) : (sign == 1 ? 5 : 6);
        out = get_type_record(code);
      }
      next_token();
      return true;
    } else {
      if (words) expr_error(118);
      restore();
      return false;
    }
    next_token();
  }
}

// --- primary and postfix -------------------------------------------------------

// The memory kind a label's memory class stands for; the default space's
// when no memory-space record has it.
uint8_t label_memory_kind(uint8_t memory_class) {
  const auto kind = static_cast<uint8_t>(target_hook_stub_P10(memory_class, 0));
  if (find_mem_info_M01(kind)) return kind;
  const mem_info_M01* first = first_mem_info_M01();
  return first ? first->space : kind;
}

// A label without a C type reads as a pointer to unsigned char in its
// memory; the symbol keeps the type it is given.
type_rec_M01* label_type(uint8_t memory_class) {
  const uint8_t kind = label_memory_kind(memory_class);
  type_rec_M01* target = make_attribute_type(get_type_record(1), kind);
  return make_attribute_type(make_pointer_type(target, memory_class), kind);
}

// A #-name that is not a register: the address of a program symbol.
void label_operand(expr_operand_M32& op, const std::string& text) {
  ProgramSymbol found;
  if (!find_symbol_text_M60(text.c_str(), &found, 1)) expr_error(112);
  auto* symbol = static_cast<symbol_rec_M01*>(const_cast<void*>(found.handle));
  // A target may supply a hook that converts the symbol's value to an address; without one the
  // value is used as found.
  uint32_t address = found.value;
  if (const AddressConversionHook hook = target_record().address_conversion)
    address = hook(address, target_hook_stub_P10(found.memory_class, 0));
  type_rec_M01* type = symbol ? guarded_type(symbol->type) : undefined_type_M01();
  if (type->kind == kTypeUndefined) {
    type = label_type(found.memory_class);
    if (symbol) symbol->type = type;
  }
  op.kind = kOpLabel;
  op.symbol = symbol;
  op.scope = 0;
  op.lvalue = 0;
  op.type = type;
  op.memory_class = found.memory_class;
  op.memory_kind = type_memory_kind_M32(type);
  // The value is the label's address, not what is stored there. It is pushed in the memory kind of
  // the type, so the type has to be settled first.
  op.value = push_pointer_value(op.memory_kind, address);
}

// "name::": the name stands for a scope (a class, a namespace) whose
// members follow.
void scope_qualifier(expr_operand_M32& op, const symbol_rec_M01* symbol, const std::string& name) {
  uint32_t scope = 0xFFFFFFFF;
  if (symbol && symbol->name_node) {
    scope = symbol->name_node->name_index;
  } else {
    const name_node_M01* node = find_name_node_M01(name.c_str());
    if (!node) expr_error(112);
    scope = node->name_index;
  }
  // Only the scope's name index survives; what was known of the name as a symbol is dropped. The
  // current token stays on "::", which sends postfix_expression to scope_member_M32.
  op = expr_operand_M32{};
  op.kind = kOpScope;
  op.scope = scope;
}

bool same_tag(const aggregate_type_M01* a, const std::string& qualified) {
  return a->tag_name != kNoName && scope_name_text_M01(a->tag_name) == qualified;
}

// The member a qualified name ("A::B::m", its first name already read)
// names, searched from the scope aggregate outwards; null when none. The
// name of the member comes back in last.
member_node_M01* qualified_lookup_M32(const aggregate_type_M01* scope, const std::string& name,
                                      std::string& last) {
  std::string qualifier;
  last = name;
  // For "A::B::m" with A already read, the qualifier grows to "A::" and then "A::B::" while last
  // moves on to B and then m. The closing "::" is cut off below, leaving "A::B".
  while (current_token() == tk_scope) {
    qualifier += last + "::";
    next_token();
    if (current_token() != tk_identifier) expected(("'" + qualifier + "' identifier").c_str());
    last = token_text();
    next_token();
  }
  const int choose = eval_state().evaluate ? 1 : 0;
  // With no "::" the name is looked up in the given scope alone, and without a scope there is
  // nothing to find.
  if (qualifier.empty()) return scope ? find_member_M01(scope, last.c_str(), choose) : nullptr;
  qualifier.resize(qualifier.size() - 2);
  const aggregate_type_M01* start = nullptr;
  // The qualifier is tried inside the scope's own tag first, so an inner "S::A" wins over an outer
  // "A". If the aggregate found lacks the member, others with the bare qualifier as their tag are
  // tried along the next_named chain.
  if (scope && scope->tag_name != kNoName)
    start = find_aggregate_by_name_M01((scope_name_text_M01(scope->tag_name) + "::" + qualifier).c_str());
  if (!start) start = find_aggregate_by_name_M01(qualifier.c_str());
  if (start)
    if (member_node_M01* m = find_member_M01(start, last.c_str(), choose)) return m;
  for (const aggregate_type_M01* a = start ? start->next_named : nullptr; a; a = a->next_named)
    if (same_tag(a, qualifier))
      if (member_node_M01* m = find_member_M01(a, last.c_str(), choose)) return m;
  return nullptr;
}

// A static member stands for its own symbol.
void static_member(expr_operand_M32& op, const member_node_M01* member, const std::string& name) {
  symbol_rec_M01* symbol = function_symbol_of_name_M01(member->name_index);
  if (!symbol) expr_error_text(126, name);
  // The operand is rebuilt from the member's symbol, so in "o.m" the address of o plays no further
  // part.
  op = expr_operand_M32{};
  op.symbol = symbol;
  FixIdentEntity(op);
}

// "scope::member": only a static member can be named so.
void scope_member_M32(expr_operand_M32& op) {
  if (op.kind != kOpScope) expr_error(110);
  std::string last;
  const member_node_M01* member = qualified_lookup_M32(current_scope_M32(), name_by_index_M01(op.scope), last);
  if (!member) expr_error_text(126, last);
  // An offset of 0xFFFFFFFF marks a static member. Any other offset would need an object, and
  // there is none here, so it raises 125.
  if (member->offset != 0xFFFFFFFF) expr_error_text(125, name_by_index_M01(member->name_index));
  static_member(op, member, last);
}

void primary_expression(expr_operand_M32& op) {
  ScanState& s = scanner();
  const int t = current_token();
  op = expr_operand_M32{};
  if (t == tk_identifier) {
    // Copied because next_token moves on before scope_qualifier needs the name.
    const std::string name = token_text();
    symbol_rec_M01* symbol = lookup_symbol(name.c_str(), s.current.selector, false);
    if (symbol) {
      op.symbol = symbol;
      FixIdentEntity(op);
    } else {
      // An unknown name is not an error yet, unless the lookup itself left a status to raise. It
      // becomes kOpName, which a following "::" can still use, and the operators that need a value
      // raise the error.
      raise_lookup_status_M32();
      op.kind = kOpName;
      op.scope = 0xFFFFFFFF;
    }
    next_token();
    if (current_token() == tk_scope) scope_qualifier(op, symbol, name);
    return;
  }
  // Relies on the constant tokens lying together in the token enum, from tk_int to tk_ldouble.
  if (t >= tk_int && t <= tk_ldouble) {
    op.kind = kOpValue;
    op.literal[0] = s.current.type_code;
    op.literal[1] = s.current.low;
    op.literal[2] = s.current.high;
    op.value = s.current.value;
    op.type = get_type_record(s.current.type_code);
    op.memory_class = 120;
    next_token();
    return;
  }
  if (t == tk_string) {
    // A string is refused with 101 unless the installed hook accepts strings at this moment.
    if (!g_macro_hooks.strings_accepted || !g_macro_hooks.strings_accepted()) expr_error(101);
    op.kind = kOpString;
    eval_state().string_literal = token_text();
    next_token();
    return;
  }
  if (t == tk_lparen) {
    next_token();
    expression_M32(op);
    require(tk_rparen, "')'");
    return;
  }
  if (t == tk_hash_name) {
    // A register name takes precedence over a program symbol of the same name. The quoted form
    // skips this test and always means the symbol.
    if (symbol_rec_M01* reg = get_hard_reg_M30(token_text().c_str())) {
      op.symbol = reg;
      FixIdentEntity(op);
      next_token();
      return;
    }
  }
  if (t == tk_hash_name || t == tk_hash_quoted) {
    label_operand(op, token_text());
    next_token();
    return;
  }
  expr_error(110);
}

// The address moved by a byte offset, in the address's difference type.
void move_address(expr_operand_M32& op, int32_t by) {
  SsValue difference;
  // Subtracting the address from itself is done for the type of the result, in which the offset is
  // then built. The sum goes into a new stack value, so other operands sharing the old one are
  // unaffected: 0x8000 moved by 4 gives 0x8004.
  op.value->type->Sub(difference, *op.value, *op.value);
  SsValue offset(difference.type);
  offset.type->FromInt32(offset, by);
  SsValue* address = push_value_copy(*op.value);
  address->type->AddAssign(*address, offset);
  op.value = address;
}

bool is_class_aggregate_M32(const type_rec_M01* t) {
  return t->kind == kTypeAggregate && (static_cast<const aggregate_type_M01*>(t)->aggregate_word & 7) == 3;
}

void find_member(expr_operand_M32& op, const std::string& name) {
  type_rec_M01* t = strip_type_M32(op.type);
  if (t->kind != kTypeAggregate) expr_error(115);
  auto* aggregate = static_cast<aggregate_type_M01*>(t);
  if (is_class_aggregate_M32(t)) {
    // Members of a class are named as in C++: "o.m", "o.Base::m".
    if (!find_name_node_M01(name.c_str())) expr_error(112);
    std::string last;
    const member_node_M01* member = qualified_lookup_M32(aggregate, name, last);
    if (!member) expr_error(112);
    if (member->offset == 0xFFFFFFFF) {
      static_member(op, member, last);
      return;
    }
    move_address(op, static_cast<int32_t>(member->offset));
    op.type = guarded_type(member->type.type);
    // Marks the value as the address of an object still to be read, so the member can be assigned
    // to or have its address taken.
    op.lvalue = 1;
    return;
  }
  // Unnamed aggregate members are searched with their offsets added.
  struct Found { member_node_M01* member; uint32_t offset; };
  Found found{nullptr, 0};
  auto search = [&](auto&& self, aggregate_type_M01* a, uint32_t base, int depth) -> bool {
    // Bounds the recursion through unnamed aggregates nested in each other.
    if (depth > 64) return false;
    for (member_node_M01* m = a->members; m; m = m->next) {
      // Members of an unnamed aggregate are found as if they belonged to the one around it. With
      // the unnamed one at offset 4 and the member at 2 inside it, the offset is 6. The first
      // match in list order wins.
      if (m->name_index == kNoName) {
        type_rec_M01* mt = strip_type_M32(m->type.type);
        if (mt->kind == kTypeAggregate &&
            self(self, static_cast<aggregate_type_M01*>(mt), base + m->offset, depth + 1))
          return true;
        continue;
      }
      if (name == name_by_index_M01(m->name_index)) {
        found = {m, base + (m->offset == 0xFFFFFFFF ? 0 : m->offset)};
        return true;
      }
    }
    return false;
  };
  if (!search(search, aggregate, 0, 0)) expr_error_text(126, name);
  move_address(op, static_cast<int32_t>(found.offset));
  op.type = guarded_type(found.member->type.type);
  op.lvalue = 1;
}

// ".*" and "->*": the right operand is a pointer to member, whose value is
// the member's offset plus one.
void pointer_to_member(expr_operand_M32& op) {
  expr_operand_M32 member;
  // Only a primary expression is read, so a postfix operator after it applies to the selected
  // member: "o.*p[1]" indexes the member, not p.
  primary_expression(member);
  if (member.kind == kOpName) unknown_identifier_110(member);
  type_rec_M01* t = strip_type_M32(member.type);
  if (t->kind != kTypePtrToMember) expr_error(115);
  read_in_const(member);
  const uint32_t w = value_word0(*member.value);
  // A stored value of 5 moves the object's address by 4.
  move_address(op, static_cast<int32_t>(w - 1));
  op.type = guarded_type(static_cast<ptr_to_member_type_M01*>(t)->refs[0].type);
  op.lvalue = 1;
}

void member_access(expr_operand_M32& op, bool arrow) {
  next_token();
  const bool to_member = current_token() == tk_star;
  if (to_member) next_token();
  std::string name;
  // The name is taken and the scanner moved on before the left operand is converted.
  if (!to_member) {
    if (current_token() != tk_identifier) expr_error(110);
    name = token_text();
    next_token();
  }
  check_flag(op);
  if (arrow) {
    if (type_kind_M32(op.type) != kTypePointer && op.kind != kOpPointer) expr_error(115);
    // A pointer object has to be loaded to get the address it holds, as in "p->m". The result of
    // "&" already is that address, so "(&s)->m" uses it directly.
    if (type_kind_M32(op.type) == kTypePointer && (op.kind != kOpPointer || op.lvalue)) read_in_const(op);
  }
  op.kind = kOpAddress;
  if (to_member) {
    pointer_to_member(op);
    return;
  }
  find_member(op, name);
}

void array_indexing(expr_operand_M32& op, expr_operand_M32& index) {
  if (index.kind == kOpName) unknown_identifier_110(index);
  if (!is_integral_type_M32(index.type)) expr_error(115);
  read_in_const(index);
  // Each index is brought to one signed type, code 8, before it is scaled.
  cast_it(index, 8);
  if (op.kind == kOpValue || op.kind == kOpAttr15 || op.kind == kOpAttr14) expr_error(110);
  if (op.kind == kOpName) unknown_identifier_110(op);
  if (op.kind == kOpVariable) read_in_addr_to(op);
  // A pointer is loaded and its value becomes the base. An array keeps its own address and only
  // its type steps down to the element.
  if (op.lvalue || type_kind_M32(op.type) == kTypeArray) {
    const uint8_t k = type_kind_M32(op.type);
    if (k == kTypePointer) read_in_const(op);
    else if (k == kTypeArray) op.type = type_link_M32(op.type);
    else expr_error(115);
  }
  const uint32_t size = get_size(op.type, op.kind);
  SsValue zero;
  // As in move_address, the offset is computed in the address's difference type. With elements of
  // 2 bytes, index 3 on 0x8000 adds 6 and gives 0x8006.
  op.value->type->Sub(zero, *op.value, *op.value);
  SsValue offset(zero.type), scale(zero.type);
  scale.type->FromInt32(scale, static_cast<int32_t>(size));
  offset.type->CastAssign(offset, *index.value);
  offset.type->MulAssign(offset, scale);
  SsValue* address = push_value_copy(*op.value);
  address->type->AddAssign(*address, offset);
  op.value = address;
  // The element is left as an address, unread, so a further index, an assignment or "&" can
  // follow.
  op.lvalue = 1;
}

void postfix_expression(expr_operand_M32& op) {
  primary_expression(op);
  // Operators apply from left to right, each working on the result of the one before, so
  // "p->a[2].b" needs no recursion.
  for (;;) {
    const int t = current_token();
    if (t == tk_lbracket) {
      next_token();
      expr_operand_M32 index;
      expression_M32(index);
      require(tk_rbracket, "']'");
      array_indexing(op, index);
    } else if (t == tk_lparen) {
      next_token();
      // The hook is entered with the token after "(" current. Nothing here reads arguments or the
      // closing parenthesis, so that is the hook's part. With no hook, or when it declines, 119 is
      // raised with the symbol's name, or with empty text when there is no symbol.
      if (!g_macro_hooks.call || !g_macro_hooks.call(op))
        expr_error_text(119, op.symbol ? name_by_index_M01(op.symbol->name_index) : "");
    } else if (t == tk_dot || t == tk_arrow) {
      member_access(op, t == tk_arrow);
    } else if (t == tk_scope) {
      scope_member_M32(op);
    } else if (t == tk_inc || t == tk_dec) {
      next_token();
      expr_operand_M32 old;
      do_inc_dec(op, t, old);
      // The postfix form yields the value from before the step, which do_inc_dec hands back
      // separately.
      op = old;
    } else {
      return;
    }
  }
}

// --- unary ------------------------------------------------------------------------

void sizeof_operand(expr_operand_M32& op) {
  if (op.kind == kOpName) unknown_identifier_110(op);
  uint32_t size;
  // The result of "&" is measured as a pointer, not as the object it points to. For kOpPointer the
  // size comes from its memory space record, and type code 14 serves when that record is absent or
  // gives 0.
  if (op.kind == kOpAddress && !op.lvalue) size = type_size_M01(14);
  else if (op.kind == kOpPointer && !op.lvalue) {
    const mem_info_M01* info = find_mem_info_M01(type_memory_kind_M32(op.type));
    if (!info) info = first_mem_info_M01();
    size = info && info->size ? info->size : type_size_M01(14);
  } else {
    size = get_size(op.type, op.kind);
  }
  op = expr_operand_M32{};
  op.value = push_int_value(8, static_cast<int32_t>(size));
  op.type = get_type_record(8);
}

void value_of(expr_operand_M32& op) {
  switch (op.kind) {
    case kOpVariable: {
      const uint8_t k = type_kind_M32(op.type);
      if (k == kTypePointer) read_in_const(op);
      else if (k == kTypeArray) {
        read_in_addr_to(op);
        // An array is already at its first element's address, so only the type changes: "*a" is
        // "a[0]".
        op.type = type_link_M32(decayed_array_type_M32(op.type));
      } else expr_error(115);
      break;
    }
    case kOpAddress: case kOpPointer: case kOpMacroVar: case kOpMacroParam:
      // Without lvalue the value is the address itself and nothing is loaded, so "*&x" is x again.
      if (op.lvalue) {
        if (type_kind_M32(op.type) != kTypePointer) expr_error(115);
        op.kind = kOpAddress;
        read_in_const(op);
      }
      break;
    // A label is dereferenced as unsigned char, whatever type its symbol has.
    case kOpLabel: op.type = get_type_record(1); break;
    case kOpName: unknown_identifier_110(op);
    default: expr_error(110);
  }
  op.kind = kOpAddress;
  op.lvalue = 1;
  // Tested last because it concerns the type reached through the indirection, not the operand's
  // original one.
  if (type_kind_M32(op.type) == 12) expr_error(110);
}

void address_of(expr_operand_M32& op) {
  if (op.kind == kOpVariable) {
    if (type_kind_M32(op.type) == kTypeBits) expr_error(120);
    const uint8_t sk = op.symbol ? op.symbol->kind : 0;
    type_rec_M01* t = guarded_type(op.type);
    if ((t->kind == kTypeAttribute && (static_cast<attribute_type_M01*>(t)->value & 1)) || sk == 8 ||
        sk == 12 || sk == 18)
      expr_error(114);
    read_in_addr_to(op);
    if (op.memory_class == 4) expr_error(120);
  } else if (op.kind == kOpAddress || op.kind == kOpPointer) {
    if (type_kind_M32(op.type) == kTypeBits) expr_error(120);
    // "&(&x)" fails here: the inner result is a bare address with no place in memory of its own.
    if (!op.lvalue) expr_error(111);
  } else if (op.kind == kOpName) {
    unknown_identifier_110(op);
  } else {
    expr_error(120);
  }
  // The address of an array is typed by its element, in the same way as value_of does it.
  if (type_kind_M32(op.type) == kTypeArray) op.type = type_link_M32(decayed_array_type_M32(op.type));
  // kOpPointer with lvalue 0 is the form that says the value is the address itself. finish_value,
  // sizeof_operand, value_of and member_access all test for it before they load anything.
  op.kind = kOpPointer;
  op.lvalue = 0;
}

void unary_expression(expr_operand_M32& op) {
  const int t = current_token();
  switch (t) {
    case tk_star: case tk_amp:
      next_token();
      // The operand may start with a cast, as in "-(char)x". The operand of "++" and "--" may not,
      // since it is read by unary_expression.
      cast_expression(op);
      if (t == tk_star) value_of(op); else address_of(op);
      return;
    case tk_plus: case tk_minus: case tk_not: case tk_tilde:
      next_token();
      cast_expression(op);
      execute_unary(op, t);
      return;
    case tk_inc: case tk_dec: {
      next_token();
      unary_expression(op);
      expr_operand_M32 scratch;
      // The prefix form keeps the stepped operand and throws the old value away.
      do_inc_dec(op, t, scratch);
      return;
    }
    case tk_sizeof: {
      next_token();
      type_rec_M01* type = nullptr;
      if (type_name_e(type)) {
        op = expr_operand_M32{};
        op.type = type;
        op.kind = kOpValue;
        sizeof_operand(op);
        return;
      }
      // Only the operand's type and kind are needed, so it is parsed with evaluation off. This
      // path also takes "sizeof (x)" when x is not a type, since type_name_e has put the scanner
      // back.
      skipped([&] { unary_expression(op); });
      sizeof_operand(op);
      return;
    }
    default: postfix_expression(op);
  }
}

void cast_expression(expr_operand_M32& op) {
  type_rec_M01* type = nullptr;
  if (type_name_e(type)) {
    // Casts nest to the right and apply from the inside out: "(char)(int)x" converts to int first
    // and then to char.
    cast_expression(op);
    execute_cast(op, type);
    return;
  }
  unary_expression(op);
}

// --- binary levels --------------------------------------------------------------

using Level = void (*)(expr_operand_M32&);
using Operator = void (*)(expr_operand_M32&, int, expr_operand_M32&);

// Operands come from the next tighter level, and each result becomes the left side of the next
// step, which groups to the left: "10-3-2" is (10-3)-2, so 5 and not 9.
void binary_level(expr_operand_M32& op, Level next, std::initializer_list<int> tokens, Operator apply) {
  next(op);
  for (;;) {
    const int t = current_token();
    bool mine = false;
    for (int k : tokens) mine |= k == t;
    if (!mine) return;
    next_token();
    expr_operand_M32 right;
    next(right);
    apply(op, t, right);
  }
}

// From here to bit_or each level names the one that binds tighter as its operand rule. In "2+3*4"
// additive reads 2, then has multiplicative read the whole of "3*4", and adds 12 to get 14. A new
// level has to be linked in at its place in this chain.
void multiplicative(expr_operand_M32& op) { binary_level(op, cast_expression, {tk_star, tk_slash, tk_percent}, execute_add_mul); }
void additive(expr_operand_M32& op) { binary_level(op, multiplicative, {tk_plus, tk_minus}, execute_add_mul); }
void shift(expr_operand_M32& op) { binary_level(op, additive, {tk_shl, tk_shr}, execute_shift); }
void relational(expr_operand_M32& op) { binary_level(op, shift, {tk_lt, tk_gt, tk_le, tk_ge}, execute_relational); }
void equality(expr_operand_M32& op) { binary_level(op, relational, {tk_eq, tk_ne}, execute_relational); }
void bit_and(expr_operand_M32& op) { binary_level(op, equality, {tk_amp}, execute_bitwise); }
void bit_xor(expr_operand_M32& op) { binary_level(op, bit_and, {tk_xor}, execute_bitwise); }
void bit_or(expr_operand_M32& op) { binary_level(op, bit_xor, {tk_or}, execute_bitwise); }

void logical_and(expr_operand_M32& op) {
  bit_or(op);
  bool any = false;
  while (current_token() == tk_andand) {
    any = true;
    next_token();
    if (!truth_value_M32(op)) {
      expr_operand_M32 rest;
      // The recursion takes the rest of the chain at once, which is why the function can return.
      // In "0 && a && b" the part "a && b" is parsed with evaluation off and the value is 0.
      skipped([&] { logical_and(rest); });
      op.value = push_int_value(6, 0);
      return;
    }
    bit_or(op);
  }
  // An operand with no "&&" after it passes through untouched, keeping its type and its place in
  // memory for an assignment.
  if (any) truth_value_M32(op);
}

void logical_or(expr_operand_M32& op) {
  logical_and(op);
  bool any = false;
  while (current_token() == tk_oror) {
    any = true;
    next_token();
    if (truth_value_M32(op)) {
      expr_operand_M32 rest;
      // Mirrors logical_and with the outcome reversed: in "1 || a || b" the rest is parsed with
      // evaluation off and the value is 1.
      skipped([&] { logical_or(rest); });
      op.value = push_int_value(6, 1);
      return;
    }
    logical_and(op);
  }
  if (any) truth_value_M32(op);
}

void conditional_expression(expr_operand_M32& op) {
  logical_or(op);
  if (current_token() != tk_question) return;
  next_token();
  // The truth is taken out of op first, because the chosen branch then overwrites op.
  const bool truth = truth_value_M32(op);
  expr_operand_M32 other;
  if (truth) {
    expression_M32(op);
    require(tk_colon, "':'");
    skipped([&] { conditional_expression(other); });
  } else {
    // Both branches are always parsed, the one not chosen with evaluation off, because
    // balance_branches_M32 takes both operands. The last branch is read by conditional_expression,
    // so "a ? b : c ? d : e" groups to the right.
    skipped([&] { expression_M32(other); });
    require(tk_colon, "':'");
    conditional_expression(op);
  }
  balance_branches_M32(op, other);
}

// Relies on the assignment tokens being contiguous in the enum, from tk_assign to tk_or_assign.
bool is_assignment(int t) { return t >= tk_assign && t <= tk_or_assign; }

}  // namespace

void assignment_expression_M32(expr_operand_M32& op) {
  conditional_expression(op);
  const int t = current_token();
  if (!is_assignment(t)) return;
  next_token();
  expr_operand_M32 right;
  // Recursing for the right side makes assignment group to the right: in "a = b = 3" b is assigned
  // before a. The left side is any conditional expression, and this rule does not test whether it
  // can be assigned to.
  assignment_expression_M32(right);
  execute_assign(op, t, right);
}

void expression_M32(expr_operand_M32& op) {
  assignment_expression_M32(op);
  while (current_token() == tk_comma) {
    next_token();
    // Each operand overwrites the one before, so the last gives the result: "1, 2" is 2. The
    // earlier ones are still evaluated for their effects.
    assignment_expression_M32(op);
  }
}

}  // namespace rimz80
