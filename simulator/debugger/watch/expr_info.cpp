/*
 * Parses an expression and reports how many children it has, the name and expression text of one
 * child, or its type in words. The entry point runs the parse and own_step under a recovery point
 * with message output off; results gather in one InfoResult and reach the caller's record only
 * after success. Child texts are expressions built around the parent's prepared text, so a caller
 * can pass one back in to go a level deeper. Counting and indexing walk the members in the same
 * order, so an index below the count finds a member.
 */
#include "simulator/debugger/watch/expr_info.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/debugger/expr/evaluation_scope.h"
#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/expr/scanner.h"
#include "simulator/debugger/expr/symbol_selectors.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/watch/type_texts.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

namespace {

constexpr int kLinks = 64;

bool function_kind(const type_rec_M01* t) {
  return t && (t->kind == kTypeFunction || t->kind == kTypeFunctionBody);
}

// An unnamed member whose type is an aggregate: its members stand in its place.
const aggregate_type_M01* unnamed_aggregate(const member_node_M01* m) {
  // A named member counts as itself, even when its type is an aggregate.
  if (m->name_index != kNoName) return nullptr;
  type_rec_M01* t = strip_type_M32(m->type.type);
  return t->kind == kTypeAggregate ? static_cast<const aggregate_type_M01*>(t) : nullptr;
}

uint32_t count_at_depth(const aggregate_type_M01* a, int depth) {
  // The limit ends the walk on type records that nest without end. The member search below stops
  // at the same depth, but without a message.
  if (depth == kLinks) {
    internal_error_M00("count_members_M32", "Type chain too long", depth, 0);
    return 0;
  }
  uint32_t n = 0;
  for (const member_node_M01* m = a->members; m; m = m->next) {
    if (const aggregate_type_M01* inner = unnamed_aggregate(m)) n += count_at_depth(inner, depth + 1);
    else if (!function_kind(strip_type_M32(m->type.type))) ++n;
  }
  return n;
}

// The index holds how many members are still to be passed over and is shared by the whole
// recursion, so nested aggregates lower it too. For { a; { b; c; }; d } with the inner aggregate
// unnamed, index 2 passes a and b and returns c. The caller's variable is changed on return.
const member_node_M01* member_at_depth(const aggregate_type_M01* a, uint32_t& index, bool skip,
                                       int depth) {
  if (depth == kLinks) return nullptr;
  for (const member_node_M01* m = a->members; m; m = m->next) {
    if (const aggregate_type_M01* inner = unnamed_aggregate(m)) {
      if (const member_node_M01* found = member_at_depth(inner, index, skip, depth + 1)) return found;
      continue;
    }
    if (skip && function_kind(strip_type_M32(m->type.type))) continue;
    if (index == 0) return m;
    --index;
  }
  return nullptr;
}

// Attributes, typedefs and references followed to what they stand for.
type_rec_M01* described_type(type_rec_M01* type) {
  type_rec_M01* t = strip_type_M32(type);
  // A reference can lead to further typedefs or attributes, so each target is stripped again. The
  // link limit stops a circular chain.
  for (int links = 0; t->kind == kTypeReference && links < kLinks; ++links)
    t = strip_type_M32(static_cast<pointer_type_M01*>(t)->target.type);
  return t;
}

struct InfoResult {
  std::string expression;  // the prepared text
  std::string child_name;
  std::string child_expression;
  bool has_child = false;
  uint32_t children = 0;
  std::string description;
};

std::string formatted(const char* format, const std::string& a, long n) {
  char buffer[kPreparedTextSize + 64];
  const int length = std::snprintf(buffer, sizeof buffer, format, a.c_str(), n);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) expr_error(144);
  return buffer;
}

