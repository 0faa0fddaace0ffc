// Expression texts the debugger keeps and evaluates later: breakpoint
// conditions and expressions, setup hooks and macro statements.
#pragma once

#include <cstddef>
#include <string>

#include "simulator/debugger/ss_value.h"

namespace rimz80 {

constexpr std::size_t kResumeBufferSize = 1024;

// Condition types.
constexpr int kConditionTrueType = 21;
constexpr int kConditionChangedType = 22;

struct StoredCondition {
  std::string text;  // the prepared form
  int type = kConditionTrueType;
  bool has_value = false;
  debugger::SsValue value;
};

// The prepared form of the text (names in their full form), kept until the
// next kernel start; null after the error was sent to the host.
const void* check_symbol_expr_M30(const char* text);
// A stored condition of the text and type (21 "TRUE", 22 "CHANGED"), kept
// until the next kernel start; null when the text does not check.
StoredCondition* make_stored_condition_M30(const char* text, int type);
// No condition: true. An evaluation error: false. "TRUE": the value is not
// zero. "CHANGED": false on the first evaluation, then whether the value
// differs from the one before.
bool eval_condition_M30(StoredCondition* condition);

// Evaluates the text. An error is reported to the host when error
// reporting is on (otherwise reporting is switched on again) and leaves
// through the kernel's error exit with its number. With out (size bytes)
// the value is formatted with format (null for the default). Returns
// whether the value is not zero.
bool eval_text_M30(const char* text, char* out, std::size_t size, const char* format);

// Runs a breakpoint expression. Returns the resume buffer holding the
// position text when the expression executed `resume` (status 146), else
// null; other errors are sent to the host. A breakpoint expression that is
// already running makes it return null at once.
const char* run_break_expression_M30(const char* text);

// While a breakpoint expression runs, the buffer (kResumeBufferSize bytes)
// a `resume` statement writes its position text into; null otherwise, when
// `resume` is error 146.
char* resume_buffer_M30();

void reset_stored_expressions_M30();

}  // namespace rimz80
