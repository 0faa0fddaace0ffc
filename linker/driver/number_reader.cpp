/*
 * Turns the digits at the cursor into a 32-bit number, moving past each accepted digit, and
 * reports an error and returns 0 when there is no digit or the value is too large.
 */
#include "linker/driver/number_reader.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"

namespace linker {
namespace {

int digit_value(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

}  // namespace

std::uint32_t read_option_number(bool decimal, const char*& cursor) {
  if (!decimal && *cursor == '.') {
    ++cursor;
    decimal = true;
  }
  const unsigned base = decimal ? 10 : 16;
  std::uint64_t value = 0;
  bool any = false;
  for (int digit; (digit = digit_value(*cursor, base)) >= 0; ++cursor) {
    value = value * base + static_cast<unsigned>(digit);
    // Testing after each digit keeps the 64-bit value from wrapping; hexadecimal "1F" goes 1, then
    // 1 * 16 + 15 = 31.
    if (value > 0xFFFFFFFFu) {
      report_error(52);
      return 0;
    }
    any = true;
  }
  if (!any) {
    diag_text_arg(5, decimal ? "Decimal" : "Hexadecimal");
    report_error(51);
    return 0;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace linker
