// The plain number reader of command lines, symbols and address
// expressions.
#pragma once

#include <cstdint>

namespace debugger {

// Reads an unsigned number that wraps on overflow and returns how many
// characters it used. Base 0 takes "0x"/"0X" for hexadecimal and decimal
// otherwise (a leading 0 is not octal). Decimal digits are taken in every
// base, even when not below it; letters a-f only in base 16.
int parse_number(const char* text, std::uint32_t& number, int base);

}  // namespace debugger
