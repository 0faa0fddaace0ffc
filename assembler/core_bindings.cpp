/*
 * Connects the scanner, the labels and the back end to the passes through small adapter functions,
 * and clears what a previous run left behind. Control arrives through the installed hooks: the
 * scanner starts statements and skips inactive blocks, while the label code asks for the current
 * segment and statement, builds value expressions and has statements made for internal labels. The
 * adapters keep no state of their own; they work on the current segment, statement and conditional
 * depth held elsewhere.
 */
#include "assembler/core_bindings.h"

#include "assembler/avm_records.h"
#include "assembler/block_stack.h"
#include "assembler/conditional.h"
#include "assembler/define_records.h"
#include "assembler/directive_bodies.h"
#include "assembler/directive_support.h"
#include "assembler/expression.h"
#include "assembler/include_stack.h"
#include "assembler/labels.h"
#include "assembler/macros.h"
#include "assembler/passes.h"
#include "assembler/preprocessor.h"
#include "assembler/scanner.h"
#include "assembler/segments.h"
#include "assembler/storage.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "assembler/z80/directives.h"

namespace assembler {
namespace {

constexpr std::uint32_t kGeneratedListing = 0x1000;

void new_statement() { new_avm_record_A08(0); }

std::int16_t segment_kind() {
  const SegmentRecord* s = current_segment_record_A09();
  return s != nullptr ? s->kind : 0;
}
std::int32_t segment_number() { return current_segment_A09(); }
// Numbers outside the existing segments are ignored: with three segments only 0, 1 and 2 cause a
// switch.
void set_segment(std::int32_t number) {
  if (number >= 0 && number < segment_count_A09()) switch_segment_A09(number);
}
StatementRecord* statement() { return nearest_statement_A08(); }

// The segment kind and number are copied from the label, so the new expression lies in the same
// segment as the label whose value it holds.
ExpressionNode* value_expression(LabelRecord* label) {
  ExpressionNode* e = init_expression_A08(nullptr, 1, label->owner);
  e->relocation = static_cast<std::uint16_t>(label->segment_kind);
  e->segment = label->segment;
  return e;
}

// Carries a label's segment into an expression that uses it. Only open or complex expressions with
// a postfix list are changed, and items are matched by the label's owner block, so each occurrence
// of the label is updated.
void update_user(ExpressionNode* e, LabelRecord* label) {
  if (e == nullptr || (e->state != kOpen && e->state != kComplex) || e->postfix == nullptr) return;
  for (PostfixItem* item = e->postfix->first; item != nullptr && item->kind != kEndItem; item = item->next) {
    if (item->kind != kLabelItem || item->label != label->owner) continue;
    item->relocation = static_cast<std::uint16_t>(label->segment_kind);
    item->segment = label->segment;
    // The expression itself takes over the segment only if the label stands directly before the
    // end item. A label followed by an operator or another operand changes just its own item.
    if (item->next == nullptr || item->next->kind != kEndItem) continue;
    e->relocation = static_cast<std::uint16_t>(label->segment_kind);
    e->segment = label->segment;
    // An expression that belongs to a label passes the segment on, so that label does not keep an
    // outdated one.
    if (e->owner() != nullptr && e->owner()->kind == kLabelKind)
      if (LabelRecord* own = am_pointer<LabelRecord>(e->owner())) {
        own->segment_kind = label->segment_kind;
        own->segment = label->segment;
      }
  }
}

// Gives an internal label a statement record of its own. An unclassified current record always
// gets the new one inserted at its place; the four recorded kinds below do so only for a nonzero
// flag. In the remaining cases, including no current record, a new record is started and becomes
// the label's creation record.
void internal_label_statement(IdentNode* node, std::int32_t label_flag_value) {
  StatementRecord* current = current_statement_A08();
  StatementRecord* r = nullptr;
  // "$" stands for the start of its statement: its label goes in front of
  // an instruction, storage, alignment or origin already recorded, not
  // behind it. Behind it, the label's record would become the current one
  // and take what the directive still attaches to its own (an alignment's
  // fill), and behind an ORG it would take the new origin, so that
  // "ORG $+2" would depend on itself.
  const bool location = label_flag_value != 0 && current != nullptr &&
                        (current->kind == kInstruction || current->kind == kStorage ||
                         current->kind == kAlignment || current->kind == kOrg);
  if (current != nullptr && (current->kind == kUnclassified || location)) {
    r = insert_avm_struct_A08(current);
    r->kind = kLabelAlone;
    r->segment = current_segment_A09();
    set_statement_part(r, &StatementParts::labels, single_label_list(node));
    // The source line belongs to the statement already there, so the inserted record carries an
    // empty text and no real file number.
    r->line.text = "";
    r->file_number = kEmptyFileNumber;
  } else {
    new_avm_record_A08(1);
    dump_asm_op_A08(kLabelAlone, nullptr, single_label_list(node));
    r = current_statement_A08();
    if (LabelRecord* l = label_of(node)) l->creation_record = r;
  }
  if (r == nullptr) return;
  r->label_flag = static_cast<std::uint8_t>(label_flag_value);
  r->listing_flags |= kGeneratedListing;
}

// Only the conditional nesting has a depth here; other kinds report 0, and restoring them does
// nothing.
int nesting_depth(Nesting which) { return which == Nesting::conditional ? conditional_depth_A12() : 0; }
void nesting_restore(Nesting which, int depth) {
  if (which == Nesting::conditional) set_conditional_depth_A12(depth);
}

void bind_body(const char* name, DirectiveHandler body) { z80::bind_directive_body(name, body); }

// Drops the fourth argument, which the back end's service signature has and data_item_A08 does not
// take.
int data_item(IdentNode* label, int size_code, int options, int) { return data_item_A08(label, size_code, options); }
void defs(IdentNode* label, int unit_code) { defs_storage_A09(label, unit_code); }

}  // namespace

// Through reset_conditional_state_A10 this also changes the scanner's flags, putting the
// conditional state word back to kOutsideConditional.
void reset_passes_state_A03() {
  reset_segments_A09();
  reset_avm_records_A08();
  reset_directive_settings_A10();
  reset_conditional_state_A10();
  reset_block_stack_A10();
  reset_storage_A10();
}

// Only the statement columns return to their defaults; no statement record is touched here.
void reset_avm_records_keep_A08() { statement_columns() = StatementColumns{}; }

// The scanner and label tables are copied, changed and set again, so members not named here keep
// the functions installed before.
void install_core_bindings_A03() {
  ScannerHooks scanner_side = scanner_hooks();
  scanner_side.new_statement = new_statement;
  scanner_side.skip_inactive_block = skip_inactive_block;
  set_scanner_hooks(scanner_side);
  LabelHooks labels = label_hooks();
  labels.current_segment_kind = segment_kind;
  labels.current_segment = segment_number;
  labels.set_current_segment = set_segment;
  labels.current_statement = statement;
  labels.new_value_expression = value_expression;
  labels.update_user = update_user;
  labels.internal_label_statement = internal_label_statement;
  set_label_hooks(labels);
  install_record_seam_A08();
  set_nesting_seam(NestingSeam{nesting_depth, nesting_restore});
  install_preprocessor_A04();
  install_macros_A10();
}

// Functions are registered rather than texts: expand_define calls them at each expansion, so
// __LINE__ is worked out where it is used and not here.
void install_predefined_symbols_A03() {
  define_predefined_symbol("__FILE__", file_name_text);
  define_predefined_symbol("__LINE__", line_number_text);
  init_cw();
}

void bind_backend_directives_A03() {
  bind_core_directives_A10(bind_body);
  z80::bind_data_directive_services(z80::DataDirectiveServices{data_item, defs});
}

}  // namespace assembler
