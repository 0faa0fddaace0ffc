// Addition, subtraction, multiplication, division and comparison of float
// records, rounded to nearest with ties to even.
#include "runtime/soft_float.h"
#include "runtime/soft_float_internal.h"
#include "runtime/soft_float_texts.h"

namespace soft_float {
namespace {

// Products and dividends of two 56-bit mantissas need 112 bits.
__extension__ using uint128 = unsigned __int128;

// Addition works on 57 bits: the 56 mantissa bits with the sticky state as
// a bit below them. Carrying the sticky through the two's complement keeps
// a subtraction exact about which side of the halfway point it lies.
constexpr std::uint64_t k_mask57 = (std::uint64_t{1} << 57) - 1;
constexpr std::uint64_t k_overflow57 = std::uint64_t{1} << 56;

// Past this distance the smaller operand lies below a quarter unit of the
// larger one and cannot change its rounded value.
constexpr int k_negligible_distance = 55;

std::uint64_t widen(const unpacked& value) { return value.bits << 1 | (value.sticky != 0 ? 1 : 0); }

void narrow(std::uint64_t wide, unpacked& value) {
  value.bits = wide >> 1;
  value.sticky = static_cast<std::uint8_t>(wide & 1);
}

std::uint64_t negate_mantissa(std::uint64_t wide) {
  std::uint64_t sum = (~wide & k_mask57) + 1;
  bool carry = sum > k_mask57;
  if (carry != (wide == 0)) internal_error(text::k_neg_mantissa, text::k_negation_carry);
  return sum & k_mask57;
}

std::uint64_t add_mantissa(std::uint64_t first, std::uint64_t second) {
  if (first & k_overflow57) internal_error(text::k_add_mantissa, text::k_arg1_overflow);
  return (first + second) & k_mask57;
}

// The sum of two operands whose signs differ: what is left of the larger
// one's magnitude, normalized again.
unpacked cancel(const unpacked& first, const unpacked& second, bool same_exponent) {
  unpacked result = first;
  std::uint64_t sum = add_mantissa(widen(first), negate_mantissa(widen(second)));
  if (sum == 0) {
    if (!same_exponent) internal_error(text::k_add_floats, text::k_unexpected_zero);
    return zero_value();
  }
  if (sum & k_overflow57) {
    // Only operands of one exponent can have the second larger.
    if (!same_exponent) internal_error(text::k_add_floats, text::k_unexpected_underflow);
    result.sign = second.sign;
    sum = negate_mantissa(sum);
  }
  narrow(sum, result);
  while (!(result.bits & k_leading_one)) {
    if (shift_left(result)) internal_error(text::k_add_floats, text::k_lshift_carry);
    if (--result.exponent == 0) {
      warn(1);
      return zero_value();
    }
  }
  return result;
}

unpacked round_sum(unpacked result) {
  switch (round_G03(result)) {
    case k_round_ok: return result;
    case k_round_overflow: warn(1); return result;
    case k_round_underflow: return zero_value();
    default: internal_error(text::k_add_floats, text::k_round_status);
  }
}

unpacked round_product(unpacked result, const char* function) {
  int status = round_G03(result);
  if (status == k_round_overflow || status == k_round_underflow) warn(1);
  else if (status != k_round_ok) internal_error(function, text::k_round_status, status);
  return result;
}

}  // namespace

unpacked add_values(unpacked a, unpacked b) {
  if (a.exponent == 0) return b;
  if (b.exponent == 0) return a;
  // The first operand has the larger exponent; with equal exponents b leads.
  unpacked first = a.exponent > b.exponent ? a : b;
  unpacked second = a.exponent > b.exponent ? b : a;
  int distance = first.exponent - second.exponent;
  if (distance >= k_negligible_distance) {
    first.sticky = 1;
    return round_sum(first);
  }
  shift_right_by(second, distance);
  unpacked result;
  if (first.sign != second.sign) {
    result = cancel(first, second, distance == 0);
    if (result.exponent == 0) return result;
  } else {
    result = first;
    narrow(add_mantissa(widen(first), widen(second)), result);
    if (result.bits & k_overflow_bit) {
      shift_right(result);
      ++result.exponent;
    }
  }
  return round_sum(result);
}

unpacked mul_values(const unpacked& a, const unpacked& b) {
  if (a.exponent == 0 || b.exponent == 0) return zero_value();
  unpacked result;
  result.sign = a.sign ^ b.sign;
  result.exponent = a.exponent + b.exponent - k_bias;
  if (result.exponent < 0) {
    warn(1);
    return zero_value();
  }
  // The 112-bit product times 4 puts the leading one back at bit 54 (or the
  // carry at bit 55) of the upper 56 bits; the lower 56 only feed the sticky.
  uint128 product = static_cast<uint128>(a.bits) * b.bits * 4;
  result.bits = static_cast<std::uint64_t>(product >> 56);
  result.sticky = (static_cast<std::uint64_t>(product) & k_mask56) != 0 ? 1 : 0;
  if (result.bits & k_overflow_bit) {
    ++result.exponent;
    shift_right(result);
  }
  return round_product(result, text::k_mul_floats);
}

unpacked div_values(const unpacked& a, const unpacked& b) {
  if (b.exponent == 0) {
    warn(2);
    return overflow_value(a.sign);
  }
  if (a.exponent == 0) return zero_value();
  unpacked result;
  result.sign = a.sign ^ b.sign;
  result.exponent = a.exponent - b.exponent + k_bias;
  if (result.exponent <= 0) {
    warn(1);
    return zero_value();
  }
  // The 55 quotient bits of restoring division on the halved mantissas:
  // 53 significand bits and guard, plus round when a's mantissa is the
  // larger. Whatever is left over only feeds the sticky.
  if (a.bits & k_overflow_bit) internal_error(text::k_sub_mantissa, text::k_arg1_overflow);
  uint128 dividend = static_cast<uint128>(a.bits) << 54;
  std::uint64_t quotient = static_cast<std::uint64_t>(dividend / b.bits);
  std::uint64_t remainder = static_cast<std::uint64_t>(dividend % b.bits);
  result.bits = quotient;
  result.sticky = remainder != 0 ? 1 : 0;
  if (!(result.bits & k_leading_one)) {
    --result.exponent;
    shift_left(result);
  }
  return round_product(result, text::k_div_floats);
}

int compare_values(const unpacked& a, const unpacked& b) {
  // A zero has sign 0, so a sign of 1 always means a negative non-zero value.
  if (a.sign != b.sign) return a.sign ? -1 : 1;
  int magnitude = 0;
  if (a.exponent != b.exponent) magnitude = a.exponent < b.exponent ? -1 : 1;
  else if (a.bits != b.bits) magnitude = a.bits < b.bits ? -1 : 1;
  return a.sign ? -magnitude : magnitude;
}

}  // namespace soft_float

