// Pass 1: every statement of a module becomes a statement record in the
// chain of the segment that is current when it is read.
#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/back_end.h"
#include "assembler/callbacks.h"
#include "assembler/diagnostics.h"
#include "assembler/directive_bodies.h"
#include "assembler/directive_support.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/line_skippers.h"
#include "assembler/passes.h"
#include "assembler/scanner.h"
#include "assembler/segments.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"

namespace assembler {
namespace {

enum Message : int { kBadInstructionMessage = 40, kBadLabel = 41, kDuplicateLabel = 42 };

// The listing flag of a record whose line the listing prints with a later one.
constexpr std::uint32_t kListedByNextRecord = 0x1000;

// The equate directives decide about a repeated label themselves.
bool equate_directive(const IdentNode* directive) {
  static constexpr const char* kEquates[] = {"EQU", "=", "DEFINE", "DEFL", "ASSIGN"};
  if (directive == nullptr || directive->name == nullptr) return false;
  for (const char* name : kEquates)
    if (std::strcmp(directive->name, name) == 0) return true;
  return false;
}

bool is_comment_token(int code) {
  return code == kCommentCharKind || carried_code(code) == kSemicolonToken || is_comment_start(scanner().token_text);
}

bool end_of_input(int code) { return carried_code(code) == kEndOfInputToken; }
bool end_of_line(int code) { return carried_code(code) == kEndOfLineToken; }
bool blank(int code) { return carried_code(code) == kBlankToken; }

void finish_line() {
  if (!token_is_end_of_line()) skip_statement_rest();
}

void record_alone(int kind, IdentNode* operation, IdentNode* label) {
  StatementRecord* r = current_statement_A08();
  if (r == nullptr || r->kind != kUnclassified) new_avm_record_A08(1);
  dump_asm_op_A08(kind, operation, single_label_list(label));
}

struct LabelField {
  IdentNode* label = nullptr;
  bool duplicate = false;
};

void define_label(LabelField& field) {
  IdentNode* node = current_ident();
  LabelRecord* l = label_of(node);
  field.label = node;
  if (l == nullptr) return;
  const bool defined = (l->flags & (kLabelOnStatement | kLabelEquate)) != 0 || l->definition_record != nullptr;
  if (defined && (l->flags & kLabelRedefinable) == 0) {
    user_error_A01(kDuplicateLabel, node->name);
    field.duplicate = true;
    return;
  }
  l->definition_record = current_statement_A08();
  l->flags &= ~static_cast<std::uint32_t>(kLabelNotYetDefined);
}

// The label field took the label as defined; a directive that put it on
// no record and gave it no value (PUBLIC, EXTERN, LOCAL, a segment opened
// again) leaves it without one, and its uses are reported as undefined.
void leave_unplaced_label_undefined(IdentNode* label) {
  LabelRecord* l = label != nullptr ? label_of(label) : nullptr;
  if (l == nullptr) return;
  constexpr std::uint32_t kHasValue = kLabelOnStatement | kLabelEquate | kLabelRedefinable | kLabelExtern;
  if ((l->flags & kHasValue) != 0) return;
  l->flags |= kLabelNotYetDefined;
  l->definition_record = nullptr;
}

void run_directive(IdentNode* directive, const LabelField& field) {
  IdentNode* label = field.duplicate && !equate_directive(directive) ? nullptr : field.label;
  call_callback_A14(3, reinterpret_cast<std::intptr_t>(directive));
  // Back-end directives (OPT) mark their own statement: never leave them the
  // record of the instruction before.
  StatementRecord* own = current_statement_A08();
  set_backend_statement_AI00(own);
  DirectiveHandler handler = conditional_body_A10(directive->am->number);
  if (handler == nullptr) handler = reinterpret_cast<DirectiveHandler>(directive->am->value);
  if (handler != nullptr) handler(label);
  // A directive that re-opens a segment leaves that segment's last record
  // current; a bad instruction there is an earlier line's, with its labels.
  StatementRecord* r = current_statement_A08();
  if (r != nullptr && (r->kind == kUnclassified || (r->kind == kBadInstruction && r == own)))
    dump_asm_op_A08(kDirective, directive, single_label_list(field.duplicate ? nullptr : label));
  if (!field.duplicate) leave_unplaced_label_undefined(label);
}

void run_instruction(IdentNode* mnemonic, const LabelField& field) {
  dump_asm_op_A08(kInstruction, mnemonic, single_label_list(field.duplicate ? nullptr : field.label));
  set_backend_statement_AI00(current_statement_A08());
  set_search_kind(4);
  scan_instruction_B00();
  if (SegmentRecord* s = current_segment_record_A09()) s->origin_open = 0;
}

// Returns false when the input has ended.
bool operation_field(int code, const LabelField& field) {
  ScannerFlags& flags = scanner_flags();
  flags.label_field = false;
  flags.operation_field = true;
  IdentNode* labels_owner = field.duplicate ? nullptr : field.label;
  statement_columns().operation = scanner().token_column;
  if (end_of_input(code)) {
    if (field.label != nullptr) record_alone(kLabelAlone, nullptr, labels_owner);
    return false;
  }
  if (end_of_line(code)) {
    if (field.label != nullptr) record_alone(kLabelAlone, nullptr, labels_owner);
    return true;
  }
  flags.operation_field = false;
  IdentNode* node = current_ident();
  if (code == kMnemonicKind && node != nullptr) {
    run_instruction(node, field);
  } else if (code == kDirectiveKind && node != nullptr) {
    run_directive(node, field);
  } else if (code == kMacroCallToken) {
    // The call has read its line; the expansion follows it.
    record_alone(kEmptyLine, nullptr, labels_owner);
  } else if (is_comment_token(code)) {
    record_alone(kEmptyLine, nullptr, labels_owner);
    skip_statement_rest();
  } else {
    record_alone(kBadInstruction, nullptr, labels_owner);
    user_error_A01(kBadInstructionMessage, nullptr);
    skip_statement_rest();
  }
  finish_line();
  return true;
}

// A label followed by another one stands alone; the next label's statement
// gets a record of its own, since classifying this one again would leave
// the first label on no record and so without a value. Both records hold
// the same line: the listing shows it once, with the later record's code.
void close_label_alone(LabelField& field) {
  record_alone(kLabelAlone, nullptr, field.duplicate ? nullptr : field.label);
  current_statement_A08()->listing_flags |= kListedByNextRecord;
  new_avm_record_A08(0);
  field = LabelField{};
}

// One statement; false when the input has ended.
bool statement() {
  ScannerFlags& flags = scanner_flags();
  set_search_kind(1);
  flags.label_field = true;
  flags.operation_field = false;
  int code = get_next_token();
  statement_columns().label = scanner().token_column;
  statement_columns().operation = scanner().token_column;
  LabelField field;
  for (;;) {
    if (end_of_input(code)) return false;
    if (code == kLabelKind && label_of(current_ident()) != nullptr) {
      define_label(field);
      flags.label_field = false;
      flags.operation_field = true;
      code = get_next_token();
      if (carried_code(code) == kColonToken) code = get_next_token();
      if (!blank(code) && !end_of_line(code) && !end_of_input(code) && !is_comment_token(code)) {
        // Another label right behind this one.
        if (code == kLabelKind) {
          close_label_alone(field);
          continue;
        }
      }
      while (blank(code)) code = get_next_token();
      // An indented "name:" after the label is one more label.
      if (flags.label_field && code == kLabelKind && label_of(current_ident()) != nullptr) {
        close_label_alone(field);
        statement_columns().label = scanner().token_column;
        continue;
      }
      return operation_field(code, field);
    }
    if (blank(code)) {
      flags.label_field = false;
      flags.operation_field = true;
      while (blank(code)) code = get_next_token();
      // The scanner moves the statement back to its label field for an
      // indented "name:".
      if (flags.label_field && code == kLabelKind && label_of(current_ident()) != nullptr) {
        statement_columns().label = scanner().token_column;
        continue;
      }
      return operation_field(code, field);
    }
    if (end_of_line(code)) {
      StatementRecord* r = current_statement_A08();
      if (r != nullptr && r->kind == kUnclassified) dump_asm_op_A08(kEmptyLine, nullptr, nullptr);
      return true;
    }
    if ((code == kMnemonicKind || code == kDirectiveKind) && current_ident() != nullptr)
      return operation_field(code, field);
    if (code == kMacroCallToken) return operation_field(code, field);
    if (is_comment_token(code)) {
      record_alone(kEmptyLine, nullptr, nullptr);
      skip_statement_rest();
      return true;
    }
    user_error_A01(kBadLabel, nullptr);
    flags.label_field = false;
    code = get_next_token();
    while (blank(code)) code = get_next_token();
    return operation_field(code, field);
  }
}

}  // namespace

void pass_one_A03() {
  ModuleState& m = module_state_A03();
  while (!m.module_ended && !m.program_ended) {
    if (!statement()) break;
  }
  scanner_flags().label_field = false;
  scanner_flags().operation_field = false;
}

}  // namespace assembler
