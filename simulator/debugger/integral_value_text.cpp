// Reading and writing integer and pointer values as text.
#include "simulator/debugger/const_folding.h"
#include "simulator/debugger/integer_text.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/wide_integer.h"

namespace debugger {

namespace {

int digit_value(char c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  return digit < base ? digit : -1;
}

}  // namespace

void SsIntegralBase::ToString(const SsValue& value, char* buffer, std::size_t size,
                              const char* format) const {
  const IntegerFormat chosen = integer_format_of(format);
  if (chosen == IntegerFormat::invalid) {
    const_folding_error(kind_operation, "integral ToString");
    return;
  }
  write_integer_text(value.words, width(), is_signed(), chosen, buffer, size);
}

// Pointers show as addresses: "d" gives upper-case hexadecimal.
void SsPlainPointerType::ToString(const SsValue& value, char* buffer, std::size_t size,
                                  const char* format) const {
  IntegerFormat chosen = integer_format_of(format);
  if (chosen == IntegerFormat::decimal) chosen = IntegerFormat::hex_upper;
  if (chosen == IntegerFormat::invalid) {
    const_folding_error(kind_operation, "pointer ToString");
    return;
  }
  write_integer_text(value.words, width(), false, chosen, buffer, size);
}

// An optional '-', then "0x" for hexadecimal, a leading 0 for octal or
// decimal digits; reading stops at the first character that is no digit.
// Bits beyond the type are dropped without a status bit.
std::uint8_t SsIntegralBase::FromString(SsValue& value, const char* text) const {
  const char* c = text;
  const bool negative = *c == '-';
  if (negative) ++c;
  int base = 10;
  if (c[0] == '0' && (c[1] == 'x' || c[1] == 'X')) {
    base = 16;
    c += 2;
  } else if (c[0] == '0') {
    base = 8;
    ++c;
  }
  FromInt32(value, 0);
  for (int digit = digit_value(*c, base); digit >= 0; digit = digit_value(*++c, base)) {
    wide::multiply_add_small(value.words, static_cast<std::uint32_t>(base),
                             static_cast<std::uint32_t>(digit));
  }
  if (negative) wide::negate(value.words);
  return normalize(value) ? 1 : 0;
}

}  // namespace debugger
