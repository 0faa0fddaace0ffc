// Reading and writing floating-point values as text. Decimal scaling uses
// the power table, at most one multiplication or division per entry, all
// at the internal precision.
#include <cstring>

#include "simulator/debugger/const_folding.h"
#include "simulator/debugger/float_image.h"
#include "simulator/debugger/integer_text.h"
#include "simulator/debugger/power_table.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/wide_integer.h"

namespace debugger {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the text starts with the word, letters matched in either case.
bool starts_with_word(const char* text, const char* word) {
  for (; *word; ++word, ++text) {
    // The word must be given in capitals. A text that is too short fails here at its terminator,
    // while a longer one such as "INFINITY" still matches "INF".
    if (upper(*text) != *word) return false;
  }
  return true;
}

// The mantissa as a 128-bit integer, scaled so that its units digit sits
// right above the rounding room; full once the carry unit would be needed.
bool mantissa_full(const std::uint32_t* m) { return (m[4] >> 16) != 0; }

bool times_ten_fits(const std::uint32_t* m) {
  // Tried on a copy, so the caller's mantissa stays exact if the answer is no. Ten times a
  // mantissa below 2^144 still fits in the 160 bits.
  wide::Image trial;
  wide::copy(trial, m);
  wide::multiply_add_small(trial, 10, 0);
  return !mantissa_full(trial);
}

// The integer N is held as N * 2^16. Taking 3 after "12" turns 12 * 2^16 into 120 * 2^16 and adds
// 3 * 2^16, giving 123 * 2^16. Callers check mantissa_full first, so the product stays within the
// carry unit.
void take_digit(std::uint32_t* m, int digit) {
  wide::multiply_add_small(m, 10, 0);
  wide::Image unit = {static_cast<std::uint32_t>(digit) << 16, 0, 0, 0, 0};
  wide::add(m, unit);
}

// Scales a positive finite nonzero value into [1, 10) and returns the
// decimal exponent taken out.
int scale_to_one_digit(fp::Image& x, const fp::Format& format) {
  // Collects the status bits of the scaling steps, which are dropped because they do not describe
  // the value being printed.
  std::uint32_t scratch = 0;
  const fp::Image ten = power_of_ten(0);
  fp::Image one;
  fp::make_one(one);
  int exponent = 0;
  if (!fp::less(x, ten)) {
    // Largest power first, so an entry is needed at most once. 12345 is divided by 10^4 at k = 2,
    // giving 1.2345 and exponent 4, and the smaller powers are then skipped.
    for (int k = power_table_size - 1; k >= 0; --k) {
      const fp::Image power = power_of_ten(k);
      if (fp::less(x, power)) continue;
      fp::divide_core(x, power, scratch, format, true);
      exponent += 1 << k;
    }
  } else if (fp::less(x, one)) {
    for (int k = power_table_size - 1; k >= 0; --k) {
      // A step is kept only if the product stays below ten. 0.00123 refuses 10^4, takes 10^2 to
      // 0.123 and then 10 to 1.23, for an exponent of -3.
      fp::Image trial = x;
      fp::multiply_core(trial, power_of_ten(k), scratch, format, true);
      if (!fp::less(trial, ten)) continue;
      x = trial;
      exponent -= 1 << k;
    }
  }
  return exponent;
}

// The digits of x in [1, 10): the units digit, then up to count-1 more,
// each the integer part of ten times the rest, rounded half-even on the
// next digit. Returns how many digits were written; a carry out of the
// first digit raises the exponent.
int decimal_digits(const fp::Image& x, int count, int* digits, int& exponent) {
  // Fixed point with 143 fraction bits: value = fixed / 2^143.
  wide::Image fixed;
  wide::copy(fixed, x.m);
  // x in [1, 10) has an exponent 0 to 3 above the bias. Shifting by that puts the binary point
  // just below bit 143, with the integer part from there up.
  fp::shift_left(fixed, x.e - fp::bias);
  auto next_digit = [&fixed]() {
    wide::Image integer;
    wide::copy(integer, fixed);
    wide::shift_right(integer, fp::units_bit, false);
    fixed[4] &= 0x7FFF;  // keep the 143 fraction bits
    return static_cast<int>(integer[0]);
  };
  auto rest_zero = [&fixed]() { return wide::is_zero128(fixed) && fixed[4] == 0; };
  int written = 0;
  digits[written++] = next_digit();
  // Stops early once the rest is zero, so 1.5 yields two digits and no padding.
  while (written < count && !rest_zero()) {
    wide::multiply_add_small(fixed, 10, 0);
    digits[written++] = next_digit();
  }
  int following = 0;
  if (!rest_zero()) {
    wide::multiply_add_small(fixed, 10, 0);
    following = next_digit();
  }
  // Read after next_digit has removed the 5, so a zero rest means exactly half a unit.
  const bool exact_tie = following == 5 && rest_zero();
  // Cut to one digit, 2.5 stays 2 and 3.5 becomes 4, while 2.51 is no tie and becomes 3.
  if (following > 5 || (following == 5 && (!exact_tie || digits[written - 1] % 2 == 1))) {
    int i = written - 1;
    for (; i >= 0; --i) {
      if (++digits[i] < 10) break;
      digits[i] = 0;
    }
    // All digits were 9 and are now 0: 9.99 at two digits turns into 1.0 with the exponent one
    // higher.
    if (i < 0) {
      digits[0] = 1;
      ++exponent;
    }
  }
  return written;
}

}  // namespace

