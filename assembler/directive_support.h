// What the directive bodies share: token tests, the end-of-statement
// check, the constant-operand reader, and the settings the directives
// change.
#pragma once

#include <cstdint>

namespace assembler {

struct ExpressionNode;
struct IdentNode;

// The token code with an operator's or delimiter's own code put in.
int token_code();
bool token_is_blank();
bool token_is_end_of_line();  // end of line or end of input
int next_nonblank_token();
// Skips blanks from the current token on.
int skip_blanks();

// End of line, a comment, or blanks followed by either: 1; anything else
// gives message 0 and 0.
int end_of_statement_A10();
// Reads a constant expression; with resolve, an unknown value runs the
// offset passes once first. A value still not known gives message 54 and
// 0; *ok (when given) tells whether a value was read.
std::int32_t constant_operand_A10(int resolve, bool* ok = nullptr);

// Reads one operand expression into a new node with an optional range
// check; *ok tells whether the parser accepted it.
ExpressionNode* read_expression(bool no_advance, bool* ok);
ExpressionNode* with_range(ExpressionNode* node, std::int32_t lower, std::int32_t upper, const char* text);

struct DirectiveSettings {
  bool cycle_column_used = false;
  std::int32_t page_length = 0;
  std::int32_t saved_page_length = 44;
  std::int32_t line_width = 79;
  std::int32_t cycle_display = 1;
  std::int32_t debug_mode = 0;
  bool statement_trace = false;
};
DirectiveSettings& directive_settings();

// The label-kind identifier a declaration or equate works on, or null.
bool is_label_identifier(const IdentNode* node);

void reset_directive_settings_A10();

}  // namespace assembler