using namespace soft_float;

void add_floats_G03(const float_record* a, const float_record* b, float_record* result) {
  unpacked x = checked(a);
  unpacked y = checked(b);
  store_checked(add_values(x, y), result);
}

void subtract_floats_G03(const float_record* a, const float_record* b, float_record* result) {
  unpacked x = checked(a);
  unpacked y = checked(b);
  if (y.exponent != 0) y.sign ^= 1;
  store_checked(add_values(x, y), result);
}

void mul_floats_G03(const float_record* a, const float_record* b, float_record* result) {
  unpacked x = checked(a);
  unpacked y = checked(b);
  store_checked(mul_values(x, y), result);
}

void div_floats_G03(const float_record* a, const float_record* b, float_record* result) {
  unpacked x = checked(a);
  unpacked y = checked(b);
  store_checked(div_values(x, y), result);
}

void mul_and_add_char_G03(float_record* record, int digit) {
  unpacked x = checked(record);
  if (digit < 0 || digit > 15) internal_error(text::k_mul_and_add_char, text::k_digit_range, digit);
  if (x.exponent != 0) {
    if (x.exponent > k_overflow_exponent - 4) {
      warn(1);
      store_checked(overflow_value(x.sign), record);
      return;
    }
    // 10x as 2x + 8x: both exact, so the sum is rounded once.
    unpacked twice = x;
    unpacked eight_times = x;
    twice.exponent += 1;
    eight_times.exponent += 3;
    x = add_values(twice, eight_times);
  }
  if (digit != 0) x = add_values(x, from_integer(static_cast<std::uint32_t>(digit), 0));
  store_checked(x, record);
}

int relational_floats_G03(const float_record* a, const float_record* b, int op) {
  unpacked x = checked(a);
  unpacked y = checked(b);
  // Compared directly, not through a - b: a difference too small for the
  // format would read as equality, and one too large would warn.
  int order = compare_values(x, y);
  switch (op) {
    case 0: return order < 0;
    case 1: return order > 0;
    case 2: return order <= 0;
    case 3: return order >= 0;
    case 4: return order == 0;
    case 5: return order != 0;
    default: internal_error(text::k_relational, text::k_no_such_operator, op);
  }
}

std::int32_t neg_float_G03(float_record* record) {
  check(*record);
  if (record->exponent != 0) record->sign ^= 1;
  return record->sign;
}

int is_zero_float_G03(const float_record* record) {
  check(*record);
  return record->exponent == 0 ? 1 : 0;
}
