// The record format: its invariants, packing to and from the working form,
// mantissa shifts and rounding.
#include "runtime/soft_float.h"
#include "runtime/soft_float_internal.h"
#include "runtime/soft_float_texts.h"

namespace soft_float {

unpacked unpack(const float_record& record) {
  unpacked value;
  value.sign = record.sign;
  value.exponent = record.exponent;
  for (int i = 0; i < 7; ++i) value.bits = value.bits << 8 | record.mantissa[i];
  value.sticky = record.mantissa[7];
  return value;
}

// Byte 0 takes bits 55 to 48 and byte 6 bits 7 to 0; nothing is rounded or checked, so guard and
// round bits still set in value.bits land in byte 6.
void pack(const unpacked& value, float_record* record) {
  record->sign = value.sign;
  record->exponent = value.exponent;
  for (int i = 0; i < 7; ++i) record->mantissa[i] = static_cast<std::uint8_t>(value.bits >> (48 - 8 * i));
  record->mantissa[7] = value.sticky;
}

void check(const float_record& record) {
  const std::uint8_t* m = record.mantissa;
  bool mantissa_zero = true;
  for (int i = 0; i < 7; ++i) mantissa_zero = mantissa_zero && m[i] == 0;
  const char* fn = text::k_check_double;
  if (m[0] & 0x80) internal_error(fn, text::k_overflow_bit, m[0]);
  if (m[6] & 0x03) internal_error(fn, text::k_guard_round, m[6]);
  if (m[7] != 0) internal_error(fn, text::k_sticky, m[7]);
  // The cast turns a negative sign into a huge number, so one comparison rejects everything but 0
  // and 1.
  if (static_cast<std::uint32_t>(record.sign) > 1) internal_error(fn, text::k_sign_bits, record.sign);
  // Exponent and mantissa must be zero together, since the operations test the exponent alone to
  // recognise zero.
  if ((record.exponent == 0) != mantissa_zero) internal_error(fn, text::k_zero_form, record.exponent);
  if (mantissa_zero) {
    if (record.sign != 0 || m[7] != 0) internal_error(fn, text::k_zero_sign, record.sign, m[7]);
    return;
  }
  if (!(m[0] & 0x40)) internal_error(fn, text::k_not_normalized, m[0]);
  if (record.exponent > k_overflow_exponent) internal_error(fn, text::k_exponent_large, record.exponent);
  if (record.exponent < 0) internal_error(fn, text::k_exponent_negative, record.exponent);
}

unpacked checked(const float_record* record) {
  if (record == nullptr) internal_error(text::k_check_double, text::k_no_record);
  check(*record);
  return unpack(*record);
}

// Checks a local copy first, so *record is written only after the result has passed.
void store_checked(const unpacked& value, float_record* record) {
  float_record packed;
  pack(value, &packed);
  check(packed);
  *record = packed;
}

void shift_right(unpacked& value) {
  value.sticky |= static_cast<std::uint8_t>(value.bits & 1);
  value.bits >>= 1;
}

// Same result as count calls of shift_right: bits 1011 shifted by 2 leave 10, and the lost 11 sets
// the sticky.
void shift_right_by(unpacked& value, int count) {
  if (count <= 0) return;
  if (count >= 56) {
    value.sticky |= value.bits != 0 ? 1 : 0;
    value.bits = 0;
    return;
  }
  std::uint64_t lost = value.bits & ((std::uint64_t{1} << count) - 1);
  value.sticky |= lost != 0 ? 1 : 0;
  value.bits >>= count;
}

bool shift_left(unpacked& value) {
  bool out = (value.bits & k_overflow_bit) != 0;
  value.bits = (value.bits << 1) & k_mask56;
  return out;
}

// The guard bit is half a unit of the last bit. Low bits 110 with sticky 0 are a tie with an odd
// last bit and go up; 010 stays down; 011 goes up.
int round_G03(unpacked& value) {
  bool guard = value.bits & k_guard_bit;
  bool past_half_or_odd = (value.bits & (k_round_bit | k_last_bit)) || value.sticky;
  if (guard && past_half_or_odd) {
    value.bits += k_last_bit;
    if (value.bits > k_mask56) internal_error(text::k_round, text::k_round_carry);
    // An all-ones significand carries into bit 55; halving it and raising the exponent restores
    // the leading one at bit 54.
    if (value.bits & k_overflow_bit) {
      shift_right(value);
      ++value.exponent;
    }
  }
  // Tested after rounding, so a carry can still lift exponent 0 to 1 and save the value.
  if (value.exponent <= 0) {
    value = zero_value();
    return k_round_underflow;
  }
  if (value.exponent < k_overflow_exponent) {
    value.bits &= ~(k_guard_bit | k_round_bit);
    value.sticky = 0;
    return k_round_ok;
  }
  // Exponent 2047 itself already counts as overflow. The sign survives, and the warning is left to
  // the caller.
  value = overflow_value(value.sign);
  return k_round_overflow;
}

}  // namespace soft_float

// The record is dereferenced at once and must not be null; checked() has the null test.
void check_double_G03(const float_record* record) { soft_float::check(*record); }
