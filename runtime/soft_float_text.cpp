// Decimal text of a float record, for listings and messages.
#include <cstring>

#include "runtime/soft_float.h"
#include "runtime/soft_float_internal.h"

namespace soft_float {
namespace {

// Significant digits written are one more than these.
constexpr int k_short_precision = 6;
constexpr int k_long_precision = 10;
constexpr int k_fixed_form_lowest = -4;

// The integer part of a value below 10.
int units_of(const unpacked& value) {
  if (value.exponent < k_bias) return 0;
  int digit = static_cast<int>(value.bits >> (54 - (value.exponent - k_bias)));
  // A remainder just below 1 can round up to 10 when multiplied; the digit
  // is 9 then and the leftover carries through the rounding step.
  return digit > 9 ? 9 : digit;
}

struct decimal {
  char digits[k_long_precision + 1];
  int count;
  int exponent;      // of the first digit
  bool round_up;     // what is left after the last digit is at least half
};

decimal to_decimal(unpacked value, int count) {
  const unpacked ten = from_integer(10, 0);
  const unpacked one = from_integer(1, 0);
  const unpacked five = from_integer(5, 0);
  decimal d{};
  d.count = count;
  while (compare_values(value, ten) >= 0) {
    value = div_values(value, ten);
    ++d.exponent;
  }
  while (value.exponent != 0 && compare_values(value, one) < 0) {
    value = mul_values(value, ten);
    --d.exponent;
  }
  for (int i = 0; i < count; ++i) {
    int digit = units_of(value);
    d.digits[i] = static_cast<char>('0' + digit);
    if (digit != 0) value = add_values(value, from_integer(static_cast<std::uint32_t>(digit), 1));
    value = mul_values(value, ten);
  }
  d.round_up = compare_values(value, five) >= 0;
  return d;
}

// Adds one unit at the last digit of text[start..end); returns false when
// the carry runs out of the first digit.
bool carry_into(char* text, int start, int end) {
  for (int i = end - 1; i >= start; --i) {
    if (text[i] == '.' || text[i] == '-') continue;
    if (text[i] != '9') {
      ++text[i];
      return true;
    }
    text[i] = '0';
  }
  return false;
}

void drop_trailing_zeros(char* text, int& length) {
  if (!std::memchr(text, '.', static_cast<std::size_t>(length))) return;
  while (length >= 2 && text[length - 1] == '0' && text[length - 2] != '.') --length;
}

int write_exponent(char* text, int exponent) {
  int length = 0;
  text[length++] = 'E';
  text[length++] = exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  char reversed[8];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (count < 2) reversed[count++] = '0';
  while (count > 0) text[length++] = reversed[--count];
  return length;
}

}  // namespace
}  // namespace soft_float

using namespace soft_float;

const char* float_to_text_G03(const float_record* record, int precision) {
  static char buffer[40];
  unpacked value = checked(record);
  // Building the text must not warn about the user's constant.
  warnings_off quiet;
  int precision_used = precision < 8 ? k_short_precision : k_long_precision;
  int length = 0;
  if (value.sign) {
    buffer[length++] = '-';
    value.sign = 0;
  }
  decimal d = to_decimal(value, precision_used + 1);
  bool exponent_form = d.exponent >= precision_used || d.exponent < k_fixed_form_lowest;
  int first_digit = length;
  if (exponent_form) {
    buffer[length++] = d.digits[0];
    buffer[length++] = '.';
    for (int i = 1; i < d.count; ++i) buffer[length++] = d.digits[i];
  } else if (d.exponent < 0) {
    buffer[length++] = '0';
    buffer[length++] = '.';
    for (int i = 0; i < -d.exponent - 1; ++i) buffer[length++] = '0';
    for (int i = 0; i < d.count; ++i) buffer[length++] = d.digits[i];
  } else {
    for (int i = 0; i < d.count; ++i) {
      buffer[length++] = d.digits[i];
      if (i == d.exponent && i + 1 < d.count) buffer[length++] = '.';
    }
  }
  if (d.round_up && !carry_into(buffer, first_digit, length)) {
    // Every digit was 9: the text becomes 1 followed by zeros.
    if (exponent_form) {
      buffer[first_digit] = '1';
      ++d.exponent;
    } else {
      std::memmove(buffer + first_digit + 1, buffer + first_digit, static_cast<std::size_t>(length - first_digit));
      buffer[first_digit] = '1';
      ++length;
    }
  }
  drop_trailing_zeros(buffer, length);
  if (exponent_form) length += write_exponent(buffer + length, d.exponent);
  buffer[length] = '\0';
  return buffer;
}
