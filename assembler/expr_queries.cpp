// Questions other parts ask about expressions: the SFR reference check, the
// labels with given flags, operators for the linker, the diagnostics with
// arguments, and the evaluation of a statement's operands.
#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/expr_internal.h"
#include "assembler/expr_lists.h"
#include "assembler/object_operator_table.h"
#include "assembler/operand_record.h"

namespace assembler {
namespace {

constexpr int kSuspiciousSfr = 16;
constexpr std::uint32_t kSfrInCompound = 8;

}  // namespace

int sfr_operand_check_A08(ExpressionNode* node, int warn) {
  if (node == nullptr || (node->state != kOpen && node->state != kComplex) || node->postfix == nullptr)
    return 0;
  int operands = 0;
  bool sfr_met = false;
  bool minus = false;
  for (PostfixItem* item = node->postfix->first; item != nullptr && item->kind != kEndItem; item = item->next) {
    if (item->kind == kOperatorItem) {
      if (item->code == kOpMinus) {
        minus = true;
        break;
      }
      continue;
    }
    if (++operands > 1) break;
    const LabelRecord* label = item_label(item);
    if (label != nullptr && (label->flags & kLabelSfr)) {
      sfr_met = true;
      expression_parts(node).sfr = item->label->owner;
    }
  }
  if (sfr_met && operands == 1 && !minus) return 1;
  if (sfr_met && warn && (get_target_limits_B00() & kSfrInCompound) == 0)
    user_warning_AI00(kSuspiciousSfr, nullptr);
  return 0;
}

int count_flagged_labels_A08(const ExpressionNode* node, std::uint32_t mask) {
  if (node == nullptr || (node->state != kOpen && node->state != kComplex) || node->postfix == nullptr)
    return 0;
  int count = 0;
  for (const PostfixItem* item = node->postfix->first; item != nullptr && item->kind != kEndItem; item = item->next) {
    if (item->kind != kLabelItem && item->kind != kExternItem) continue;
    if (item->label == nullptr || item->label->kind != kLabelKindNumber) continue;
    const LabelRecord* label = am_pointer<LabelRecord>(item->label);
    if (label != nullptr && (label->flags & mask) == mask) ++count;
  }
  return count;
}

// An operator the linker has to compute: one whose translation writes a tag
// (unary plus and the error-text marker write none).
int has_object_operator_A08(const ExpressionNode* node) {
  if (node == nullptr || node->state != kComplex || node->postfix == nullptr) return 0;
  for (const PostfixItem* item = node->postfix->first; item != nullptr && item->kind != kEndItem; item = item->next) {
    if (item->kind != kOperatorItem) continue;
    const object::OperatorTags* tags = object::find_operator_tags(item->code);
    if (tags == nullptr || tags->form == object::OperatorForm::nothing) continue;
    if (tags->form == object::OperatorForm::binary_only && item->unary) continue;
    return 1;
  }
  return 0;
}

void limit_exceeded_A08(int number, const char* text, std::int32_t value) {
  set_number_argument_A01(value);
  user_error_AI00(number, text != nullptr ? text : "");
}

int evaluate_operands_A08(OperandRecord* operands, int count) {
  for (int i = 0; i < count; ++i) {
    ExpressionNode* e = operands[i].expression;
    if (e == nullptr || e->state != kOpen) continue;
    const int state = solved_state_A08(e);
    if (state == kOpen) return 0;
    e->state = state;
    take_single_item_A08(e);
    if (e->state == kComplex && !e->revisit) mark_or_get_expression_A08(1, e, 0);
  }
  return 1;
}

const OperatorRecord* register_check_operator_A08(const char* name, std::uint16_t code,
                                                  const OperatorRecord* fallback) {
  (void)name;
  (void)code;
  return fallback;
}

void reset_expressions_A08() {
  reset_build_position_A08();
  reset_users_A08();
  reset_expression_lists_A08();
  reset_evaluation_A08();
  reset_operand_reader_A07();
}

}  // namespace assembler
