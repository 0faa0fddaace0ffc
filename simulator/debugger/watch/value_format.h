// Values as text: the display formats of watch windows, macro messages and
// argument traces.
#pragma once

#include <cstddef>

#include "simulator/debugger/expr/expr_operand.h"

namespace rimz80 {

// Size of every text buffer the host hands to the value exports.
constexpr std::size_t kValueTextSize = 1024;

// Writes the operand's value as text into out (size bytes, always ended by
// a 0 byte): numbers take at most 254 characters, strings at most 999
// between their quotes. format is null, "Default" or '%' and one letter.
// Sets the operand's display format. Reading a string from target memory
// may raise the engine's numbered errors.
void FormatValue_M30(expr_operand_M32& op, const char* format, char* out, std::size_t size);

// Sets the operand's display format (0 to 7) from the format text.
void choose_display_format(expr_operand_M32& op, const char* format);
// The value's digits in the format letter ("d", "x", "X", "o", "b"), with
// its prefix when asked and the whole text fits.
void value_text(const SsValue& value, char* out, std::size_t size, const char* letter, bool prefix);

}  // namespace rimz80
