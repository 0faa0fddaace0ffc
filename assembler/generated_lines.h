// Lines the assembler makes itself (a block skipper's keyword, structured
// assembly, macro texts) read like source lines. Each carries the
// listing-options word that is in effect while it is read.
#pragma once

#include <cstdint>

namespace assembler {

// The caller keeps the text below 2046 characters.
void push_generated_line(const char* text, bool leading_blank, bool add_new_line, std::uint32_t options_word);
int generated_line_getch();
// A generated line is being read.
bool generated_line_active();
// The text of the generated line being read.
const char* generated_line_text();

void reset_generated_lines_A05();

}  // namespace assembler
