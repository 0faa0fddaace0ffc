// Integer arithmetic: every operation works on the 160-bit image and then
// brings the result back to the type's width and signedness, which gives
// C's wrap-around and, through the guard word, the overflow status.
#include "simulator/debugger/const_folding.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/wide_integer.h"

namespace debugger {

namespace {

std::uint8_t status(bool changed) { return changed ? 1 : 0; }

// The magnitude of a value (its image negated when negative).
bool magnitude_of(const SsValue& value, wide::Image magnitude) {
  wide::copy(magnitude, value.words);
  const bool negative = value.type->IsNegative(value);
  if (negative) wide::negate(magnitude);
  return negative;
}

}  // namespace

bool SsIntegralBase::same_kind(const SsValue& b, const char* error_text) const {
  const SsAbstractType* other = b.type;
  if (other && other->is_integral_base() && other->width() == width() &&
      other->is_signed() == is_signed()) {
    return true;
  }
  const_folding_error(kind_operand, error_text);
  return false;
}

std::uint8_t SsIntegralBase::FromInt64(SsValue& value, std::uint32_t low, std::uint32_t high) const {
  wide::clear(value.words);
  value.words[0] = low;
  value.words[1] = high;
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::FromInt32(SsValue& value, std::int32_t number) const {
  const std::uint32_t fill = is_signed() && width() > 32 && number < 0 ? 0xFFFFFFFFu : 0;
  for (int i = 1; i < wide::words; ++i) value.words[i] = fill;
  value.words[0] = static_cast<std::uint32_t>(number);
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::FromUInt32(SsValue& value, std::uint32_t number) const {
  wide::clear(value.words);
  value.words[0] = number;
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::FromBytes(SsValue& value, const std::uint8_t* bytes) const {
  wide::clear(value.words);
  const int count = (width() - 1) / 8 + 1;
  for (int k = 0; k < count; ++k) {
    for (int i = wide::words - 1; i > 0; --i) {
      value.words[i] = (value.words[i] << 8) | (value.words[i - 1] >> 24);
    }
    value.words[0] = (value.words[0] << 8) | bytes[k];
  }
  for (int position = width(); position < wide::words * 32; ++position) {
    if (!wide::bit(value.words, position)) continue;
    value.flags |= status_overflow;
    break;
  }
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::NegateAssign(SsValue& value) const {
  wide::negate(value.words);
  return status(normalize_flagged(value));
}

std::uint8_t SsIntegralBase::ComplementAssign(SsValue& value) const {
  for (int i = 0; i < 4; ++i) value.words[i] = ~value.words[i];
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::AbsAssign(SsValue& value) const {
  if (!is_signed() || !IsNegative(value)) return 0;
  SsValue copy(value);
  std::uint8_t lost = NegateAssign(copy);
  value = copy;
  return lost;
}

std::uint8_t SsIntegralBase::FloorAssign(SsValue&) const { return 0; }
std::uint8_t SsIntegralBase::RoofAssign(SsValue&) const { return 0; }

std::uint8_t SsIntegralBase::SignExtendAssign(SsValue& value, unsigned bit_count) const {
  // A count of 0 has no sign bit to extend from.
  if (bit_count == 0 || bit_count > 128) {
    const_folding_error(kind_operand, "integral SignExtend funny bit");
    return 0;
  }
  extend_at(value, bit_count, true);
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::AddAssign(SsValue& value, const SsValue& b) const {
  if (!same_kind(b, "integral add")) return 0;
  wide::add(value.words, b.words);
  return status(normalize_flagged(value));
}

std::uint8_t SsIntegralBase::SubAssign(SsValue& value, const SsValue& b) const {
  if (!same_kind(b, "integral sub")) return 0;
  wide::subtract(value.words, b.words);
  return status(normalize_flagged(value));
}

std::uint8_t SsIntegralBase::MulAssign(SsValue& value, const SsValue& b) const {
  if (!same_kind(b, "integral mul")) return 0;
  wide::Image left, right;
  const bool signs_differ = magnitude_of(value, left) != magnitude_of(b, right);
  wide::multiply128(value.words, left, right);
  if (signs_differ) wide::negate(value.words);
  return status(normalize_flagged(value));
}

// Division works on magnitudes only, so no operand pair can trap: the most
// negative value divided by -1 wraps back to itself without a status bit.
std::uint8_t SsIntegralBase::DivAssign(SsValue& value, const SsValue& b) const {
  if (!same_kind(b, "integral div")) return 0;
  if (b.type->IsZero(b)) {
    value.flags |= status_division_by_zero;
    return 0;
  }
  wide::Image left, right, quotient, remainder;
  const bool signs_differ = magnitude_of(value, left) != magnitude_of(b, right);
  wide::divide128(quotient, remainder, left, right);
  if (signs_differ) wide::negate(quotient);
  wide::copy(value.words, quotient);
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::RemAssign(SsValue& value, const SsValue& b) const {
  if (!same_kind(b, "integral rem")) return 0;
  if (b.type->IsZero(b)) {
    value.flags |= status_division_by_zero;
    return 0;
  }
  wide::Image left, right, quotient, remainder;
  const bool dividend_negative = magnitude_of(value, left);
  magnitude_of(b, right);
  wide::divide128(quotient, remainder, left, right);
  if (dividend_negative) wide::negate(remainder);
  wide::copy(value.words, remainder);
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::ShlAssign(SsValue& value, const SsValue& b) const {
  if (!b.type || !b.type->is_integral_base()) {
    const_folding_error(kind_operand, "integral shl");
    return 0;
  }
  wide::shift_left(value.words, b.words[0]);
  return status(normalize_flagged(value));
}

std::uint8_t SsIntegralBase::ShrAssign(SsValue& value, const SsValue& b) const {
  if (!b.type || !b.type->is_integral_base()) {
    const_folding_error(kind_operand, "integral shr");
    return 0;
  }
  // The image is normalized, so the sign bit of the type already fills
  // every bit above it.
  wide::shift_right(value.words, b.words[0], is_signed());
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::AndAssign(SsValue& value, const SsValue& b) const {
  if (!same_kind(b, "integral and")) return 0;
  for (int i = 0; i < 4; ++i) value.words[i] &= b.words[i];
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::OrAssign(SsValue& value, const SsValue& b) const {
  if (!same_kind(b, "integral or")) return 0;
  for (int i = 0; i < 4; ++i) value.words[i] |= b.words[i];
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::XorAssign(SsValue& value, const SsValue& b) const {
  if (!same_kind(b, "integral xor")) return 0;
  for (int i = 0; i < 4; ++i) value.words[i] ^= b.words[i];
  return status(normalize(value));
}

std::uint8_t SsIntegralBase::CastAssign(SsValue&, const SsValue&) const {
  const_folding_error(kind_function, "CastAssign MUST be implemented for each new SsType");
  return 0;
}

std::uint8_t SsIntegralBase::CastTo(SsValue&, const SsValue&) const {
  const_folding_error(kind_function, "CastTo MUST be implemented for each new SsType");
  return 0;
}

void SsIntegralBase::ToValue(const SsValue& value, std::uint32_t& out, unsigned index) const {
  if (index >= 4) {
    const_folding_error(kind_operation, "integral ToValue");
    return;
  }
  out = value.words[index];
}

void SsIntegralBase::ToBytes(const SsValue& value, std::uint8_t* bytes) const {
  const int count = (width() - 1) / 8 + 1;
  for (int k = 0; k < count; ++k) {
    const int low_bit = 8 * (count - 1 - k);
    bytes[k] = static_cast<std::uint8_t>(value.words[low_bit / 32] >> (low_bit % 32));
  }
}

bool SsIntegralBase::IsZero(const SsValue& value) const { return wide::is_zero128(value.words); }

bool SsIntegralBase::IsNegative(const SsValue& value) const {
  return is_signed() && wide::bit(value.words, width() - 1);
}

bool SsIntegralBase::Equal(const SsValue& a, const SsValue& b) const {
  for (int i = 0; i < 4; ++i) {
    if (a.words[i] != b.words[i]) return false;
  }
  return true;
}

bool SsIntegralBase::Less(const SsValue& a, const SsValue& b) const {
  wide::Image difference;
  wide::copy(difference, a.words);
  wide::subtract(difference, b.words);
  return difference[4] != 0;
}

void SsIntegralBase::SetMin(SsValue& value) const {
  FromInt32(value, 0);
  if (!is_signed()) return;
  const int top = width() - 1;
  value.words[top / 32] |= 1u << (top % 32);
  normalize(value);
}

void SsIntegralBase::SetMax(SsValue& value) const {
  for (int i = 0; i < 4; ++i) value.words[i] = 0xFFFFFFFFu;
  value.words[4] = 0;
  extend_at(value, is_signed() ? width() - 1 : width(), false);
}

std::uint8_t SsIntegralBase::Increment(SsValue& value) const {
  SsValue one(this);
  FromInt32(one, 1);
  wide::add(value.words, one.words);
  return status(normalize_flagged(value));
}

std::uint8_t SsIntegralBase::Decrement(SsValue& value) const {
  SsValue one(this);
  FromInt32(one, 1);
  wide::subtract(value.words, one.words);
  return status(normalize_flagged(value));
}

std::uint8_t SsIntegralType::CastAssign(SsValue& destination, const SsValue& source) const {
  const SsAbstractType* from = source.type;
  if (!destination.type || !destination.type->is_integral() || !from) {
    const_folding_error(kind_internal, "integral cast");
    return 0;
  }
  if (from->is_integral()) return status(convert_bits(destination, source));
  return from->CastTo(destination, source);
}

std::uint8_t SsIntegralType::CastTo(SsValue&, const SsValue&) const {
  const_folding_error(kind_internal, "integral castTo");
  return 0;
}

}  // namespace debugger
