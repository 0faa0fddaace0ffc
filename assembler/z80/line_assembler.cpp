/*
 * Assembles one line of text at a given address by steering the shared scanner, operand parser and
 * back end through temporary hooks. The hooks reach the current call through one file-level
 * session, so calls must not nest or run in parallel. A call binds the services, resets the
 * vocabulary, loads the text and creates a statement record before any token is read. The label
 * and operation are then scanned, the operands are checked, the size is settled and the code is
 * generated, with errors stopping the later steps. Results are copied out of the collector, and
 * destructors put the caller's hooks back.
 */
#include "assembler/z80/line_assembler.h"

#include <algorithm>
#include <cstring>

#include "assembler/back_end.h"
#include "assembler/char_sources.h"
#include "assembler/code_writer.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/line_skippers.h"
#include "assembler/operand_record.h"
#include "assembler/option_state.h"
#include "assembler/scanner.h"
#include "assembler/source_input.h"
#include "assembler/source_reader.h"
#include "assembler/statement_record.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/operand_parser.h"
#include "assembler/z80/processor_options.h"
#include "runtime/soft_float.h"

namespace assembler::z80 {
namespace {

constexpr int kBadInstructionMessage = 40;
constexpr int kDuplicateLabel = 42;
constexpr int kUndefinedSymbol = 50;
constexpr int kCanNotBeForward = 54;
constexpr int kSegmentTooLong = 66;
// The highest address a label may take, 16777215; one more is already reported as too long.
constexpr std::int32_t kLargestOffset = 0xFFFFFF;
// Segment number of absolute values. The operand parser treats numbers below 2 as not relocatable.
constexpr std::int32_t kAseg = 1;

// State for the hooks, which are plain functions without a context argument. The result pointer
// refers to a local of assemble_statement and is valid only during that call; a null symbols
// pointer means that the line stands alone.
struct Session {
  LineResult* result = nullptr;
  StatementRecord* record = nullptr;
  std::int32_t address = 0;
  CoreServices caller{};
  LineSymbolLookup symbols = nullptr;
  ScannerHooks scanner{};
};

Session session;

// The statement is the one line of the input; the scanner takes its
// columns from the line buffer.
LineBuffer line;

// Copies the text and ends it with a newline, so the scanner meets an end of line. The length
// counts the newline but not the zero: "NOP" gives 4. Text beyond the limit is cut off silently.
void load_line(const char* text) {
  const std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(kLineBufferSize - 1));
  std::memcpy(line.text, text, n);
  line.text[n] = '\n';
  line.text[n + 1] = '\0';
  line.length = static_cast<int>(n + 1);
  line.read = 0;
  set_line_buffer(&line);
}

int line_getch() {
  // The cast keeps bytes from 0x80 upwards positive; otherwise 0xFF could be taken for the -1 that
  // marks the end of input.
  if (line.read < line.length) return static_cast<unsigned char>(line.text[line.read++]);
  return -1;
}

// The raised severity is what later keeps assemble_statement from generating code. No record
// exists while the vocabulary is being reset, hence the null test.
void mark_error() {
  if (session.record != nullptr) session.record->severity = kErrorSeverity;
}

void keep(bool error, int number, const char* text) {
  if (session.result == nullptr) return;
  // The number argument is shared state that a later report can change, so its value is taken now.
  // A null text becomes an empty string, since std::string cannot be built from null.
  session.result->diagnostics.push_back({error, number, text != nullptr ? text : "", number_argument_A01()});
}

void line_error(int number, const char* text) {
  keep(true, number, text);
  mark_error();
  session.caller.user_error(number, text);
}

// Unlike line_error this leaves the severity alone, so a line with warnings still produces code.
void line_warning(int number, const char* text) {
  keep(false, number, text);
  session.caller.user_warning(number, text);
}

void reports_error(int number, const char* text) { line_error(number, text); }
void reports_warning(int number) { line_warning(number, nullptr); }
void reports_error_pass2(StatementRecord*, int number) { line_error(number, nullptr); }
void reports_warning_pass2(StatementRecord*, int number) { line_warning(number, nullptr); }

// Only zeroes the memory and runs no constructor, so T must be valid with all its bytes zero.
template <class T>
T* cleared() {
  void* memory = get_memory_AI00(sizeof(T));
  std::memset(memory, 0, sizeof(T));
  return static_cast<T*>(memory);
}

StatementRecord* new_record() {
  auto* s = cleared<StatementRecord>();
  s->tag = kStatementTag;
  s->label_flag = 1;
  s->segment = kAseg;
  s->cycle_mode = 1;
  init_backend_struct_B00(&s->back_end);
  return s;
}

// Bound as the new_value_expression hook: a new label's value takes over the segment and
// relocation of the label itself.
ExpressionNode* label_value(LabelRecord* label) {
  ExpressionNode* e = init_expression_A08(nullptr, 1, label->owner);
  e->relocation = static_cast<std::uint16_t>(label->segment_kind);
  e->segment = label->segment;
  return e;
}

StatementRecord* current_record() { return session.record; }

// Turns the label's expression into an absolute constant. Without an expression nothing happens,
// and the label still counts as not yet defined.
void place_label(LabelRecord* label, std::int32_t value) {
  ExpressionNode* e = label->expression;
  if (e == nullptr) return;
  e->state = kAbsolute;
  e->value = value;
  e->relocation = 0;
  e->segment = kAseg;
  label->flags &= ~kLabelNotYetDefined;
}

bool placed(const LabelRecord* label) { return label->expression != nullptr && label->expression->state == kAbsolute; }

// A name the line has not defined yet is asked for once it is met: in the
// label field a label of an earlier line is a duplicate, and a program
// symbol keeps its program value; as an operand both give their values.
void ask_for_name(IdentNode* node) {
  LabelRecord* label = label_of(node);
  if (label == nullptr || placed(label) || node->name == nullptr) return;
  const LineSymbol known = session.symbols(node->name);
  switch (known.kind) {
    case LineSymbol::unknown: return;
    case LineSymbol::register_variable:
      internal_error_AI00("lokar_label- A05", "Uninitialized register", 0, 0);
      return;
    case LineSymbol::line_label:
      // The same name is an error in the label field but an ordinary value as an operand. The
      // duplicate is not placed here, so statement() gives it the current address, while the error
      // already blocks code generation.
      if (scanner_flags().label_field) {
        line_error(kDuplicateLabel, node->name);
        return;
      }
      break;
    case LineSymbol::program_symbol: break;
  }
  place_label(label, known.value);
}

int find_token_with_symbols(int length, bool force_label_kind) {
  // The original search runs first because it sets the current identifier that is asked about
  // next.
  const int result = session.scanner.find_token(length, force_label_kind);
  if (IdentNode* node = current_ident()) ask_for_name(node);
  return result;
}

// "$" is the address of the statement.
AmBlock* location_label() {
  IdentNode* node = new_internal_label_A08(true, 1);
  LabelRecord* label = label_of(node);
  if (label == nullptr) return nullptr;
  label->flags |= kLabelConstantLike;
  // At address 0x100 the operand "$" thus evaluates to 0x100, even when a label precedes the
  // instruction.
  place_label(label, session.address);
  return node->am;
}

// Restores the caller's services however the statement ends.
struct Bindings {
  Bindings() {
    // The caller's services must be saved before the wrapped ones are bound, because line_error
    // forwards to the saved copy and would otherwise call itself.
    session.caller = core_services();
    CoreServices wrapped = session.caller;
    wrapped.user_error = line_error;
    wrapped.user_warning = line_warning;
    bind_core_services(wrapped);
    bind_back_end_reports({reports_error, reports_warning, reports_error_pass2, reports_warning_pass2});
    bind_location_label(location_label);
    // Taken before assemble_statement installs its own find_token, which calls through this copy.
    session.scanner = scanner_hooks();
  }
  ~Bindings() {
    bind_core_services(session.caller);
    bind_back_end_reports(engine_reports());
    bind_location_label(nullptr);
    set_scanner_hooks(session.scanner);
    session.symbols = nullptr;
    set_backend_statement_AI00(nullptr);
    session.result = nullptr;
    session.record = nullptr;
  }
};

void float_error(const char* function, const char* message, std::int32_t v1, std::int32_t v2) {
  internal_error_AI00(function, message, static_cast<int>(v1), static_cast<int>(v2));
}
void float_warning(int code) { line_warning(code == 2 ? 6 : 5, nullptr); }

// The parameter hides the line buffer of the same name. Options are set after their reset, and
// only the low bit of the processor number counts, so 2 selects the same processor as 0.
void start_vocabulary(const LineOptions& line) {
  reset_source_input_A05();
  reset_expressions_A08();
  reset_processor_options_B00();
  options().processor = line.processor & 1;
  if (line.undocumented) undoc_option_B00("u");
  init_backend_B00();
  set_jump_optimisation(line.jump_optimisation);
}

// A blank can arrive as the token itself or as a name whose carried code is the blank.
bool is_blank(int code) { return code == kBlankToken || carried_code(code) == kBlankToken; }

int next_nonblank() {
  int code = get_next_token();
  while (is_blank(code)) code = get_next_token();
  return code;
}

const char* first_undefined(const ExpressionNode* e) {
  if (e->postfix == nullptr || e->postfix->undefined == nullptr) return "";
  const AmBlock* am = e->postfix->undefined->label;
  return am != nullptr && am->owner != nullptr ? am->owner->name : "";
}

// The operands after pass 1: what the line does not define stays unknown.
bool operands_known(StatementRecord* s) {
  // Stops at the first operand that is still open, so a line gets at most one such error from
  // here.
  for (int i = 0; i < s->operand_count; ++i) {
    ExpressionNode* e = s->operands[i].expression;
    if (e == nullptr) continue;
    evaluate_expression_A08(e, 0);
    if (e->state == kOpen) {
      // In a series of lines nothing can define the name later.
      if (session.symbols != nullptr)
        line_error(kCanNotBeForward, nullptr);
      else
        line_error(kUndefinedSymbol, first_undefined(e));
      return false;
    }
  }
  return true;
}

void statement(std::int32_t address) {
  StatementRecord* s = session.record;
  ScannerFlags& fields = scanner_flags();
  set_search_kind(1);
  // Must be set before the first token is read, since ask_for_name uses it to tell a duplicate
  // label from an operand.
  fields.label_field = true;
  int code = get_next_token();
  if (code == kLabelKind && label_of(current_ident()) != nullptr) {
    if (address > kLargestOffset || address < 0) {
      // The limit has to be in place before the report, because keep() copies the number argument
      // at that moment.
      set_number_argument_A01(kLargestOffset);
      line_error(kSegmentTooLong, nullptr);
      fatal_exit_A01();
    }
    // A name already known (a program symbol) keeps its value.
    LabelRecord* label = label_of(current_ident());
    if (!placed(label)) place_label(label, address);
    // The name is saved before the next token is read, as that replaces the current identifier.
    if (session.result != nullptr && label->expression != nullptr && current_ident()->name != nullptr) {
      session.result->label = current_ident()->name;
      session.result->label_value = label->expression->value;
    }
    fields.label_field = false;
    fields.operation_field = true;
    code = next_nonblank();
    // The colon after a label is optional: "L1: NOP" and "L1 NOP" continue alike.
    if (carried_code(code) == kColonToken) code = next_nonblank();
  } else if (is_blank(code)) {
    fields.label_field = false;
    fields.operation_field = true;
    code = next_nonblank();
  }
  fields.label_field = false;
  fields.operation_field = false;
  // A label alone on its line is a statement too.
  if (carried_code(code) == kEndOfLineToken || carried_code(code) == kEndOfInputToken) {
    s->kind = kEmptyLine;
    return;
  }
  if (code != kMnemonicKind || current_ident() == nullptr) {
    s->kind = kBadInstruction;
    line_error(kBadInstructionMessage, nullptr);
    // The remaining text is skipped so that one bad instruction does not cause further errors.
    skip_statement_rest();
    return;
  }
  s->kind = kInstruction;
  s->operation = current_ident();
  // Names are looked up as kind 4 from here on, because what follows the mnemonic is operands.
  set_search_kind(4);
  scan_instruction_B00();
}

}  // namespace

