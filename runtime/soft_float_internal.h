// The working form of a float record inside the package and the helpers the
// operations share. Not for use outside the software floating point.
#pragma once

#include <cstdint>

#include "runtime/soft_float.h"

namespace soft_float {

// Bytes 0 to 6 of the mantissa as one 56-bit number; byte 7, the sticky
// byte, stays apart because shifts never move it.
inline constexpr std::uint64_t k_mask56 = (std::uint64_t{1} << 56) - 1;
inline constexpr std::uint64_t k_overflow_bit = std::uint64_t{1} << 55;  // byte 0 bit 7
inline constexpr std::uint64_t k_leading_one = std::uint64_t{1} << 54;   // byte 0 bit 6
inline constexpr std::uint64_t k_last_bit = 4;                           // byte 6 bit 2
inline constexpr std::uint64_t k_guard_bit = 2;                          // byte 6 bit 1
inline constexpr std::uint64_t k_round_bit = 1;                          // byte 6 bit 0
inline constexpr std::int32_t k_bias = 1023;
inline constexpr std::int32_t k_overflow_exponent = 2047;
inline constexpr std::uint64_t k_overflow_mantissa = 0x7FFFFFFFFFFFFC;

struct unpacked {
  std::int32_t sign = 0;
  std::int32_t exponent = 0;  // 0 = zero
  std::uint64_t bits = 0;     // mantissa bytes 0 to 6
  std::uint8_t sticky = 0;    // mantissa byte 7
};

unpacked unpack(const float_record& record);
void pack(const unpacked& value, float_record* record);

inline unpacked zero_value() { return {}; }
inline unpacked overflow_value(std::int32_t sign) {
  return {sign, k_overflow_exponent, k_overflow_mantissa, 0};
}

// Reports through the error callback, which ends the run.
[[noreturn]] void internal_error(const char* function, const char* message,
                                 std::int32_t value1 = 0, std::int32_t value2 = 0);

// Gives warning `code` unless the switch is off or the limit is used up.
void warn(int code);

// Turns the warning switch off for the lifetime of the object.
class warnings_off {
 public:
  warnings_off();
  ~warnings_off();
  warnings_off(const warnings_off&) = delete;
  warnings_off& operator=(const warnings_off&) = delete;

 private:
  int was_on_;
};

// check_double_G03 on a record and on the working form.
void check(const float_record& record);
unpacked checked(const float_record* record);
void store_checked(const unpacked& value, float_record* record);

// Mantissa shifts: right moves the bit that falls out of byte 6 into the
// sticky byte; left returns the bit that falls out of byte 0.
void shift_right(unpacked& value);
void shift_right_by(unpacked& value, int count);
bool shift_left(unpacked& value);

// Round to nearest, ties to even, at the last significand bit.
enum round_status : int { k_round_ok = 0, k_round_overflow = 1, k_round_underflow = 2 };
int round_G03(unpacked& value);

// The operations on checked working values; range problems give their
// warnings here.
unpacked add_values(unpacked a, unpacked b);
unpacked mul_values(const unpacked& a, const unpacked& b);
unpacked div_values(const unpacked& a, const unpacked& b);
unpacked from_integer(std::uint32_t magnitude, std::int32_t sign);

// -1, 0 or 1 as a is below, equal to or above b.
int compare_values(const unpacked& a, const unpacked& b);

}  // namespace soft_float
