/*
 * Evaluates an expression text to a value, or a location text to an address, memory class and
 * size, and turns errors raised on the way into return values. Both entries open an
 * EvaluationScope first, because begin_parse_M32 frees values and rewinds the type pools to the
 * marks that scope sets. The grammar then fills one operand under a recovery point, and text left
 * over after it is an error. From that operand, one entry loads the object's value and the other
 * derives where the object lies.
 */
#include "simulator/debugger/expr/expr_entries.h"

#include "simulator/debugger/expr/evaluation_scope.h"
#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/debugger/macros/macro_hooks.h"
#include "simulator/debugger/expr/scanner.h"
#include "simulator/debugger/watch/source_positions.h"
#include "simulator/debugger/watch/stored_expressions.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace rimz80 {

namespace {

// Backs the text pointer parse_location_M32 puts in a record, so the next location or a reset
// changes what that pointer shows.
std::string g_location_text;

// Reads the located object's value the way value formatting wants it.
void finish_value(expr_operand_M32& op) {
  // Cases that return already hold their final value or load it through a helper; those that break
  // leave an address in op.value for the typed read below.
  switch (op.kind) {
    case kOpValue: case kOpLabel: return;
    case kOpAttr15: case kOpAttr14: load_operand_value_M32(op); return;
    case kOpMacroVar: case kOpMacroParam:
      if (!g_macro_hooks.read_variable) expr_error(110);
      g_macro_hooks.read_variable(op, 0);
      return;
    case kOpVariable: read_in_addr_to(op); break;
    case kOpAddress: case kOpPointer: break;
    case kOpName:
      if (op.symbol) throw KernelAbort{eval_state().strict ? 112 : 63};
      unknown_identifier_112(op);
    default: internal_error_M00("ParseExprValue_M32", "Funny flag", op.kind, 0); return;
  }
  const uint8_t k = type_kind_M32(op.type);
  if (k == 0 || k == 13) expr_error(75);
  if (k == 12) expr_error(110);
  if ((k >= 1 && k <= 11) || k == 47 || k == 48 || k == 54 || k == 14 || k == 15 || k == 50 || k == 255) {
    // A kOpPointer without lvalue is the result of "&", so its value is already the answer. For
    // "&x" with x at 0x8000 the value stays 0x8000, where a read would fetch x itself.
    if (op.kind != kOpPointer || op.lvalue)
      op.value = read_typed_value_M40(*op.value, op.memory_class, op.memory_kind, op.type);
  } else if (k == kTypeBits) {
    read_bitfield_M32(op);
  } else if (k == kTypeEnum) {
    if (op.kind != kOpPointer)
      op.value = read_typed_value_M40(*op.value, op.memory_class, op.memory_kind, op.type);
  } else if (!(k == 16 || k == 20 || k == 22 || k == 52)) {
    internal_error_M00("ParseExprValue_M32", "no known type", k, 0);
  }
}

}  // namespace

void begin_parse_M32(const char* text, bool evaluate, bool strict) {
  EvalState& s = eval_state();
  release_values_above(s.value_mark);
  // Strict lookup stays off while the text is prepared, whatever the caller asked for, and takes
  // the requested setting last.
  s.strict = false;
  s.evaluate = evaluate;
  prepare_expression(text);
  // Rewinding to the mark reuses the temporary types of the last evaluation at this level. A type
  // kept longer must have gone through lasting_type_M32.
  s.pool_next = s.pool_mark;
  s.attribute_next = s.attribute_mark;
  s.strict = strict;
}

uint16_t ParseExprValue_M32(const char* text, expr_operand_M32* operand, std::string* error_text) {
  EvaluationScope scope(EvaluationScope::kEntry);
  const bool messages = output_switch_M00();
  set_output_switch_M00(false);
  set_message_text_M00(MessageTable::error, nullptr);
  int number = 0;
  expr_operand_M32 op;
  const bool ok = under_recovery_point(
      [&] {
        begin_parse_M32(text, true, true);
        // Empty text counts as success and leaves the default operand, whose value and type are
        // null.
        if (current_token() == tk_end) return;
        expression_M32(op);
        if (current_token() != tk_end) expr_error(110);
        finish_value(op);
      },
      &number);
  set_output_switch_M00(messages);
  // The operand is copied out after a failure too, with whatever the parse had filled in by then.
  if (operand) *operand = op;
  if (ok) return 0;
  // The text is handed over just when the last recorded error has this failure's number, so a
  // message from some earlier error is not passed off as this one's.
  if (error_text && number > 0 && last_error_number_M00() == number) *error_text = last_error_text_M00();
  // Inside a macro call the frames of the calls around belong to the outer
  // expression; the error has already left this evaluation's own.
  if (scope.outermost()) release_eval_state_M32(1);
  return static_cast<uint16_t>(number < 0 ? 0 : number);
}

