#include "simulator/debugger/integer_text.h"

#include <cstring>

#include "simulator/debugger/const_folding.h"
#include "simulator/debugger/wide_integer.h"

namespace debugger {

namespace {

constexpr char lower_digits[] = "0123456789abcdef";
constexpr char upper_digits[] = "0123456789ABCDEF";

const char* size_error_text(IntegerFormat format) {
  switch (format) {
    case IntegerFormat::decimal: return "integral ToDecimalString";
    case IntegerFormat::binary: return "integer ToBinString";
    case IntegerFormat::octal: return "integer ToOctString";
    default: return "integer ToHexString";
  }
}

// Digits are written backwards from the end of the buffer (whose last byte
// holds the NUL) and then moved to its start.
class BackwardText {
 public:
  BackwardText(char* buffer, std::size_t size) : buffer_(buffer), size_(size), next_(size - 1) {
    buffer_[next_] = '\0';
  }
  bool put(char c) {
    if (next_ == 0) return false;
    buffer_[--next_] = c;
    return true;
  }
  void finish() { std::memmove(buffer_, buffer_ + next_, size_ - next_); }
  void fail() { std::memcpy(buffer_, "Error", 6); }

 private:
  char* buffer_;
  std::size_t size_;
  std::size_t next_;
};

void write_decimal(const std::uint32_t* image, int width, bool is_signed, char* buffer,
                   std::size_t size) {
  wide::Image rest;
  wide::copy(rest, image);
  const bool negative = is_signed && wide::bit(image, width - 1);
  if (negative) wide::negate(rest);  // over 160 bits: the most negative value keeps its magnitude
  BackwardText text(buffer, size);
  do {
    const std::uint32_t digit = wide::divide_small(rest, 10);
    if (!text.put(static_cast<char>('0' + digit))) return text.fail();
  } while (!wide::is_zero128(rest) || rest[4] != 0);
  if (negative && !text.put('-')) return text.fail();
  text.finish();
}

void write_power_of_two(const std::uint32_t* image, int width, int digit_bits, const char* digits,
                        char* buffer, std::size_t size) {
  wide::Image rest;
  wide::copy(rest, image);
  // Only the type's own bits show: a negative value shows its
  // two's-complement bits.
  for (int i = 0; i < wide::words; ++i) {
    const int low = i * 32;
    if (width >= low + 32) continue;
    rest[i] &= width <= low ? 0 : (1u << (width - low)) - 1;
  }
  BackwardText text(buffer, size);
  const std::uint32_t mask = (1u << digit_bits) - 1;
  do {
    if (!text.put(digits[rest[0] & mask])) return text.fail();
    wide::shift_right(rest, static_cast<std::uint32_t>(digit_bits), false);
  } while (!wide::is_zero128(rest) || rest[4] != 0);
  text.finish();
}

}  // namespace

bool text_buffer_size_ok(std::size_t size) {
  return size >= min_text_buffer && size <= max_text_buffer;
}

IntegerFormat integer_format_of(const char* format) {
  if (!format || format[0] == '\0' || format[1] != '\0') return IntegerFormat::invalid;
  switch (format[0]) {
    case 'd': return IntegerFormat::decimal;
    case 'b': return IntegerFormat::binary;
    case 'o': return IntegerFormat::octal;
    case 'x': return IntegerFormat::hex_lower;
    case 'X': return IntegerFormat::hex_upper;
    default: return IntegerFormat::invalid;
  }
}

void write_integer_text(const std::uint32_t* image, int width, bool is_signed,
                        IntegerFormat format, char* buffer, std::size_t size) {
  if (!text_buffer_size_ok(size)) {
    const_folding_error(kind_operation, size_error_text(format));
    return;
  }
  switch (format) {
    case IntegerFormat::decimal: return write_decimal(image, width, is_signed, buffer, size);
    case IntegerFormat::binary: return write_power_of_two(image, width, 1, lower_digits, buffer, size);
    case IntegerFormat::octal: return write_power_of_two(image, width, 3, lower_digits, buffer, size);
    case IntegerFormat::hex_lower: return write_power_of_two(image, width, 4, lower_digits, buffer, size);
    case IntegerFormat::hex_upper: return write_power_of_two(image, width, 4, upper_digits, buffer, size);
    case IntegerFormat::invalid: return;
  }
}

}  // namespace debugger