void pointer_children(type_rec_M01* t, int mode, InfoResult& r) {
  type_rec_M01* target = strip_type_M32(static_cast<pointer_type_M01*>(t)->target.type);
  // A pointer to kind 12 gets no child, in keeping with describe_children, which rejects an
  // operand of that kind.
  if (target->kind == 12) return;
  if (mode != kInfoChild) {
    r.children = 1;
    return;
  }
  r.has_child = true;
  // The parentheses keep the whole parent under the star: for p + 1 the child is *(p + 1), not *p
  // + 1.
  r.child_expression = "*(" + r.expression + ")";
  if (target->kind == kTypeAggregate) {
    const auto* a = static_cast<const aggregate_type_M01*>(target);
    const uint32_t word = a->aggregate_word & 7;
    const char* prefix = word >= 1 && word <= 3 ? "struct " : "";
    r.child_name = prefix + scope_name_text_M01(a->tag_name);
  }
}

void aggregate_children(const expr_operand_M32& op, type_rec_M01* t, int mode, uint32_t index,
                        InfoResult& r) {
  const auto* a = static_cast<const aggregate_type_M01*>(t);
  if (mode != kInfoChild) {
    r.children = count_members_M32(a);
    return;
  }
  const member_node_M01* m = member_at_index_M32(a, index, true);
  // Past the last member has_child stays false, and the entry point then returns 0 with the record
  // unchanged.
  if (!m) return;
  r.has_child = true;
  r.child_name = name_by_index_M01(m->name_index);
  const std::string head = op.kind == kOpPointer ? "(*(" + r.expression + ")).": "(" + r.expression + ").";
  // The selector carries the low 16 bits of the name index as four hex digits, which fit the 8
  // bytes together with the @ and the terminator. Member x with name index 0x12 of s becomes
  // (s).x@0012, or (*(s)).x@0012 when the operand is of kind kOpPointer.
  char selector[8];
  std::snprintf(selector, sizeof selector, "@%04lX", static_cast<unsigned long>(m->name_index & 0xFFFF));
  r.child_expression = head + r.child_name + selector;
}

void describe_children(expr_operand_M32& op, int mode, uint32_t index, InfoResult& r) {
  type_rec_M01* t = described_type(op.type);
  const uint8_t k = t->kind;
  if (k == 0 || k == 13) expr_error(75);
  if (k == 12) expr_error(110);
  if ((k >= 1 && k <= 11) || (k >= 45 && k <= 48) || k == 50 || k == 54 || k == 255) {
    // These kinds have no parts of their own. Their one child is what the operand points to, so it
    // exists only for a kOpPointer operand.
    if (op.kind != kOpPointer) return;
    if (mode == kInfoChild) {
      r.has_child = true;
      r.child_expression = "*(" + r.expression + ")";
    } else {
      r.children = 1;
    }
    return;
  }
  switch (k) {
    case kTypeAddress: return;
    case kTypePointer: pointer_children(t, mode, r); return;
    case kTypeArray:
      if (mode == kInfoChild) {
        r.has_child = true;
        r.child_name = "[" + std::to_string(index) + "]";
        r.child_expression = formatted("%s[%ld]", r.expression, static_cast<long>(index));
      } else {
        r.children = static_cast<array_type_M01*>(t)->count;
      }
      return;
    case kTypeBits: case kTypeFunction: case kTypeFunctionBody: case kTypeEnum: return;
    case kTypeAggregate: aggregate_children(op, t, mode, index, r); return;
    default: internal_error_M00("ParseExprInfo_M32", "no known type", k, 0); return;
  }
}

// The operand as the type printer wants it: an object stands for its type.
void ready_for_type_text(expr_operand_M32& op) {
  if (op.kind != kOpAddress && op.kind != kOpPointer) return;
  // An array keeps its bare type. Any other operand that is not an lvalue gets a pointer type
  // around its own, in its memory class. An lvalue keeps its type, and becomes a kOpValue only if
  // it is a function or an aggregate.
  const uint8_t k = type_kind_M32(op.type);
  if (k == kTypeArray) {
    op.kind = kOpValue;
    return;
  }
  if (k == kTypeFunction || k == kTypeFunctionBody || k == kTypeAggregate) {
    if (!op.lvalue) op.type = make_pointer_type(op.type, op.memory_class);
    op.kind = kOpValue;
    return;
  }
  if (op.lvalue) return;
  op.type = make_pointer_type(op.type, op.memory_class);
  op.kind = kOpValue;
}