int parse_location_M32(rimz80_command* record, int set_type, int strict) {
  EvaluationScope scope(EvaluationScope::kEntry);
  MessageModeScope mode(kModeProminent);
  int result = 0;
  under_recovery_point([&] {
    begin_parse_M32(record->text, true, true);
    // Held locally until the whole text has parsed, so a syntax error leaves record->text as the
    // caller set it.
    const std::string prepared = scanner().prepared;
    if (current_token() == tk_end) expr_error(110);
    expr_operand_M32 op;
    assignment_expression_M32(op);
    if (current_token() != tk_end) expr_error(110);
    // The caller keeps the prepared form (names in their full form); it
    // lives until the next location is read.
    g_location_text = prepared;
    record->text = g_location_text.c_str();
    auto illegal = [&] { expr_error_text(36, record->text ? record->text : ""); };
    uint32_t address = 0;
    uint8_t memory_class = 1;
    uint32_t size = 0;
    bool sized = false;
    switch (op.kind) {
      case kOpVariable: {
        const uint8_t sk = op.symbol ? op.symbol->kind : 0;
        // The same symbol kinds address_of refuses, with the same error 114.
        if (sk == 8 || sk == 12 || sk == 18) expr_error(114);
        const uint8_t k = type_kind_M32(op.type);
        if (k == kTypeFunction || k == kTypeFunctionBody) {
          read_in_addr_to(op);
          address = value_word0(*op.value);
          memory_class = op.memory_class;
          // A function's location moves past its entry to the next statement when one is known:
          // with the entry at 0x0100 and the next statement at 0x0104, the address is 0x0104 and
          // the size 1.
          const stmt_entry_M01* st = statement_or_pending_at_M01(address, 1);
          if (st && st->entry_kind == kEntryFunctionEntry && st->next_statement)
            address = st->next_statement->address;
          size = 1;
          sized = true;
        } else {
          if (strict && !(sk == 2 || sk == 4 || sk == 14)) illegal();
          if (strict && op.symbol && op.symbol->locations) illegal();
          read_in_addr_to(op);
          address = value_word0(*op.value);
          memory_class = op.memory_class;
          if (memory_class == 7) expr_error(110);
        }
        if (memory_class == 5) expr_error(114);
        if (memory_class == 6) expr_error(110);
        break;
      }
      case kOpName: case kOpAttr14: expr_error_text(36, record->text ? record->text : "");
      case kOpAddress:
        if (op.memory_class == 5) expr_error(114);
        if (op.memory_class == 6) expr_error(110);
        [[fallthrough]];
      case kOpPointer:
        address = value_word0(*op.value);
        memory_class = op.memory_class;
        break;
      case kOpAttr15:
        address = value_word0(*op.value);
        memory_class = op.memory_class;
        size = type_size_M01(type_kind_M32(op.type));
        sized = true;
        break;
      // A plain number is itself the address: 0x8000 gives address 0x8000, memory class 1 and size
      // 1.
      default:
        address = value_word0(*op.value);
        memory_class = 1;
        size = 1;
        sized = true;
        break;
    }
    if (!sized) {
      if (op.kind == kOpAddress && !op.lvalue) size = type_size_M01(14);
      else if (op.kind == kOpPointer && !op.lvalue) size = type_size_M01(14);
      else if (type_kind_M32(op.type) == kTypeBits) illegal();
      else size = get_size(op.type, op.kind);
    }
    // With set_type zero the record's own space and length are inputs. They replace what the text
    // gave before the address is validated, and just the address is stored.
    if (!set_type) {
      memory_class = static_cast<uint8_t>(record->space);
      size = record->length;
    }
    if (kernel_engine().validateAddress_P10(address, memory_class, 1)) illegal();
    record->address = address;
    if (set_type) {
      record->space = memory_class;
      record->length = size;
    }
    result = 1;
  });
  return result;
}

// The second argument is passed on as set_type, and strict is off.
int parse_location_M32(rimz80_command* record, int output) {
  return parse_location_M32(record, output, 0);
}

void release_eval_state_M32(int all) {
  if (g_macro_hooks.release_frames) g_macro_hooks.release_frames(all);
}

void reset_expression_state_M32() {
  g_location_text.clear();
  reset_source_positions_M21();
  reset_stored_expressions_M30();
  reset_value_stack();
  reset_eval_state_M32();
  reset_scanner_M32();
  reset_name_lookup_M32();
}

}  // namespace rimz80
