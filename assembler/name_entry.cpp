// What a name the scanner meets becomes: a keyword, a new or known label,
// a #define name or a placeholder.
#include <cstring>

#include "assembler/define_records.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/option_state.h"
#include "assembler/scanner.h"
#include "assembler/token_codes.h"

namespace assembler {
namespace {

// The cross-reference hook (1 definition, 2 reference); the listing of
// this system keeps no such references.
void cross_reference(int, IdentNode*) {}

int kind_of(const IdentNode* node) { return node != nullptr && node->am != nullptr ? node->am->kind : -1; }

// A directive or mnemonic the back end lets stand in the label field.
bool keyword_allowed_at_line_start(int kind) {
  if (search_kind() == 10) return false;
  const NameEntryFlags& f = name_entry_flags();
  return (kind == kDirectiveKind && f.directive_in_label_field) ||
         (kind == kMnemonicKind && f.mnemonic_in_label_field);
}

void add_label_definition() { add_ident_kind_A07(kLabelKind); }

// A name that exists only in upper case. Returns true when the name
// is settled (go on with the placeholder and label steps).
bool resolve_upper_case_only(const char* text, int size) {
  IdentNode* node = current_ident();
  int kind = kind_of(node);
  if (node->am == nullptr || keyword_allowed_at_line_start(kind)) return true;
  const ScannerFlags& sf = scanner_flags();
  if (case_sensitive_symbols() && !sf.operation_field && !sf.preprocessor_line && !is_reserved_ident_kind_A05(kind)) {
    enter_ident_A07(text, size, false, true);
    if (kind_of(current_ident()) == kPreprocessorDirectiveKind) add_label_definition();
    cross_reference(1, current_ident());
    return true;
  }
  if (case_sensitive_symbols() && sf.preprocessor_line) {
    enter_ident_A07(text, size, false, true);
    return true;
  }
  return false;
}

// A keyword met where a label stands gets a label definition of
// its own in the chain.
void label_beside_keyword() {
  IdentNode* node = current_ident();
  if (node == nullptr || node->am == nullptr) return;
  const ScannerFlags& sf = scanner_flags();
  const NameEntryFlags& f = name_entry_flags();
  int kind = node->am->kind;
  if (sf.label_field || f.name_list || search_kind() == 10) {
    if (kind != kLabelKind && !sf.preprocessor_line && !keyword_allowed_at_line_start(kind)) add_label_definition();
    return;
  }
  if (!sf.operation_field && (kind == kMnemonicKind || kind == kDirectiveKind) && node->define == nullptr &&
      !sf.preprocessor_line)
    add_label_definition();
}

void count_label_use(IdentNode* node) {
  LabelRecord* label = label_of(node);
  if (label == nullptr) return;
  const LabelHooks& hooks = label_hooks();
  ++label->references;
  if (scanner_flags().label_field && (label->flags & kLabelNotYetDefined) != 0) {
    cross_reference(1, node);
    label->segment_kind = hooks.current_segment_kind();
    label->segment = hooks.current_segment();
    update_label_users_A05(label);
  } else {
    cross_reference(2, node);
  }
  if ((label->flags & kLabelOnlyInFalseIf) != 0 && !name_entry_flags().false_if_skip) {
    label->creation_record = hooks.current_statement();
    label->flags &= ~static_cast<std::uint32_t>(kLabelOnlyInFalseIf);
    if (!scanner_flags().preprocessor_line) mark_unmark_node_A05(1, node);
  }
}

void give_placeholder(IdentNode* node) {
  const NameEntryFlags& f = name_entry_flags();
  AmBlock* am = am_memory(1, node);
  am->kind = f.define_line || f.if_expression || f.false_if_skip ? kPreprocessorPlaceholderKind
                                                                  : kMacroPlaceholderKind;
  am->owner = node;
  node->am = am;
}

}  // namespace

int enter_token_identifier_A05(const char* text, int size) {
  NameEntryFlags& f = name_entry_flags();
  const ScannerFlags& sf = scanner_flags();
  if (f.macro_body_scan || f.defined_test) {
    lookup_ident_A05(text);
    return 0;
  }
  bool placeholder = f.define_line || f.macro_header || f.false_if_skip;
  // An indented name followed by ':' and a blank is still the statement's
  // label, so it is entered as one.
  if (sf.operation_field && scanner().label_colon) {
    ScannerFlags& position = scanner_flags();
    position.operation_field = false;
    position.label_field = true;
  }
  int result = enter_ident_A07(text, size, true, false);
  if (result == kFoundAsWritten && kind_of(current_ident()) == kPreprocessorDirectiveKind && !sf.preprocessor_line &&
      !sf.label_field && !f.name_list) {
    char upper[kTokenTextSize];
    copy_upcased_A07(upper, text);
    result = enter_ident_A07(upper, size, true, true);
  }
  bool settled = false;
  if (result == kFoundUpperCase) settled = resolve_upper_case_only(text, size);
  if (!settled && result != kNotFound) label_beside_keyword();
  IdentNode* node = current_ident();
  if (node->define != nullptr) placeholder = false;
  if (f.if_expression && node->am == nullptr && node->define == nullptr) placeholder = true;
  if (node->am == nullptr && node->define == nullptr && !placeholder) {
    create_label_definition_A05(node, true);
    if (LabelRecord* label = label_of(node)) label->references = 1;
    if ((options().debug_flags & 1u) != 0 && !f.macro_body_scan) label_list_A05(node, 1);
    cross_reference(sf.label_field ? 1 : 2, node);
  } else if (kind_of(node) == kLabelKind) {
    count_label_use(node);
  }
  if (node->am == nullptr && placeholder) give_placeholder(node);
  return kind_of(node) == kPreprocessorPlaceholderKind && node->define == nullptr && f.if_expression ? 1 : 0;
}

}  // namespace assembler
