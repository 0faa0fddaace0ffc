// Expression texts kept for later: breakpoint conditions (checked when they
// are set, evaluated when they trigger), breakpoint expressions that may
// `resume`, and the general evaluation of a text.
#include "simulator/debugger/watch/stored_expressions.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/watch/expr_info.h"
#include "simulator/debugger/watch/value_format.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace rimz80 {

namespace {

constexpr int kResumeStatus = 146;

// Both deques grow only at the back until the reset, and that never moves existing elements, so
// the pointers handed out stay valid. In a vector, growth could move short strings whose
// characters lie inside the string object.
struct StoredState {
  // Prepared condition texts live until the next kernel start.
  std::deque<std::string> texts;
  std::deque<std::unique_ptr<StoredCondition>> conditions;
  bool break_expression_running = false;
  char resume[kResumeBufferSize] = {};
};

StoredState g;

void send_error_text(const std::string& text) {
  if (!text.empty()) send_message_T00(text.c_str(), message_mode_M00(), 1);
}

}  // namespace

// The same record field carries the prepared text on success and the error text on failure; status
// tells which. The message mode scope covers the sending of the error too.
const void* check_symbol_expr_M30(const char* text) {
  MessageModeScope mode(kModeProminent);
  symbol_info_M32 record{};
  const uint16_t status = ParseExprInfo_M32(text, kInfoDescribe, 0, &record);
  if (status) {
    send_error_text(record.text);
    return nullptr;
  }
  g.texts.emplace_back(record.text);
  return g.texts.back().c_str();
}

StoredCondition* make_stored_condition_M30(const char* text, int type) {
  const void* prepared = check_symbol_expr_M30(text);
  if (!prepared) return nullptr;
  auto condition = std::make_unique<StoredCondition>();
  condition->text = static_cast<const char*>(prepared);
  condition->type = type;
  g.conditions.push_back(std::move(condition));
  return g.conditions.back().get();
}

bool eval_condition_M30(StoredCondition* condition) {
  if (!condition) return true;
  expr_operand_M32 op;
  if (ParseExprValue_M32(condition->text.c_str(), &op, nullptr) != 0 || !op.value || !op.value->type)
    return false;
  // Every type other than kConditionChangedType is evaluated as a truth test, since
  // make_stored_condition_M30 stores the type unchecked.
  if (condition->type != kConditionChangedType) return !op.value->type->IsZero(*op.value);
  if (!condition->has_value) {
    condition->value.become(*op.value);
    condition->has_value = true;
    return false;
  }
  // Values 5, 5, 7, 7 on successive calls give false, false, true, false. A failed evaluation
  // returned earlier and left the stored value alone, so the next good one is compared with the
  // last good one.
  const bool changed = condition->value != *op.value;
  condition->value = *op.value;
  return changed;
}

bool eval_text_M30(const char* text, char* out, std::size_t size, const char* format) {
  expr_operand_M32 op;
  std::string error;
  const uint16_t status = ParseExprValue_M32(text, &op, &error);
  if (status) {
    if (output_switch_M00()) send_error_text(error);
    else set_output_switch_M00(true);
    throw KernelAbort{status};
  }
  if (out && size) FormatValue_M30(op, format, out, size);
  return op.value && op.value->type && !op.value->type->IsZero(*op.value);
}

const char* run_break_expression_M30(const char* text) {
  if (g.break_expression_running) return nullptr;
  g.break_expression_running = true;
  g.resume[0] = 0;
  expr_operand_M32 op;
  std::string error;
  const uint16_t status = ParseExprValue_M32(text, &op, &error);
  g.break_expression_running = false;
  // Must come before the general status test, or a resume would be sent to the host as an error.
  // The buffer returned is shared and is emptied by the next run.
  if (status == kResumeStatus) return g.resume;
  if (status) send_error_text(error);
  return nullptr;
}

char* resume_buffer_M30() { return g.break_expression_running ? g.resume : nullptr; }

void reset_stored_expressions_M30() {
  // Pointers obtained earlier from check_symbol_expr_M30 and make_stored_condition_M30 dangle from
  // here on.
  g.texts.clear();
  g.conditions.clear();
  g.break_expression_running = false;
  g.resume[0] = 0;
}

}  // namespace rimz80
