// Conversions between float records and 32-bit integers, and the IEEE
// single and double images of a record.
#include "runtime/soft_float.h"
#include "runtime/soft_float_internal.h"
#include "runtime/soft_float_texts.h"

namespace soft_float {
namespace {

constexpr std::int32_t k_single_bias_offset = 1023 - 127;  // 896
constexpr std::int32_t k_single_overflow_exponent = 255;

// The 32 mantissa bits from the leading one down (the leading one at bit 31).
std::uint32_t top_32_bits(const unpacked& value) { return static_cast<std::uint32_t>(value.bits >> 23); }

std::uint32_t byte_at(const float_record& record, int i) { return record.mantissa[i]; }

}  // namespace

unpacked from_integer(std::uint32_t magnitude, std::int32_t sign) {
  if (magnitude == 0) return zero_value();
  unpacked value;
  value.sign = sign;
  value.exponent = k_bias + 31;
  value.bits = std::uint64_t{magnitude} << 23;
  while (!(value.bits & k_leading_one)) {
    value.bits <<= 1;
    --value.exponent;
  }
  return value;
}

}  // namespace soft_float

using namespace soft_float;

void generic_long_to_float_G03(std::int32_t value, int is_unsigned, float_record* record) {
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  bool negative = !is_unsigned && value < 0;
  std::uint32_t magnitude = negative ? 0u - bits : bits;
  store_checked(from_integer(magnitude, negative ? 1 : 0), record);
  // The record is exact; reading it back proves it.
  std::uint32_t back = is_unsigned ? float_to_unsigned_long_G03(record)
                                   : static_cast<std::uint32_t>(float_to_long_G03(record));
  if (back != bits) internal_error(text::k_long_to_float, text::k_conversion, value, static_cast<std::int32_t>(back));
}

void long_to_float_G03(std::int32_t value, float_record* record) { generic_long_to_float_G03(value, 0, record); }

void round_to_single_G03(float_record* record) {
  unpacked x = checked(record);
  if (x.exponent == 0) return;
  // The 24 bits from the leading one stay; the 31 below and the sticky
  // byte decide, a tie going to the even last bit.
  constexpr std::uint64_t dropped_mask = (std::uint64_t{1} << 31) - 1;
  constexpr std::uint64_t half = std::uint64_t{1} << 30;
  const std::uint64_t dropped = x.bits & dropped_mask;
  std::uint64_t kept = x.bits >> 31;
  const bool above_half = dropped > half || (dropped == half && x.sticky != 0);
  if (above_half || (dropped == half && (kept & 1) != 0)) ++kept;
  if (kept >> 24) {
    if (x.exponent >= k_overflow_exponent) return;  // the largest record stays
    kept >>= 1;
    ++x.exponent;
  }
  x.bits = kept << 31;
  x.sticky = 0;
  store_checked(x, record);
}

std::int32_t float_to_long_G03(const float_record* record) {
  unpacked x = checked(record);
  if (x.exponent < k_bias) return 0;
  if (x.exponent > k_bias + 30) return x.sign ? INT32_MIN : INT32_MAX;
  std::uint32_t magnitude = (top_32_bits(x) >> 1) >> (k_bias + 30 - x.exponent);
  return x.sign ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
}

std::uint32_t float_to_unsigned_long_G03(const float_record* record) {
  unpacked x = checked(record);
  if (x.sign) internal_error(text::k_to_unsigned, text::k_negative_float, x.exponent);
  if (x.exponent < k_bias) return 0;
  if (x.exponent > k_bias + 31) return UINT32_MAX;
  return top_32_bits(x) >> (k_bias + 31 - x.exponent);
}

std::uint32_t float_to_ieee_single_G03(float_record* record) {
  check(*record);
  if (record->exponent == 0) return 0;
  std::uint32_t w = byte_at(*record, 0) << 24 | byte_at(*record, 1) << 16 | byte_at(*record, 2) << 8 |
                    byte_at(*record, 3);
  if (record->mantissa[4] | record->mantissa[5] | record->mantissa[6]) w |= 1;
  // Bit 7 is the last bit kept, bit 6 the half. Adding the half rounds to
  // nearest; an exact tie with an even last bit (0x40) stays down.
  if ((w & 0xFF) != 0x40) w += 0x40;
  bool carried = (w & 0x80000000u) != 0;
  std::int32_t exponent = record->exponent - k_single_bias_offset + (carried ? 1 : 0);
  if (exponent > k_single_overflow_exponent) {
    warn(1);
    record->exponent = k_single_overflow_exponent + k_single_bias_offset;
    exponent = k_single_overflow_exponent;
  }
  if (exponent <= 0) {
    warn(1);
    pack(zero_value(), record);
    return 0;
  }
  std::uint32_t fraction = (carried ? w >> 8 : w >> 7) & 0x7FFFFF;
  return static_cast<std::uint32_t>(record->sign) << 31 | static_cast<std::uint32_t>(exponent) << 23 | fraction;
}

std::uint32_t get_ieee_high_G03(const float_record* record) {
  if (record->exponent > k_overflow_exponent)
    internal_error(text::k_ieee_high, text::k_exponent_to_large, record->exponent);
  if (record->exponent < 0) internal_error(text::k_ieee_high, text::k_exponent_to_small, record->exponent);
  return static_cast<std::uint32_t>(record->sign) << 31 | static_cast<std::uint32_t>(record->exponent) << 20 |
         (byte_at(*record, 0) & 0x3F) << 14 | byte_at(*record, 1) << 6 | byte_at(*record, 2) >> 2;
}

std::uint32_t get_ieee_low_G03(const float_record* record) {
  return byte_at(*record, 2) << 30 | byte_at(*record, 3) << 22 | byte_at(*record, 4) << 14 |
         byte_at(*record, 5) << 6 | byte_at(*record, 6) >> 2;
}
