// Numbers as the disassembler prints them: the low 16 bits in upper-case
// hexadecimal without leading zeros, a "0" in front of a leading letter, and
// an "H" behind unless the number is a single decimal digit (5, 0AH, 10H,
// 0FFH, 1234H).
#pragma once

#include <cstdint>

namespace rimz80::disasm {

constexpr int kNumberTextSize = 8;  // "0FFFFH" and its terminating zero

// Writes the text into out (kNumberTextSize characters) and returns out.
char* format_number(uint32_t value, char* out);

}  // namespace rimz80::disasm
