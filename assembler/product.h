// Product texts of the assembler: sign-on, version text, product
// information for the IDE.
#pragma once

#include <string>

namespace assembler {

void print_sign_on_A01();

// " Assembler V4.06A/WIN" (or the fixed form under the hidden letter '#').
std::string version_text_A01();

// "Copyright ..." with the year text.
std::string notice_text_A01();

// The year the notice carries; the back end sets its own.
void set_year_text_A40(const char* year);
void reset_product_texts_A01();

// "Vyr Z80/64180 Assembler V4.06A/WIN", the first text of the product
// information.
std::string product_line_A01();

}  // namespace assembler
