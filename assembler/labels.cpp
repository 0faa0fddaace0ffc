#include "assembler/labels.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/line_skippers.h"
#include "assembler/scanner.h"
#include "assembler/token_codes.h"

namespace assembler {
namespace {

constexpr std::int32_t kAseg = 1;

std::int16_t aseg_kind() { return 0; }
std::int32_t aseg() { return kAseg; }
void keep_segment(std::int32_t) {}
StatementRecord* no_statement() { return nullptr; }
ExpressionNode* no_expression(LabelRecord*) { return nullptr; }
void no_update(ExpressionNode*, LabelRecord*) {}
void no_statement_for(IdentNode*, std::int32_t) {}

LabelHooks hooks = default_label_hooks();
NameEntryFlags entry_flags;

struct LabelList {
  std::vector<IdentNode*> nodes;
  std::size_t cursor = 0;
};

LabelList label_list;
std::int32_t internal_labels = 0;

bool listed(const IdentNode* node) {
  if (node->state == kRemoved) return false;
  const LabelRecord* label = label_of(node);
  return label != nullptr && (label->flags & (kLabelPublic | kLabelExtern)) == 0;
}

IdentNode* next_listed() {
  while (label_list.cursor < label_list.nodes.size()) {
    IdentNode* node = label_list.nodes[label_list.cursor++];
    if (node != nullptr && listed(node)) return node;
  }
  return nullptr;
}

}  // namespace

NameEntryFlags& name_entry_flags() { return entry_flags; }
void allow_directive_at_line_start_A40(int on) { entry_flags.directive_in_label_field = on != 0; }
void allow_mnemonic_at_line_start_A40(int on) { entry_flags.mnemonic_in_label_field = on != 0; }

LabelHooks default_label_hooks() {
  return LabelHooks{aseg_kind, aseg, keep_segment, no_statement, no_expression, no_update, no_statement_for};
}
const LabelHooks& label_hooks() { return hooks; }
void set_label_hooks(const LabelHooks& replacement) { hooks = replacement; }

LabelRecord* new_label_rec(AmBlock* am) {
  auto* label = static_cast<LabelRecord*>(get_memory_AI00(sizeof(LabelRecord)));
  *label = LabelRecord{};
  label->segment_kind = hooks.current_segment_kind();
  label->segment = hooks.current_segment();
  label->flags = kLabelMade;
  label->owner = am;
  label->creation_record = hooks.current_statement();
  label->expression = hooks.new_value_expression(label);
  am->value = reinterpret_cast<std::intptr_t>(label);
  return label;
}

void init_label_rec(IdentNode* node) {
  if (node->am == nullptr) {
    internal_error_AI00("init_label_rec", "am_ptr==0", 0, 0);
    return;
  }
  if (node->am->kind != kLabelKind) {
    user_error_A01(41, nullptr);
    skip_statement_rest();
    return;
  }
  auto* label = am_pointer<LabelRecord>(node->am);
  if (label == nullptr) {
    new_label_rec(node->am);
    return;
  }
  label->segment_kind = hooks.current_segment_kind();
  label->segment = hooks.current_segment();
  if (label->flags == 0) label->flags = kLabelMade;
}

void create_label_definition_A05(IdentNode* node, bool queue) {
  AmBlock* am = am_memory(1, node);
  am->kind = kLabelKind;
  am->value = 0;
  am->owner = node;
  node->am = am;
  init_label_rec(node);
  LabelRecord* label = label_of(node);
  if (label == nullptr) return;
  if (!scanner_flags().label_field || entry_flags.define_line) label->flags |= kLabelNotYetDefined;
  if (entry_flags.false_if_skip) label->flags |= kLabelOnlyInFalseIf;
  label->references = 0;
  if (queue && !scanner_flags().preprocessor_line) mark_unmark_node_A05(1, node);
}

IdentNode* label_list_A05(IdentNode* node, int mode) {
  switch (mode) {
    case 1: label_list.nodes.push_back(node); return node;
    case 2: label_list = LabelList{}; return nullptr;
    case 3: label_list.cursor = 0; return next_listed();
    case 4: return next_listed();
    case 5:
      for (IdentNode*& listed_node : label_list.nodes)
        if (listed_node == node) listed_node = nullptr;
      return nullptr;
    default: internal_error_AI00("label_list_A05", "Illegal case", mode, 0); return nullptr;
  }
}

void update_label_users_A05(LabelRecord* label) {
  for (LabelUser* user = label->users; user != nullptr; user = user->next) hooks.update_user(user->expression, label);
}

IdentNode* new_internal_label_A08(bool in_current_segment, std::int32_t label_flag_value) {
  std::int32_t remembered = 0;
  if (!in_current_segment) {
    remembered = hooks.current_segment();
    hooks.set_current_segment(kAseg);
  }
  char name[32];
  std::snprintf(name, sizeof name, "__lab%ld", static_cast<long>(internal_labels));
  ++internal_labels;
  enter_ident_A07(name, static_cast<int>(std::strlen(name)) + 1, false, false);
  IdentNode* node = current_ident();
  create_label_definition_A05(node, false);
  if (LabelRecord* label = label_of(node)) {
    label->flags |= kLabelInternal;
    if (!in_current_segment) label->flags |= kLabelEquate;
    label->flags &= ~static_cast<std::uint32_t>(kLabelNotYetDefined);
  }
  mark_unmark_node_A05(1, node);
  hooks.internal_label_statement(node, label_flag_value);
  if (!in_current_segment) hooks.set_current_segment(remembered);
  return node;
}

void reset_labels_A05() {
  entry_flags = NameEntryFlags{};
  label_list = LabelList{};
  internal_labels = 0;
}

}  // namespace assembler
