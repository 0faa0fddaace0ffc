// Numbers and bank:offset addresses in the notation of the target options and
// the disassembler: "$" or "0x" in front, or a radix letter behind (h 16,
// o and q 8, t 10, y 2); hexadecimal when neither is given.
#pragma once

#include <cstdint>

namespace rimz80 {

constexpr int kNumberKind = 5;

enum NumberForm : int {
  kPlainNumber = 1,
  kOffsetOnly = 2,   // ":offset"
  kBankOffset = 3,   // "bank:offset"
};

// Returns the position just after the number (a radix letter included), or
// null when the text does not start with a number. overflow, when given, is
// set when the digits do not fit 32 bits.
const char* parse_number_text(const char* text, int& kind, uint32_t& value, int& form,
                              bool* overflow = nullptr);

}  // namespace rimz80
