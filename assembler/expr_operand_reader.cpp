// Reading one expression operand of a directive, from the source or from a
// text.
#include <cstdio>
#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/back_end.h"
#include "assembler/char_sources.h"
#include "assembler/core_services.h"
#include "assembler/expr_internal.h"
#include "assembler/expr_lists.h"
#include "assembler/host.h"
#include "assembler/ident_tree.h"
#include "assembler/passes.h"
#include "assembler/registration.h"
#include "assembler/source_reader.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"

namespace assembler {
namespace {

constexpr std::size_t kTextBufferSize = 120;

char text_buffer[kTextBufferSize];
std::size_t text_at = 0;
// The statement whose last operand the parser rejected. Records are not
// reused within a run.
const StatementRecord* rejected_statement = nullptr;

int text_getch() {
  const char c = text_buffer[text_at];
  if (c != '\0') {
    ++text_at;
    return static_cast<unsigned char>(c);
  }
  // The text is used up: the previous source serves the next character.
  handle_save_getch(nullptr, 2);
  return continue_input_A05();
}

bool is_blank(int code) { return code == kBlankToken || carried_code(code) == kBlankToken; }

// A directive's record is filled while its name is the current token, so
// its operand column still points at the directive. Once the operand has
// been read, the caret of later diagnostics goes to the comment that
// follows it, or to where reading stopped.
void settle_operand_column() {
  if (!pass_flag_A03()) return;
  StatementRecord* r = current_statement_A08();
  const LineBuffer* line = line_buffer();
  if (r == nullptr || line == nullptr || r->operand_column > r->operation_column) return;
  int now = line->read - pushed_back_count();
  if (now < 0) now = 0;
  if (now > line->length) now = line->length;
  int column = now;
  for (int c = now - 1; c >= 1; --c) {
    if (is_comment_start(&line->text[c - 1])) {
      column = c;
      break;
    }
  }
  r->operand_column = static_cast<std::uint16_t>(column);
}

}  // namespace

int parse_operand_expression_A07(ExpressionNode* node, int search_kind_flag, int no_advance) {
  set_search_kind(search_kind_flag ? 3 : 4);
  int code = no_advance ? current_token() : get_next_token();
  while (is_blank(code)) code = get_next_token();
  const int result = expression_operand_B00(node);
  settle_operand_column();
  rejected_statement = result != 0 ? current_statement_A08() : nullptr;
  return result;
}

bool operand_rejected_A07() {
  return rejected_statement != nullptr && rejected_statement == current_statement_A08();
}

void reset_operand_reader_A07() { rejected_statement = nullptr; }

void string_to_expression_A08(const char* text, ExpressionNode* node, int search_kind_flag) {
  if (std::strlen(text) > kTextBufferSize - 2) {
    internal_error_AI00("string_to_expression_A08", "Buffer too small", static_cast<int>(std::strlen(text)), 0);
    return;
  }
  std::snprintf(text_buffer, sizeof text_buffer, "%s,", text);
  text_at = 0;
  unget_current_char();
  handle_save_getch(text_getch, 1);
  parse_operand_expression_A07(node, search_kind_flag, 0);
}

void print_expression_A08(const char* prefix, ExpressionNode* node) {
  if (node == nullptr) return;
  switch (node->state) {
    case kOpen:
      console_text("%s Not solved ", prefix);
      break;
    case kAbsolute:
      console_text("%s %ld(0x%X) ", prefix, static_cast<long>(node->value), static_cast<unsigned>(node->value));
      break;
    case kComplex:
      console_text("%s", prefix);
      for (PostfixItem* item = node->postfix ? node->postfix->first : nullptr; item != nullptr && item->kind != kEndItem;
           item = item->next) {
        switch (item->kind) {
          case kConstantItem: console_text("%ld", static_cast<long>(item->value)); break;
          case kOperatorItem: case kSegmentBeginItem: case kSegmentEndItem: {
            const char* name = operator_name(item->code);
            if (name == nullptr) {
              console_text("Not an Operator");
              break;
            }
            console_text("%s", name);
            if (item->kind != kOperatorItem && item->extra != -1) console_text("(Seg:%u) ", static_cast<unsigned>(item->extra));
            break;
          }
          case kLabelItem:
            if (const LabelRecord* label = item_label(item))
              print_expression_A08(" ", label->expression);
            else
              console_text("No label");
            break;
          case kTextItem: console_text("%s", item->text != nullptr ? item->text : "NULL"); break;
          case kExternItem: console_text("%s extern[%u] ", prefix, 0u); break;
          default: internal_error_AI00("print_expression_A08", "Illegal tag", item->kind, 0); break;
        }
      }
      break;
    default:
      break;
  }
  static const char* const kTypes[] = {"Type: Undef", "Type: Offset", "Type: Label"};
  if (node->type <= 2) console_text("%s", kTypes[node->type]);
}

}  // namespace assembler