void SsFloatType::ToString(const SsValue& value, char* buffer, std::size_t size,
                           const char* format) const {
  const IntegerFormat chosen = integer_format_of(format);
  if (chosen == IntegerFormat::invalid) {
    const_folding_error(kind_operation, "float ToString");
    return;
  }
  if (chosen != IntegerFormat::decimal) {
    wide::Image image = {};
    // Gathers the stored representation word by word, rounding the word count up: a width of 80
    // reads indexes 0 to 2.
    for (unsigned index = 0; index <= static_cast<unsigned>((width() - 1) / 32); ++index) {
      ToValue(value, image[index], index);
    }
    write_integer_text(image, width(), false, chosen, buffer, size);
    return;
  }
  if (!text_buffer_size_ok(size)) {
    const_folding_error(kind_operation, "ToFloatString");
    return;
  }
  char text[max_text_buffer + 16];
  std::size_t length = 0;
  fp::Image x = fp::load(value);
  if (x.sign) text[length++] = '-';
  const char* word = nullptr;
  if (fp::is_nan(x)) word = "NaN";
  if (fp::is_infinite(x)) word = "INF";
  if (fp::is_zero(x)) word = "0.0";
  if (word) {
    std::memcpy(text + length, word, std::strlen(word) + 1);
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return;
  }
  // The sign is already in the text, and scaling needs the magnitude: a negative x would compare
  // below one whatever its size.
  x.sign = 0;
  const fp::Format float_format = fp::format_of(*this);
  int exponent = scale_to_one_digit(x, float_format);
  // 8/27 lies just under log10(2), so this counts decimal digits the precision can carry: 7 for 24
  // bits, 15 for 53.
  const int digit_count = (8 * precision()) / 27;
  int digits[64];
  const int written = decimal_digits(x, digit_count < 64 ? digit_count : 64, digits, exponent);
  text[length++] = static_cast<char>('0' + digits[0]);
  text[length++] = '.';
  if (written == 1) text[length++] = '0';
  for (int i = 1; i < written; ++i) text[length++] = static_cast<char>('0' + digits[i]);
  if (exponent != 0) {
    text[length++] = 'E';
    text[length++] = exponent < 0 ? '-' : '+';
    char reversed[12];
    int n = 0;
    // The negation is done in unsigned arithmetic, which cannot overflow. Digits come out lowest
    // first and are then copied in reverse, so 1500 ends as "1.5E+3".
    unsigned magnitude = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    do {
      reversed[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) text[length++] = reversed[--n];
  }
  text[length] = '\0';
  // The extra one is the terminator. On failure the caller's buffer has not been touched.
  if (length + 1 > size) {
    const_folding_error(kind_operation, "float ToString");
    return;
  }
  std::memcpy(buffer, text, length + 1);
}

// Gathers the digits into an exact integer with a decimal exponent, normalizes it, scales it by
// one power of ten and rounds to the type at the end. Flags are ORed into those the value already
// has.
std::uint8_t SsFloatType::FromString(SsValue& value, const char* text) const {
  const fp::Format format = fp::format_of(*this);
  std::uint32_t& flags = value.flags;
  fp::Image x;
  fp::make_zero(x, 0);
  const char* c = text;
  if (*c == '+') {
    ++c;
  } else if (*c == '-') {
    x.sign = 1;
    ++c;
  }
  auto finish = [&]() -> std::uint8_t {
    fp::round_to_type(x, flags, format);
    fp::store(value, x);
    return 0;
  };
  if (*c == 'I' || *c == 'i') {
    if (starts_with_word(c, "INF")) {
      fp::make_infinity(x, x.sign);
    } else {
      fp::make_nan(x);
      flags |= status_illegal;
    }
    return finish();
  }
  if (*c == 'N' || *c == 'n') {
    fp::make_nan(x);
    if (!starts_with_word(c, "NAN")) flags |= status_illegal;
    return finish();
  }
  while (*c == '0') ++c;

  bool sticky = false;
  bool seen_digit = false;
  std::int64_t fraction_digits = 0;
  std::int64_t dropped_digits = 0;
  for (; is_digit(*c); ++c) {
    seen_digit = true;
    // Once the mantissa is full, further integer digits just raise the decimal exponent, and a
    // nonzero one sets sticky so that rounding knows of it.
    if (!mantissa_full(x.m)) {
      take_digit(x.m, *c - '0');
    } else {
      ++dropped_digits;
      if (*c != '0') sticky = true;
    }
  }
  if (*c == '.') {
    // Zeros wait until a nonzero digit follows, so trailing ones use no mantissa room. In "1.05"
    // the 5 first brings in the held 0, giving 105 with two fraction digits; "1.500" gives 15 with
    // one.
    std::int64_t held_zeros = 0;
    for (++c; is_digit(*c); ++c) {
      if (*c == '0') {
        ++held_zeros;
        continue;
      }
      seen_digit = true;
      for (; held_zeros > 0 && !mantissa_full(x.m); --held_zeros) {
        take_digit(x.m, 0);
        ++fraction_digits;
      }
      if (held_zeros == 0 && !mantissa_full(x.m)) {
        take_digit(x.m, *c - '0');
        ++fraction_digits;
      } else {
        sticky = true;
      }
      held_zeros = 0;
    }
  }
  // Covers text with no nonzero digit, such as "-0.00", and keeps its sign. Going on would make
  // internal_round report underflow for the empty mantissa.
  if (!seen_digit) {
    fp::store(value, x);
    return 0;
  }

  std::int64_t written_exponent = 0;
  if (*c == 'e' || *c == 'E') {
    ++c;
    bool negative = false;
    if (*c == '+') {
      ++c;
    } else if (*c == '-') {
      negative = true;
      ++c;
    }
    // Leaving as soon as the limit is passed also keeps a long run of exponent digits from
    // overflowing the 64-bit sum.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; is_digit(*c); ++c) {
      written_exponent = written_exponent * 10 + (*c - '0');
      if (written_exponent <= limit) continue;
      if (negative) {
        fp::make_zero(x, x.sign);
        flags |= status_underflow | status_inexact;
      } else {
        fp::make_infinity(x, x.sign);
        flags |= status_overflow | status_inexact;
      }
      return finish();
    }
    if (negative) written_exponent = -written_exponent;
  }

  // "1.05e3" gives 105 with 3 - 2 = 1, and "123.45" gives 12345 with -2.
  std::int64_t decimal_exponent = written_exponent - fraction_digits + dropped_digits;
  // Positive powers are multiplied into the integer while they fit, so "1e3" becomes exactly 1000
  // and needs no rounded power.
  while (decimal_exponent > 0 && times_ten_fits(x.m)) {
    wide::multiply_add_small(x.m, 10, 0);
    --decimal_exponent;
  }
  // The integer read has its units digit 127 positions below the units
  // bit of the image.
  fp::internal_round(x, fp::bias + 127, flags, sticky);
  if (decimal_exponent == 0) return finish();
  const std::int64_t magnitude = decimal_exponent < 0 ? -decimal_exponent : decimal_exponent;
  // Larger magnitudes are decided here as overflow or underflow. What passes fits in
  // power_table_size bits, so the loop over the table covers it fully.
  if (magnitude > (std::int64_t{1} << (power_table_size - 1))) {
    if (decimal_exponent > 0) {
      fp::make_infinity(x, x.sign);
      flags |= status_overflow | status_inexact;
    } else {
      fp::make_zero(x, x.sign);
      flags |= status_underflow | status_inexact;
    }
    return finish();
  }
  fp::Image power;
  fp::make_one(power);
  std::uint32_t scratch = 0;
  // Builds the power from the binary digits of the magnitude: 13 is 8 + 4 + 1, so 10^13 is 10 *
  // 10^4 * 10^8.
  for (int k = 0; k < power_table_size; ++k) {
    if ((magnitude >> k) & 1) fp::multiply_core(power, power_of_ten(k), scratch, format, true);
  }
  // Dividing by a positive power, rather than multiplying by a negative one, uses the same table
  // for both directions. The result stays at internal precision, and finish rounds it to the type.
  if (decimal_exponent < 0) {
    fp::divide_core(x, power, flags, format, true);
  } else {
    fp::multiply_core(x, power, flags, format, true);
  }
  return finish();
}

}  // namespace debugger
