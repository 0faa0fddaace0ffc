// Decimal literals: digits, an optional fraction and an optional exponent,
// scaled by a power of ten built by squaring.
#include <array>
#include <cstdint>

#include "runtime/soft_float.h"
#include "runtime/soft_float_internal.h"

namespace soft_float {
namespace {

// Decimal exponents beyond this are far outside the format either way, so
// the digits stop counting there instead of overflowing.
constexpr std::int64_t k_exponent_cap = 1'000'000'000;
constexpr std::int64_t k_largest_power = 308;

// 10^(2^k) for k = 0..9, as the squaring builds them (10^512 is already the
// overflow value, and squaring it keeps it).
constexpr int k_square_count = 10;

const std::array<unpacked, k_square_count>& squares_of_ten() {
  static const std::array<unpacked, k_square_count> squares = [] {
    warnings_off quiet;
    std::array<unpacked, k_square_count> table{};
    table[0] = from_integer(10, 0);
    for (int k = 1; k < k_square_count; ++k) table[k] = mul_values(table[k - 1], table[k - 1]);
    return table;
  }();
  return squares;
}

unpacked power_of_ten(std::int64_t n) {
  warnings_off quiet;
  const auto& squares = squares_of_ten();
  unpacked power = from_integer(1, 0);
  for (int k = 0; n != 0; ++k, n >>= 1) {
    if (n & 1) power = mul_values(power, squares[k < k_square_count ? k : k_square_count - 1]);
  }
  return power;
}

// The digits as value = value * 10 + digit. While the value stays below
// 2^53 every step is exact, so an integer holds it; from there on each step
// rounds and the record takes over.
class decimal_digits {
 public:
  void add(int digit) {
    if (exact_ && whole_ < k_exact_limit / 10) {
      whole_ = whole_ * 10 + static_cast<std::uint64_t>(digit);
      return;
    }
    if (exact_) {
      pack(from_integer_64(whole_), &record_);
      exact_ = false;
    }
    mul_and_add_char_G03(&record_, digit);
  }
  unpacked value() const { return exact_ ? from_integer_64(whole_) : unpack(record_); }

 private:
  static constexpr std::uint64_t k_exact_limit = std::uint64_t{1} << 53;
  static unpacked from_integer_64(std::uint64_t n) {
    if (n == 0) return zero_value();
    unpacked v;
    v.exponent = k_bias + 54;
    v.bits = n;
    while (!(v.bits & k_leading_one)) {
      v.bits <<= 1;
      --v.exponent;
    }
    return v;
  }

  bool exact_ = true;
  std::uint64_t whole_ = 0;
  float_record record_{};
};

bool is_digit(int c) { return c >= '0' && c <= '9'; }

std::int64_t add_exponent_digit(std::int64_t exponent, int digit) {
  std::int64_t next = exponent * 10 + digit;
  return next > k_exponent_cap ? k_exponent_cap : next;
}

// Allows one warning for the whole literal, whatever way the scan ends.
class one_warning_scope {
 public:
  one_warning_scope() { set_float_warning_limit_G03(1); }
  ~one_warning_scope() { set_float_warning_limit_G03(-1); }
  one_warning_scope(const one_warning_scope&) = delete;
  one_warning_scope& operator=(const one_warning_scope&) = delete;
};

unpacked scale(const unpacked& value, std::int64_t power) {
  if (value.exponent == 0 || power == 0) return value;
  if (power > k_largest_power) {
    warn(1);
    return overflow_value(value.sign);
  }
  if (power > 0) return mul_values(value, power_of_ten(power));
  std::int64_t down = -power;
  unpacked scaled = value;
  if (down > k_largest_power) {
    scaled = div_values(scaled, power_of_ten(down - k_largest_power));
    down = k_largest_power;
  }
  return div_values(scaled, power_of_ten(down));
}

}  // namespace
}  // namespace soft_float

using namespace soft_float;

std::int16_t scan_decimal_literal_G03(const float_char_source* source, float_record** result) {
  one_warning_scope scope;
  decimal_digits digits;
  std::int64_t fraction_digits = 0;
  int c = source->next(source->context);
  for (; is_digit(c); c = source->next(source->context)) digits.add(c - '0');
  if (c == '.') {
    for (c = source->next(source->context); is_digit(c); c = source->next(source->context)) {
      digits.add(c - '0');
      if (fraction_digits < k_exponent_cap) ++fraction_digits;
    }
  }
  std::int16_t flag = 0;
  std::int64_t exponent = 0;
  bool negative_exponent = false;
  if (c == 'E' || c == 'e') {
    c = source->next(source->context);
    if (c == '+' || c == '-') {
      negative_exponent = c == '-';
      c = source->next(source->context);
    }
    if (!is_digit(c)) flag = 1;
    for (; is_digit(c); c = source->next(source->context)) exponent = add_exponent_digit(exponent, c - '0');
  }
  std::int64_t power = negative_exponent ? -(exponent + fraction_digits) : exponent - fraction_digits;
  unpacked scaled = scale(digits.value(), power);
  float_record* record = new_float_G03();
  store_checked(scaled, record);
  *result = record;
  return flag;
}
