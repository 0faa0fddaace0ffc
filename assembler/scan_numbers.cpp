// Numbers: prefixes 0x, $, %, @ and B'..., suffixes B, D, H, O, Q, the
// default radix, and floating-point constants.
#include <cstdint>

#include "assembler/back_end.h"
#include "assembler/char_sources.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/scanner.h"
#include "assembler/scanner_internal.h"
#include "assembler/token_codes.h"

namespace assembler {
namespace {

constexpr int kDigitRunLimit = 2046;
// Suffix letters as scan_radix_digits stores them.
constexpr int kB = 11, kD = 13, kH = 17, kO = 24, kQ = 26;

// Values up to 15 are digits, and b and d come back as 11 and 13, equal to kB and kD. Whether a
// final one is a digit or a suffix is settled in convert_integer_literal. Only h, o and q give
// values above 15.
int radix_digit_value(int c) {
  if (scan::is_hex_digit(c)) return scan::hex_value(c);
  switch (c | 0x20) {
    case 'h': return kH;
    case 'o': return kO;
    case 'q': return kQ;
    default: return -1;
  }
}

// Digit runs keep their last position once the buffer is full.
int store_digit(int position, char stored, bool* reported) {
  // Past the limit each new digit overwrites position 2046, and the error is given once per run of
  // digits through the caller's flag.
  if (position >= kDigitRunLimit) {
    if (!*reported) {
      *reported = true;
      set_number_argument_A01(kDigitRunLimit);
      user_error_A01(12, nullptr);
    }
    position = kDigitRunLimit;
  }
  scanner().token_text[position] = stored;
  return position + 1;
}

// Passes over L, U, LU or UL in either case; the value is not affected.
void skip_integer_suffix() {
  int c = current_char() | 0x20;
  if (c == 'l') {
    advance_char();
    if ((current_char() | 0x20) == 'u') advance_char();
  } else if (c == 'u') {
    advance_char();
    if ((current_char() | 0x20) == 'l') advance_char();
  }
}

// The float scan reads the collected text first and then the input; the
// character that ends the literal stays current.
struct FloatText {
  // Next character of the collected text. If it is still below length after the conversion, the
  // converter stopped inside that text.
  int index;
  int length;
  bool reading_input;
};

int next_float_char(void* context) {
  auto* source = static_cast<FloatText*>(context);
  if (source->index < source->length) return static_cast<unsigned char>(scanner().token_text[source->index++]);
  // The first input character is already current and is handed out without an advance. Later calls
  // advance first, so for 1.5e3 the text gives 1.5 and the input gives e, then 3.
  if (!source->reading_input) {
    source->reading_input = true;
    return current_char();
  }
  advance_char();
  return current_char();
}

}  // namespace

namespace scan {

bool quiet_constants() { return scanner_flags().macro_recording || scanner_flags().define_body; }

int scan_hex_number(int position) {
  int length = position;
  bool reported = false;
  while (is_hex_digit(current_char())) {
    // Digits are stored as '0' plus their value, so A becomes the character with code 58.
    // convert_integer_literal subtracts '0' again.
    length = store_digit(length, static_cast<char>('0' + hex_value(current_char())), &reported);
    advance_char();
  }
  return length;
}

int scan_number() {
  ScannerState& s = scanner();
  if (current_char() == '0' && (peek_char() | 0x20) == 'x') {
    advance_char();
    advance_char();
    // Two zeros take the place of the prefix and add nothing to the value. A length still at 2
    // therefore means that no digit followed.
    s.token_text[0] = '0';
    s.token_text[1] = '0';
    int length = scan_hex_number(2);
    if (length == 2) user_error_A01(7, nullptr);
    return convert_integer_literal(16, length);
  }
  bool suffix = false;
  int length = scan_radix_digits(0, &suffix);
  // After a leading zero only a final H makes the number an integer outright; otherwise any h, o
  // or q in the run does. So 0FH before a point is never read as the start of a float.
  bool leading_zero = length > 0 && s.token_text[0] == '0';
  bool suffix_decides =
      leading_zero ? s.token_text[length - 1] == '0' + kH : suffix;
  if (current_char() != '.' || suffix_decides || (get_target_limits_B00() & kNoFloatConstants) != 0)
    return convert_integer_literal(0, length);
  // A point without a digit after it is left current and becomes a token of its own.
  if (!is_digit(peek_char())) return convert_integer_literal(0, length);
  // For 0 to 9 the stored form equals the character, so 12.5 is collected as readable text. Stored
  // letters are not digits and stop the converter early.
  s.token_text[length++] = '.';
  advance_char();
  length = scan_decimal_digits(length);
  return scan_float_literal(length);
}

}  // namespace scan

int scan_decimal_digits(int position) {
  bool reported = false;
  while (scan::is_digit(current_char())) {
    position = store_digit(position, static_cast<char>(current_char()), &reported);
    advance_char();
  }
  return position;
}

// The flag is set but never cleared here, so the caller must start it at false. A final B or D
// does not set it.
int scan_radix_digits(int position, bool* suffix_seen) {
  bool reported = false;
  for (int value = radix_digit_value(current_char()); value >= 0; value = radix_digit_value(current_char())) {
    if (value > 15) *suffix_seen = true;
    position = store_digit(position, static_cast<char>('0' + value), &reported);
    advance_char();
  }
  return position;
}

// Radix 0 means that the last stored digit may be a suffix: 101B gives 5 and 1FH gives 31. B and D
// are tested before the default radix applies, so 1B gives 1 even with radix 16. An explicit radix
// skips this, and 0x1B gives 27.
int convert_integer_literal(int radix, int length) {
  ScannerState& s = scanner();
  if (radix == 0) {
    int last = length > 0 ? s.token_text[length - 1] - '0' : -1;
    bool suffix = true;
    switch (last) {
      case kB: radix = 2; break;
      case kD: radix = 10; break;
      case kH: radix = 16; break;
      case kO:
      case kQ: radix = 8; break;
      default:
        radix = scanner_flags().radix;
        suffix = false;
        break;
    }
    if (suffix) --length;
  }
  std::uint32_t value = 0;
  for (int i = 0; i < length; ++i) {
    int digit = s.token_text[i] - '0';
    // Conversion stops at the first digit that does not fit and keeps the value so far: 129 in
    // radix 8 gives 10.
    if (digit >= radix) {
      if (!scan::quiet_constants()) user_error_A01(6, nullptr);
      break;
    }
    // Unsigned arithmetic wraps at 32 bits without a report; 0xFFFFFFFF ends up as -1 in
    // token_value.
    value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit);
  }
  s.token_value = static_cast<std::int32_t>(value);
  skip_integer_suffix();
  return kIntegerToken;
}

int scan_float_literal(int length) {
  FloatText text{0, length, false};
  float_char_source source{next_float_char, &text};
  float_record* value = nullptr;
  std::int16_t missing_exponent = scan_decimal_literal_G03(&source, &value);
  if (text.index < length) {
    // A letter among the digits before the point.
    if (!scan::quiet_constants()) user_error_A01(6, nullptr);
  } else if (missing_exponent != 0) {
    user_error_A01(8, nullptr);
  }
  // The two tests run in turn, so F, L and FL are passed over.
  if ((current_char() | 0x20) == 'f') advance_char();
  if ((current_char() | 0x20) == 'l') advance_char();
  scanner().token_float = value;
  return kFloatToken;
}

}  // namespace assembler
