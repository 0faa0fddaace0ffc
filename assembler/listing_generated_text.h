// The text the next statement record takes as its source text in place of
// the current source line (lines of macro and repeat expansions and of
// structured assembly), with its generated-line options word and one
// pending text behind it.
#pragma once

#include <cstdint>

namespace assembler {

// With a text: while a non-empty current text is held the text becomes
// the pending one; otherwise a pending text becomes current and the new
// one pending, or the new text becomes current. With none: the pending
// text (or none) becomes current and the options word 0.
void set_generated_line_text_A40(const char* text, std::uint16_t options_word);

// The current text (null for none) and its options word.
const char* generated_line_text_A40();
std::uint16_t generated_line_options_A40();

// Per module.
void clear_generated_line_text_A40();

}  // namespace assembler
