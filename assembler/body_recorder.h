// Reading the lines of a macro or repeat body as text, straight from the
// current input, and the word tests that find where a body ends.
#pragma once

#include <string>

namespace assembler {

struct IdentNode;

// The statement of the directive that opens a body: recorded before the
// body's lines are.
void record_opening_statement(IdentNode* label);
// The rest of the current line (from the current character up to its new
// line, which stays current), without the new line.
std::string rest_of_line();
// The next whole line of the input with its new line; false at the end of
// input. A line longer than max_length characters keeps its first ones
// (too_long is set).
bool read_body_line(std::string* line, std::size_t max_length, bool* too_long);
// A statement record for a body line the listing shows (as read).
void record_body_line(bool listed);
// The line holds the word (upper-cased compare) as its directive: at the
// start of the line when first_column is allowed, or after the label field
// (a run of non-blanks or one leading blank) and blanks. A comment line
// holds none.
bool line_has_word(const std::string& line, const char* word, bool first_column);
// The line after the statement that consumed whole lines: the new line is
// current and ends the statement.
void end_consumed_statement();

}  // namespace assembler
