// The lines of an inactive conditional branch are read as plain text until
// one holds a conditional keyword in its operation field; that keyword is
// handed back to the parser as a generated line.
#include <cctype>
#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/block_stack.h"
#include "assembler/char_sources.h"
#include "assembler/conditional.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/generated_lines.h"
#include "assembler/ident_tree.h"
#include "assembler/option_state.h"
#include "assembler/registration.h"
#include "assembler/scanner.h"

namespace assembler {
namespace {

constexpr int kPieceSize = 255;
constexpr int kUnbalanced = 57;
constexpr int kUnexpectedEnd = 4;

struct SkippedLine {
  char text[kPieceSize + 1];
  int length = 0;
  bool at_end_of_input = false;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '?' || c == '$';
}

// Up to a new line or the end of input, at most 255 characters; a longer
// line is examined in pieces.
void read_skipped_line(SkippedLine& line) {
  line.length = 0;
  line.at_end_of_input = false;
  if (current_char() == '\n') advance_char();
  while (current_char() != '\n' && current_char() != -1 && line.length < kPieceSize) {
    line.text[line.length++] = static_cast<char>(current_char());
    advance_char();
  }
  line.text[line.length] = '\0';
  line.at_end_of_input = current_char() == -1 && line.length == 0;
}

// The keyword stands in the operation field: nothing or a label before
// it, then one run of blanks.
bool in_operation_field(const char* upper, const char* at) {
  const char* p = upper;
  while (p < at && !is_blank(*p)) ++p;
  if (p == at) return false;
  while (p < at && is_blank(*p)) ++p;
  return p == at;
}

IdentNode* find_keyword(const SkippedLine& line) {
  char upper[kPieceSize + 1];
  for (int i = 0; i <= line.length; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line.text[i])));
  for (int k = 0; k < conditional_directive_count(); ++k) {
    IdentNode* node = conditional_directive(k);
    if (node == nullptr || node->name == nullptr) continue;
    const std::size_t n = std::strlen(node->name);
    for (const char* at = std::strstr(upper, node->name); at != nullptr; at = std::strstr(at + 1, node->name)) {
      const char after = at[n];
      const bool word_ends = !is_word_char(after);
      const bool word_starts = at == upper || !is_word_char(at[-1]);
      if (word_ends && word_starts && in_operation_field(upper, at)) return node;
    }
  }
  return nullptr;
}

[[noreturn]] void stop_at_end_of_input() {
  user_error_A01(conditional_depth_A12() > 0 ? kUnbalanced : kUnexpectedEnd, nullptr);
  fatal_exit_A01();
}

// A skipped line is listed as a statement of its own.
void list_skipped_line() {
  const std::uint32_t word = options().listing_flags;
  if ((word & 0x1u) == 0 || (word & 0x2u) != 0) return;
  new_avm_record_A08(0);
  dump_asm_op_A08(kEmptyLine, nullptr, nullptr);
  new_avm_record_A08(0);
}

void hand_back(IdentNode* keyword) {
  scanner_flags().conditional_state |= kHandedBackMark;
  push_generated_line(keyword->name, true, true, options().listing_flags);
  advance_char();
}

}  // namespace

void skip_inactive_block() {
  SkippedLine line;
  for (;;) {
    read_skipped_line(line);
    if (line.at_end_of_input) stop_at_end_of_input();
    IdentNode* keyword = find_keyword(line);
    if (keyword == nullptr) {
      if (current_char() == -1) stop_at_end_of_input();
      if (current_char() == '\n') list_skipped_line();
      continue;
    }
    const int state = scanner_flags().conditional_state;
    switch (conditional_class_of(keyword)) {
      case 1:
        set_conditional_depth_A12(conditional_depth_A12() + 1);
        push_conditional_A12(kSkipToEnd);
        push_block_A10(kConditionalBlock, nullptr, 1);
        list_skipped_line();
        continue;
      case 2:
        if (state == kSkipToEnd) {
          list_skipped_line();
          continue;
        }
        hand_back(keyword);
        return;
      default:
        if (conditional_depth_A12() == 1) {
          hand_back(keyword);
          return;
        }
        list_skipped_line();
        close_conditional_level_A12();
        return;
    }
  }
}

}  // namespace assembler
