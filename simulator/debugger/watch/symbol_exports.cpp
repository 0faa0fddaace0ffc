/*
 * Turns expression texts from the windows into records or output texts by way of ParseExprInfo_M32
 * and ParseExprValue_M32, passing their status back, with 0 for success. On failure the same
 * buffer receives the error text with its line ends blanked, so callers must check the status
 * before reading it as a result. Assignments are built as text and take the same path as plain
 * values.
 */
#include "simulator/debugger/watch/symbol_exports.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/watch/expr_info.h"
#include "simulator/debugger/watch/value_format.h"

namespace rimz80 {

namespace {

void clear_record(symbol_info_M32* record) { std::memset(record, 0, sizeof *record); }

void copy_output(char* output, const std::string& text) {
  std::snprintf(output, RIMZ80_TEXT_SIZE, "%s", text.c_str());
}

}  // namespace

void blank_newlines_M32(char* text) {
  for (; text && *text; ++text)
    if (*text == '\n') *text = ' ';
}

uint16_t GetSymbolInfo_M32(const char* text, symbol_info_M32* record) {
  if (!record) return 0;
  clear_record(record);
  const uint16_t status = ParseExprInfo_M32(text, kInfoDescribe, 0, record);
  if (status) blank_newlines_M32(record->text);
  return status;
}

uint16_t GetChildInfo_M32(const char* text, uint32_t index, symbol_info_M32* record) {
  if (!record) return 0;
  clear_record(record);
  uint16_t status = ParseExprInfo_M32(text, kInfoChild, index, record);
  if (status == 0 && record->text[0]) {
    // The second parse writes into the record its input came from, so the child's expression is
    // copied first.
    const std::string child = record->text;
    status = ParseExprInfo_M32(child.c_str(), kInfoDescribe, 0, record);
  }
  if (status) blank_newlines_M32(record->text);
  return status;
}

uint16_t GetSymbolValue_M32(const char* text, const char* format, char* output) {
  if (format && format[0] == '@') {
    // A leading '@' switches interactive choice off and drops the entire format text, so the
    // default format applies.
    set_interactive_choice_M01(0);
    format = nullptr;
  } else {
    set_interactive_choice_M01(1);
  }
  expr_operand_M32 op;
  std::string error;
  const uint16_t status = ParseExprValue_M32(text, &op, &error);
  // Evaluation has already happened here, so an assignment takes effect even without an output
  // buffer.
  if (!output) return status;
  output[0] = 0;
  if (status == 0) {
    FormatValue_M30(op, format, output, RIMZ80_TEXT_SIZE);
    return 0;
  }
  copy_output(output, error);
  blank_newlines_M32(output);
  return status;
}

uint16_t SetSymbolValue_M32(const char* left, const char* right, const char* format, char* output) {
  // The parentheses keep each side whole: x and 1, 2 become "(x) = (1, 2)".
  const std::string assignment =
      "(" + std::string(left ? left : "") + ") = (" + std::string(right ? right : "") + ")";
  return GetSymbolValue_M32(assignment.c_str(), format, output);
}

uint16_t GetSymbolType_M32(const char* text, char* output) {
  symbol_info_M32 record{};
  const uint16_t status = ParseExprInfo_M32(text, kInfoType, 0, &record);
  if (!output) return status;
  copy_output(output, record.text);
  if (status) blank_newlines_M32(output);
  return status;
}

}  // namespace rimz80
