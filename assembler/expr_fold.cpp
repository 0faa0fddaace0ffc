// Folding one operator of a postfix list: when its operands have values
// and the combination keeps a meaning for the linker, the operator and its
// operands become one constant item.
#include "assembler/core_services.h"
#include "assembler/expr_internal.h"

namespace assembler {
namespace {

struct OperandValue {
  bool has = false;
  bool is_label = false;
  bool provisional = false;
  std::int32_t value = 0;
  std::uint16_t relocation = 0;
  std::int32_t segment = -1;
  const LabelRecord* label = nullptr;
  std::int32_t label_state = 0;
};

OperandValue value_of(const PostfixItem* item) {
  OperandValue v;
  switch (item->kind) {
    case kConstantItem:
      v.has = true;
      v.value = item->value;
      v.relocation = item->relocation;
      v.segment = item->segment;
      return v;
    case kLabelItem: {
      // A name that became a segment or a macro after this use was read
      // has no value; the state check reports it once (error 84).
      if (item->label != nullptr &&
          (item->label->kind == kSegmentNameKindNumber || item->label->kind == kMacroKindNumber))
        return v;
      const LabelRecord* label = item_label(item);
      if (label == nullptr) {
        internal_error_AI00("get_value in A08", "Illegal desc", item->label ? item->label->kind : 0, 0);
        return v;
      }
      v.is_label = true;
      v.label = label;
      const ExpressionNode* e = label->expression;
      if ((label->flags & kLabelNoFoldValue) || e == nullptr) return v;
      v.label_state = e->state;
      v.relocation = static_cast<std::uint16_t>(label->segment_kind);
      v.segment = label->segment;
      if (e->state == kAbsolute || e->state == kRelative) {
        v.has = true;
        v.value = e->value;
        v.relocation = e->relocation;
        v.segment = e->segment;
      } else if (e->state == kProvisional) {
        v.has = true;
        v.provisional = true;
        v.value = e->alias;
      }
      return v;
    }
    case kSegmentBeginItem:
    case kSegmentEndItem:
      internal_error_AI00("get_value in A08", "Illegal tag", item->kind, 0);
      return v;
    default:
      return v;
  }
}

bool constant_like(const OperandValue& v) { return v.label != nullptr && (v.label->flags & kLabelConstantLike); }

bool same_block(const OperandValue& a, const OperandValue& b) {
  return a.label->block != -1 && a.label->block == b.label->block &&
         a.label->expression->type == kLabelType && b.label->expression->type == kLabelType;
}

bool combination_allowed(std::uint16_t code, const OperandValue& l, const OperandValue& r) {
  if (l.provisional || r.provisional) {
    return l.provisional && r.provisional && l.is_label && r.is_label && same_block(l, r);
  }
  const bool plus_or_minus = code == kOpPlus || code == kOpMinus;
  if (!l.is_label && !r.is_label) {
    if (l.relocation == 0 && r.relocation == 0) return true;
    if (l.relocation != 0 && r.relocation != 0) return false;
    return plus_or_minus;
  }
  if (l.is_label && r.is_label) {
    if (l.label_state == kRelative && r.label_state == kRelative)
      return code == kOpMinus && l.segment == r.segment;
    return true;
  }
  const OperandValue& label = l.is_label ? l : r;
  const OperandValue& constant = l.is_label ? r : l;
  if (!constant_like(label) && label.label_state == kRelative && constant.relocation == 0)
    return code == kOpPlus || (code == kOpMinus && l.is_label);
  return label.label_state == kAbsolute || constant_like(label);
}

bool never_folded(std::uint16_t code) {
  return code == kOpSfb || code == kOpSfe || code == kOpCheckRange || (code >= 138 && code <= 152);
}

void replace_by_constant(PostfixItem* first, PostfixItem* op, std::int32_t value,
                         std::uint16_t relocation, std::int32_t segment) {
  first->kind = kConstantItem;
  first->value = value;
  first->relocation = relocation;
  first->segment = segment;
  first->label = nullptr;
  // Unlink everything after the first operand up to and including the operator.
  PostfixItem* gone = first->next;
  PostfixItem* after = op->next;
  first->next = after;
  after->previous = first;
  drop_items_A08(gone, op);
}

}  // namespace

// 1 when the operator was folded.
int fold_operator_A08(PostfixItem* op) {
  if (never_folded(op->code)) return 0;
  if (op->next != nullptr && op->next->kind == kOperatorItem && op->next->code >= 138 && op->next->code <= 145)
    return 0;
  const bool is_unary = op->unary != 0;
  PostfixItem* right_item = op->previous;
  if (right_item == nullptr) return 0;
  if (is_unary) {
    const OperandValue r = value_of(right_item);
    if (!r.has || r.relocation != 0 || r.provisional) return 0;
    std::int32_t result = 0;
    if (!fold_values_A08(op->code, true, 0, r.value, &result)) {
      internal_error_AI00("arithmethics in A08", "Not an Operator", op->code, 0);
      return 0;
    }
    replace_by_constant(right_item, op, result, r.relocation, r.segment);
    return 1;
  }
  PostfixItem* left_item = right_item->previous;
  if (left_item == nullptr) return 0;
  if (left_item->kind != kConstantItem && left_item->kind != kLabelItem) {
    if (left_item->kind != kExternItem && left_item->kind != kTextItem && left_item->kind != kPlaceholderItem &&
        left_item->kind != kOperatorItem)
      internal_error_AI00("get_operand in A08", "Illegal tag", left_item->kind, 0);
    return 0;
  }
  if (left_item->kind == kLabelItem && right_item->kind != kConstantItem && right_item->kind != kLabelItem) {
    if (right_item->kind != kExternItem && right_item->kind != kTextItem &&
        right_item->kind != kPlaceholderItem && right_item->kind != kOperatorItem)
      internal_error_AI00("get_operands in A08", "Illegal tag2", right_item->kind, 0);
    return 0;
  }
  const OperandValue l = value_of(left_item);
  const OperandValue r = value_of(right_item);
  if (!l.has || !r.has || !combination_allowed(op->code, l, r)) return 0;
  std::int32_t result = 0;
  if (!fold_values_A08(op->code, false, l.value, r.value, &result)) {
    internal_error_AI00("arithmethics in A08", "Not an Operator", op->code, 0);
    return 0;
  }
  std::uint16_t relocation = l.relocation;
  std::int32_t segment = r.segment;
  if (l.relocation != r.relocation) {
    relocation = 1;
    segment = (r.is_label && r.relocation != 0) ? r.segment : l.segment;
  }
  if (op->code == kOpMinus && l.relocation == r.relocation && l.relocation >= 1 && l.relocation <= 3)
    relocation = 0;
  replace_by_constant(left_item, op, result, relocation, segment);
  return 1;
}

}  // namespace assembler