// The kind is compared as well as the number, since errors and warnings can share a number.
bool LineResult::has_error(int number) const {
  for (const LineDiagnostic& d : diagnostics)
    if (d.error && d.number == number) return true;
  return false;
}

bool LineResult::has_warning(int number) const {
  for (const LineDiagnostic& d : diagnostics)
    if (!d.error && d.number == number) return true;
  return false;
}

int LineResult::errors() const {
  int n = 0;
  for (const LineDiagnostic& d : diagnostics) n += d.error ? 1 : 0;
  return n;
}

LineResult assemble_statement(const char* text, std::int32_t address, const LineOptions& line) {
  LineResult result;
  const LabelHooks saved_hooks = label_hooks();
  struct RestoreHooks {
    LabelHooks hooks;
    ~RestoreHooks() { set_label_hooks(hooks); }
  } restore{saved_hooks};
  // Declared after the hook guard and so destroyed before it: the services go back first, the
  // label hooks last.
  Bindings bindings;
  // Set before the vocabulary is started, so reports made during the reset are kept too.
  session.result = &result;
  session.address = address;
  start_vocabulary(line);
  LabelHooks hooks = label_hooks();
  hooks.current_statement = current_record;
  hooks.new_value_expression = label_value;
  set_label_hooks(hooks);
  load_line(text);
  if (line.symbols != nullptr) {
    session.symbols = line.symbols;
    ScannerHooks scanner = scanner_hooks();
    scanner.find_token = find_token_with_symbols;
    set_scanner_hooks(scanner);
  }
  reset_char_sources_A05(line_getch);
  init_floats_G03(get_memory_AI00, float_error, float_warning);
  clear_collected_code();
  bind_code_writer(byte_collector());
  session.record = new_record();
  set_backend_statement_AI00(session.record);

  statement(address);

  StatementRecord* s = session.record;
  // The order matters: operands are evaluated only for a recognised form without errors, and an
  // unknown operand ends the work here.
  if (s->form != nullptr && s->severity < kErrorSeverity && operands_known(s)) {
    s->end_offset = address + s->size;
    if (s->size_state == 2) {
      settle_size_B00(s);
      // Settling can change the size, so the end is computed again: at 0x100, a size going from 3
      // to 2 moves it from 0x103 to 0x102.
      s->end_offset = address + s->size;
    }
    // Checked a second time because settling the size may itself have reported an error.
    if (s->severity < kErrorSeverity) gen_instruction_B00();
  }
  result.has_form = s->form != nullptr;
  result.size = s->size;
  result.min_cycles = s->min_cycles;
  result.max_cycles = s->max_cycles;
  // The collector is shared and is cleared by the next call, so the bytes are copied into the
  // result.
  result.code = collected_code().code;
  result.object = collected_code().object;
  return result;
}

}  // namespace assembler::z80
