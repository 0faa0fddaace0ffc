// Splitting a pp-number into numeric constants: integers in three bases
// with their type from value and suffix, floating constants through the
// software floating point.
#include <string>

#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"

namespace compiler {
namespace {

ScannerState& sc() { return run().scanner; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$'; }
bool in_name(char c) { return is_name_start(c) || is_digit(c) || c == '_'; }

int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Digits from the split position; the 510th reports error 12 and the rest
// are dropped.
std::string collect_digits(bool (*accept)(char)) {
  ScannerState& s = sc();
  std::string digits;
  bool reported = false;
  while (s.number_at < s.number.size() && accept(s.number[s.number_at])) {
    if (digits.size() + 1 >= kMaxNumberDigits) {
      if (!reported) {
        run().cfe.msg_number = static_cast<std::int32_t>(kMaxNumberDigits);
        report_error_M00(12);
        reported = true;
      }
    } else {
      digits += s.number[s.number_at];
    }
    // Dropped digits are passed over too; otherwise the rest of an overlong number would be read
    // as another constant.
    ++s.number_at;
  }
  return digits;
}

// Cursor the floating-point reader pulls characters through. The flag tells whether its last call
// took a character or met the end of the text.
struct NumberSource {
  const std::string* text;
  std::size_t start;
  std::size_t at;
  bool consumed_end;
};

int next_number_char(void* context) {
  auto* source = static_cast<NumberSource*>(context);
  if (source->at >= source->text->size()) {
    source->consumed_end = false;
    return -1;
  }
  source->consumed_end = true;
  // The unsigned cast keeps a byte above 127 from being mistaken for the -1 that marks the end.
  return static_cast<unsigned char>((*source->text)[source->at++]);
}

// From the start of the constant: the digits, fraction and exponent go to
// the floating-point reader; its suffix decides the type.
int floating_constant(TokenValue& token, std::size_t start) {
  ScannerState& s = sc();
  NumberSource source{&s.number, start, start, false};
  float_char_source chars{next_number_char, &source};
  float_record* value = nullptr;
  std::int16_t failed = scan_decimal_literal_G03(&chars, &value);
  // The reader consumed the character that ended the literal.
  if (source.consumed_end) --source.at;
  // For "1.5f" the reader also took the f, so the step back leaves the position on it for the
  // suffix test. For "1.5" the last call returned -1 and nothing is given back.
  s.number_at = source.at;
  if (failed) report_error_M00(9);
  token.real = value;
  if (s.number_at < s.number.size()) {
    char suffix = s.number[s.number_at];
    if (suffix == 'f' || suffix == 'F') {
      ++s.number_at;
      return kFloatConstant;
    }
    if (suffix == 'l' || suffix == 'L') {
      ++s.number_at;
      return kLongDoubleConstant;
    }
  }
  return kDoubleConstant;
}

// The suffix letters u/U and l/L, each at most once.
std::string integer_suffix() {
  ScannerState& s = sc();
  std::string suffix;
  bool u = false, l = false;
  while (s.number_at < s.number.size()) {
    char c = s.number[s.number_at];
    if ((c == 'u' || c == 'U') && !u) {
      u = true;
    } else if ((c == 'l' || c == 'L') && !l) {
      l = true;
    } else {
      break;
    }
    suffix += c;
    ++s.number_at;
  }
  return suffix;
}

int integer_constant(TokenValue& token, const std::string& digits, int base) {
  std::string suffix = integer_suffix();
  return convert_integer(digits.data(), digits.size(), base, suffix.data(), suffix.size(), token.value);
}

// While bit_selection is set a dot never makes a float: "12.3" is split into the integer 12, token
// 45 and the integer 3.
bool continues_as_float(std::size_t at) {
  const ScannerState& s = sc();
  if (s.bit_selection || at >= s.number.size()) return false;
  char c = s.number[at];
  return c == '.' || c == 'e' || c == 'E';
}

}  // namespace

// Returns the type code and stores the low 32 bits of the value. Only the presence of the suffix
// letters counts, not their order or case. With no digits the value is 0.
int convert_integer(const char* digits, std::size_t count, int base, const char* suffix, std::size_t suffix_length,
                    std::uint32_t& value) {
  std::uint64_t v = 0;
  bool overflow = false;
  for (std::size_t i = 0; i < count; ++i) {
    int d = digit_value(digits[i]);
    // A digit outside the base ends the conversion with the value reached so far: "089" in base 8
    // reports error 10 at the 8 and yields 0.
    if (d >= base) {
      report_error_M00(10);
      break;
    }
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // A value that leaves 32 bits is reported once; conversion goes on.
    if (v > 0xFFFFFFFFu) {
      if (!overflow) report_error_M00(0);
      overflow = true;
      // Cutting back to 32 bits after each digit keeps the 64-bit sum from overflowing, since the
      // next step adds at most four bits.
      v &= 0xFFFFFFFFu;
    }
  }
  value = static_cast<std::uint32_t>(v);
  bool has_u = false, has_l = false;
  for (std::size_t i = 0; i < suffix_length; ++i) {
    if (suffix[i] == 'u' || suffix[i] == 'U') has_u = true;
    if (suffix[i] == 'l' || suffix[i] == 'L') has_l = true;
  }
  const bool top = (value & 0x80000000u) != 0;
  if (has_u && has_l) return kUnsignedLongConstant;
  if (has_l) return top ? kUnsignedLongConstant : kLongConstant;
  // The u suffix alone picks by value, whatever the int size: 65535u is unsigned, 65536u is
  // unsigned long.
  if (has_u) return value < 0x10000 ? kUnsignedConstant : kUnsignedLongConstant;
  if (top) return kUnsignedLongConstant;
  // Values with the top bit set are already gone here, so with an int size other than 2 the rest
  // fit a plain int.
  if (run().cfe.int_size != 2) return kIntConstant;
  if (value > 0xFFFF) return kLongConstant;
  // With a 2-byte int the base decides in the range 0x8000 to 0xFFFF: decimal 32768 becomes long,
  // while 0x8000 becomes unsigned. 32767 is int in either form.
  if (value >= 0x8000) return base == 10 ? kLongConstant : kUnsignedConstant;
  return kIntConstant;
}

// Gives one token per call and leaves number_at behind it, so the text 0x1E+2 comes out over three
// calls as 30, code 11 and 2. At the end it clears splitting and returns -1, which sends
// small_scan on to the next pp token.
int rescan_num(TokenValue& token) {
  ScannerState& s = sc();
  const std::string& text = s.number;
  for (;;) {
    if (s.number_at >= text.size()) {
      s.splitting = false;
      return -1;
    }
    const std::size_t start = s.number_at;
    char c = text[start];
    if (c == '+' || c == '-') {
      ++s.number_at;
      return c == '+' ? 11 : 12;
    }
    if (c == '.') {
      if (start + 1 < text.size() && text[start + 1] == '.') {
        if (start + 2 < text.size() && text[start + 2] == '.') {
          s.number_at += 3;
          return kEllipsis;
        }
        // Static storage keeps the text readable after the return, and its second byte stays zero
        // to end the string.
        static char following[2];
        following[0] = start + 2 < text.size() ? text[start + 2] : ' ';
        run().cfe.msg_text = following;
        report_error_M00(8);
        s.number_at += 2;
        return kEllipsis;
      }
      if (start + 1 < text.size() && is_digit(text[start + 1]) && !s.bit_selection)
        return floating_constant(token, start);
      ++s.number_at;
      return 45;
    }
    // A prefix without digits reports error 6 but still yields a constant of value 0, so the
    // parser gets a token.
    if (c == '0' && start + 1 < text.size() && (text[start + 1] == 'x' || text[start + 1] == 'X')) {
      s.number_at += 2;
      std::string digits = collect_digits(is_hex);
      if (digits.empty()) report_error_M00(6);
      return integer_constant(token, digits, 16);
    }
    if (is_digit(c)) {
      std::string digits = collect_digits([](char d) { return is_digit(d); });
      // The digits are read as decimal before the base is chosen, because a leading 0 may still
      // begin a float such as 08.5. The reader then starts over from the first digit, not from
      // number_at.
      if (continues_as_float(s.number_at)) return floating_constant(token, start);
      return integer_constant(token, digits, c == '0' ? 8 : 10);
    }
    if (is_name_start(c)) {
      std::size_t end = start;
      while (end < text.size() && in_name(text[end])) ++end;
      // The name is cut to kMaxIdentifier for the lookup, but the position moves past all of it,
      // so the tail does not turn into a second identifier.
      std::size_t length = end - start < kMaxIdentifier ? end - start : kMaxIdentifier;
      token.node = lookup_symbol(std::string_view(text.data() + start, length));
      s.number_at = end;
      return kIdentifier;
    }
    // '_' cannot follow digits in a number.
    run().cfe.msg_text = "_";
    report_error_M00(8);
    ++s.number_at;
  }
}

}  // namespace compiler