void own_step(expr_operand_M32& op, int mode, uint32_t index, InfoResult& r) {
  r.expression = scanner().prepared;
  switch (op.kind) {
    case kOpVariable:
      if (mode != kInfoType) read_in_addr_to(op);
      break;
    case kOpValue: case kOpAddress: case kOpAttr15: case kOpAttr14: case kOpLabel:
    case kOpMacroVar: case kOpMacroParam: case kOpPointer:
      break;
    case kOpName:
      if (!op.symbol) {
        // The lookup uses the name without its selectors. Error 63 tells of a name that has
        // symbols though none was chosen, 112 of a name that has none.
        const std::string bare = strip_symbol_selectors_M32(r.expression);
        const name_node_M01* node = find_name_node_M01(bare.c_str());
        expr_error(node && node->symbols ? 63 : 112);
      }
      if (mode != kInfoType) expr_error(110);
      describe_operand_M30(op, nullptr, 0);
      r.description = description_buffer_text_M30();
      return;
    default: internal_error_M00("ParseExprInfo_M32", "Funny flag", op.kind, 0); return;
  }
  // This runs in type mode too, so its errors also end a type query and the child count is filled.
  // It has to come before ready_for_type_text, which overwrites the kind and type read here.
  describe_children(op, mode, index, r);
  if (mode != kInfoType) return;
  ready_for_type_text(op);
  describe_operand_M30(op, nullptr, 0);
  r.description = description_buffer_text_M30();
}

void copy_field(char* field, const std::string& text) {
  std::snprintf(field, RIMZ80_TEXT_SIZE, "%s", text.c_str());
}

}  // namespace

uint32_t count_members_M32(const aggregate_type_M01* aggregate) {
  return aggregate ? count_at_depth(aggregate, 0) : 0;
}

const member_node_M01* member_at_index_M32(const aggregate_type_M01* aggregate, uint32_t& index,
                                           bool skip_functions) {
  return aggregate ? member_at_depth(aggregate, index, skip_functions, 0) : nullptr;
}

uint16_t ParseExprInfo_M32(const char* text, int mode, uint32_t index, symbol_info_M32* record) {
  EvaluationScope scope(EvaluationScope::kEntry);
  const bool messages = output_switch_M00();
  // Output stays off during the parse and is restored below before success and failure part ways.
  set_output_switch_M00(false);
  set_message_text_M00(MessageTable::error, nullptr);
  int number = 0;
  InfoResult r;
  bool empty = false;
  const bool ok = under_recovery_point(
      [&] {
        begin_parse_M32(text, false, false);
        // Empty input is no error: the result is 0 and the record stays as it was.
        if (current_token() == tk_end) {
          empty = true;
          return;
        }
        expr_operand_M32 op;
        expression_M32(op);
        if (current_token() != tk_end) expr_error(110);
        own_step(op, mode, index, r);
        // The comparison leaves room for the terminator. A cut child expression could not be
        // parsed again, so it ends in error 144 instead of being shortened.
        if (r.child_expression.size() >= RIMZ80_TEXT_SIZE || r.child_name.size() >= RIMZ80_TEXT_SIZE)
          expr_error(144);
      },
      &number);
  set_output_switch_M00(messages);
  if (!ok) {
    // The stored message is used only if it belongs to this error number; otherwise the text is
    // emptied. A negative number is returned as 0.
    if (record) copy_field(record->text, number > 0 && last_error_number_M00() == number
                                             ? last_error_text_M00() : std::string());
    return static_cast<uint16_t>(number < 0 ? 0 : number);
  }
  if (!record || empty) return 0;
  // Child mode leaves the count alone, so a parent's count in a reused record survives the calls
  // for its children.
  if (mode != kInfoChild) record->children = r.children;
  if (mode == kInfoType) {
    copy_field(record->text, r.description);
    return 0;
  }
  if (mode == kInfoChild) {
    if (!r.has_child) return 0;
    copy_field(record->name, r.child_name);
    copy_field(record->text, r.child_expression);
    return 0;
  }
  copy_field(record->text, r.expression);
  return 0;
}

}  // namespace rimz80
