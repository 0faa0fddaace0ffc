// Range limits of values: checked here on solved values, handed to the
// linker as a check on values it computes.
#include "assembler/core_services.h"
#include "assembler/expr_internal.h"
#include "assembler/ident_tree.h"
#include "assembler/token_codes.h"

namespace assembler {
namespace {

constexpr int kLimitExceeded = 70;

// The linker's check operators are registered on first use.
const OperatorRecord* check_operator(const char* name, std::uint16_t code) {
  static OperatorRecord fallback[2];
  OperatorRecord* record = &fallback[code == kOpCheckRange ? 0 : 1];
  record->code = code;
  record->operator_class = kUnaryClass;
  record->unary = 0;
  record->spare = -1;
  if (find_ident_A07(name, 4) != 0 && current_ident() != nullptr && current_ident()->am != nullptr) {
    const AmBlock* am = current_ident()->am;
    if (am->kind != kOperatorKind) {
      internal_error_AI00("push_check_A08", "Not an Operator", am->kind, 0);
      return record;
    }
    return am_pointer<OperatorRecord>(am);
  }
  return register_check_operator_A08(name, code, record);
}

}  // namespace

void push_check_A08(std::int32_t lower, std::int32_t upper, const char* text) {
  const OperatorRecord* error_text = check_operator("_?ERROR_TEXT", kOpErrorText);
  const OperatorRecord* check_range = check_operator("_?CHECK_RANGE", kOpCheckRange);
  push_A08(kTextItem, text, 0);
  push_A08(kOperatorItem, error_text, 0);
  push_constant_A08(upper);
  push_constant_A08(lower);
  push_A08(kOperatorItem, check_range, 0);
  push_A08(kTextItem, "", 0);
  push_A08(kOperatorItem, error_text, 0);
}

int limit_ok_A08(ExpressionNode* node) {
  int ok = 1;
  const std::uint8_t limit = node->limit;
  if (node->state == kAbsolute && !(limit & kLimitChecked)) {
    const std::int32_t v = node->value;
    switch (limit) {
      case kNoLimit: break;
      case kLowerLimit: ok = v >= node->lower(); break;
      case kUpperLimit: ok = v <= node->upper(); break;
      case kBothLimits: ok = v >= node->lower() && v <= node->upper(); break;
      default: internal_error_AI00("limit_ok_A08", "Not a limit", limit, 0); break;
    }
    if (!ok) limit_exceeded_A08(kLimitExceeded, node->limit_text(), v);
  } else if ((node->state == kRelative || node->state == kComplex) && limit == kBothLimits) {
    if (node->state == kRelative) reopen_as_list_A08(node);
    push_check_A08(node->lower(), node->upper(), node->limit_text() != nullptr ? node->limit_text() : "");
    node->state = kComplex;
  }
  const bool redefinable = node->owner() != nullptr && node->owner()->kind == kLabelKindNumber &&
                           (am_pointer<LabelRecord>(node->owner())->flags & kLabelRedefinable);
  if (!redefinable) node->limit = static_cast<std::uint8_t>(node->limit | kLimitChecked);
  return ok;
}

}  // namespace assembler
