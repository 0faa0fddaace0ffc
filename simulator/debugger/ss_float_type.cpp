// Floating-point values: every result is computed on the wide image and
// rounded to the IEEE 754 format of its type object. The host's floating
// point is never used.
#include "simulator/debugger/const_folding.h"
#include "simulator/debugger/float_image.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/wide_integer.h"

namespace debugger {

namespace {

bool is_float_of_width(const SsValue& b, int width) {
  return b.type && b.type->is_floating() && b.type->width() == width;
}

std::uint64_t field_mask(int bits) { return bits >= 64 ? ~0ull : (1ull << bits) - 1; }

}  // namespace

std::uint8_t SsFloatType::FromInt64(SsValue& value, std::uint32_t low, std::uint32_t high) const {
  fp::Image x;
  fp::from_integer(x, static_cast<std::int64_t>((std::uint64_t{high} << 32) | low));
  fp::round_to_type(x, value.flags, fp::format_of(*this));
  fp::store(value, x);
  return 0;
}

std::uint8_t SsFloatType::FromInt32(SsValue& value, std::int32_t number) const {
  const std::int64_t wide_number = number;
  const std::uint64_t bits = static_cast<std::uint64_t>(wide_number);
  return FromInt64(value, static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32));
}

std::uint8_t SsFloatType::FromUInt32(SsValue& value, std::uint32_t number) const {
  return FromInt64(value, number, 0);
}

std::uint8_t SsFloatType::FromBytes(SsValue& value, const std::uint8_t* bytes) const {
  const fp::Format format = fp::format_of(*this);
  const int count = (width() - 1) / 8 + 1;
  std::uint64_t bits = 0;
  for (int k = 0; k < count; ++k) bits = (bits << 8) | bytes[k];
  const int fraction_bits = format.precision - 1;
  const int exponent_field_bits = exponent_bits();
  const std::uint64_t fraction = bits & field_mask(fraction_bits);
  const std::uint64_t field = (bits >> fraction_bits) & field_mask(exponent_field_bits);
  const std::uint8_t sign = static_cast<std::uint8_t>((bits >> (width() - 1)) & 1);
  fp::Image x;
  fp::make_zero(x, sign);
  if (field == field_mask(exponent_field_bits)) {
    if (fraction == 0) {
      fp::make_infinity(x, sign);
    } else {
      fp::make_nan(x);
    }
    fp::store(value, x);
    return 0;
  }
  // The fraction goes right below the units bit; a normal number adds the
  // implicit units bit.
  x.m[0] = static_cast<std::uint32_t>(fraction);
  x.m[1] = static_cast<std::uint32_t>(fraction >> 32);
  fp::shift_left(x.m, fp::units_bit - fraction_bits);
  if (field != 0) {
    x.m[fp::units_bit / 32] |= 1u << (fp::units_bit % 32);
    x.e = static_cast<std::int32_t>(field) - format.max_exponent + fp::bias;
  }
  fp::round_to_type(x, value.flags, format);
  fp::store(value, x);
  return 0;
}

std::uint8_t SsFloatType::NegateAssign(SsValue& value) const {
  fp::Image x = fp::load(value);
  if (fp::is_nan(x)) return 0;
  x.sign ^= 1;
  fp::round_to_type(x, value.flags, fp::format_of(*this));
  fp::store(value, x);
  return 0;
}

std::uint8_t SsFloatType::AbsAssign(SsValue& value) const {
  fp::Image x = fp::load(value);
  if (fp::is_nan(x)) return 0;
  x.sign = 0;
  fp::round_to_type(x, value.flags, fp::format_of(*this));
  fp::store(value, x);
  return 0;
}

namespace {

// Floor without the final rounding to the type.
void floor_image(fp::Image& x, std::uint32_t& flags, const fp::Format& format) {
  if (x.e == fp::special || fp::is_zero(x)) return;
  if (x.e < fp::bias) {
    if (x.sign == 0) {
      fp::make_zero(x, 0);
    } else {
      fp::make_one(x);
      x.sign = 1;
    }
    return;
  }
  const std::int64_t integer_bits = std::int64_t{x.e} - fp::bias + 1;
  if (integer_bits > fp::units_bit) return;
  const int first_cleared = fp::units_bit + 1 - static_cast<int>(integer_bits);
  bool fraction_lost = false;
  for (int i = 0; i < first_cleared; ++i) {
    const std::uint32_t mask = 1u << (i % 32);
    if (x.m[i / 32] & mask) fraction_lost = true;
    x.m[i / 32] &= ~mask;
  }
  if (x.sign && fraction_lost) {
    fp::Image minus_one;
    fp::make_one(minus_one);
    minus_one.sign = 1;
    fp::add_core(x, minus_one, flags, format);
  }
}

}  // namespace

std::uint8_t SsFloatType::FloorAssign(SsValue& value) const {
  const fp::Format format = fp::format_of(*this);
  fp::Image x = fp::load(value);
  floor_image(x, value.flags, format);
  fp::round_to_type(x, value.flags, format);
  fp::store(value, x);
  return 0;
}

std::uint8_t SsFloatType::RoofAssign(SsValue& value) const {
  const fp::Format format = fp::format_of(*this);
  fp::Image x = fp::load(value);
  if (x.e == fp::special) return 0;
  x.sign ^= 1;
  floor_image(x, value.flags, format);
  x.sign ^= 1;
  fp::round_to_type(x, value.flags, format);
  fp::store(value, x);
  return 0;
}

std::uint8_t SsFloatType::add_or_subtract(SsValue& value, const SsValue& b, bool subtract) const {
  if (!is_float_of_width(b, width())) {
    const_folding_error(kind_operand, "float addassign");
    return 0;
  }
  fp::Image x = fp::load(value);
  fp::Image y = fp::load(b);
  if (fp::is_nan(x)) {
    value.flags |= status_illegal;
    return 0;
  }
  if (fp::is_nan(y)) {
    fp::store(value, y);
    value.flags |= b.flags | status_illegal;
    return 0;
  }
  if (subtract) y.sign ^= 1;
  fp::add_core(x, y, value.flags, fp::format_of(*this));
  fp::store(value, x);
  return 0;
}

std::uint8_t SsFloatType::AddAssign(SsValue& value, const SsValue& b) const {
  return add_or_subtract(value, b, false);
}

std::uint8_t SsFloatType::SubAssign(SsValue& value, const SsValue& b) const {
  return add_or_subtract(value, b, true);
}

std::uint8_t SsFloatType::MulAssign(SsValue& value, const SsValue& b) const {
  if (!is_float_of_width(b, width())) {
    const_folding_error(kind_operand, "float addassign");
    return 0;
  }
  fp::Image x = fp::load(value);
  const fp::Image y = fp::load(b);
  if (fp::is_nan(x)) {
    value.flags |= status_illegal;
    return 0;
  }
  if (fp::is_nan(y)) {
    fp::store(value, y);
    value.flags |= b.flags | status_illegal;
    return 0;
  }
  fp::multiply_core(x, y, value.flags, fp::format_of(*this), false);
  fp::store(value, x);
  return 0;
}

std::uint8_t SsFloatType::DivAssign(SsValue& value, const SsValue& b) const {
  if (!is_float_of_width(b, width())) {
    const_folding_error(kind_operand, "float addassign");
    return 0;
  }
  fp::Image x = fp::load(value);
  const fp::Image y = fp::load(b);
  if (fp::is_nan(x)) {
    value.flags |= status_illegal;
    return 0;
  }
  if (fp::is_nan(y)) {
    fp::store(value, y);
    value.flags |= b.flags | status_illegal;
    return 0;
  }
  fp::divide_core(x, y, value.flags, fp::format_of(*this), false);
  fp::store(value, x);
  return 0;
}

std::uint8_t SsFloatType::CastAssign(SsValue& destination, const SsValue& source) const {
  const SsAbstractType* to = destination.type;
  const SsAbstractType* from = source.type;
  if (!to || !to->is_floating() || !from) {
    const_folding_error(kind_internal, "float castassign");
    return 0;
  }
  const SsFloatType& target = static_cast<const SsFloatType&>(*to);
  if (from->is_floating()) {
    fp::Image x = fp::load(source);
    if (x.e != fp::special && !fp::is_zero(x)) {
      if (x.e == 0) {
        // A subnormal of the source format: give it its exponent first.
        const fp::Format source_format = fp::format_of(static_cast<const SsFloatType&>(*from));
        fp::internal_round(x, fp::bias + 1 - source_format.max_exponent, destination.flags, false);
      } else {
        fp::internal_round(x, x.e, destination.flags, false);
      }
    }
    fp::round_to_type(x, destination.flags, fp::format_of(target));
    fp::store(destination, x);
    return 0;
  }
  if (from->is_integral()) {
    const std::uint32_t low = source.words[0];
    std::uint32_t high = source.words[1];
    if (from->width() <= 32) {
      high = from->is_signed() && (low >> 31) ? 0xFFFFFFFFu : 0;
    }
    return target.FromInt64(destination, low, high);
  }
  return from->CastTo(destination, source);
}

// Truncation toward zero into an integer type; a value the destination
// cannot hold becomes 0 with the illegal-operation status.
std::uint8_t SsFloatType::CastTo(SsValue& destination, const SsValue& source) const {
  if (!source.type || !source.type->is_floating()) {
    const_folding_error(kind_internal, "float castto oper2");
    return 0;
  }
  const SsAbstractType* to = destination.type;
  if (!to || !to->is_integral()) {
    const_folding_error(kind_internal, "float castto oper1");
    return 0;
  }
  to->FromInt32(destination, 0);
  const fp::Image x = fp::load(source);
  if (x.e == fp::special) {
    destination.flags |= status_illegal;
    return 0;
  }
  if (fp::is_zero(x) || x.e < fp::bias) return 0;
  const std::int64_t integer_bits = std::int64_t{x.e} - fp::bias + 1;
  if (integer_bits > to->width() || (x.sign && !to->is_signed())) {
    destination.flags |= status_illegal;
    return 0;
  }
  wide::Image integer;
  wide::copy(integer, x.m);
  wide::shift_right(integer, static_cast<std::uint32_t>(fp::units_bit + 1 - integer_bits), false);
  wide::copy(destination.words, integer);
  if (x.sign) wide::negate(destination.words);
  if (to->is_signed() && normalize(destination)) {
    to->FromInt32(destination, 0);
    destination.flags |= status_illegal;
    return 0;
  }
  normalize(destination);
  return 0;
}

void SsFloatType::ToValue(const SsValue& value, std::uint32_t& out, unsigned index) const {
  if (index > static_cast<unsigned>((width() - 1) / 32)) {
    const_folding_error(kind_operation, "float ToValue");
    return;
  }
  const fp::Format format = fp::format_of(*this);
  const fp::Image x = fp::load(value);
  const int fraction_bits = format.precision - 1;
  const std::uint64_t all_ones_field = field_mask(exponent_bits());
  const std::uint64_t sign_bit = std::uint64_t{x.sign} << (width() - 1);
  std::uint64_t image;
  if (fp::is_nan(x)) {
    image = field_mask(width() - 1);
  } else if (fp::is_infinite(x)) {
    image = sign_bit | (all_ones_field << fraction_bits);
  } else if (fp::is_zero(x)) {
    image = sign_bit;
  } else {
    wide::Image fraction;
    wide::copy(fraction, x.m);
    wide::shift_right(fraction, static_cast<std::uint32_t>(fp::units_bit - fraction_bits), false);
    const std::uint64_t fraction_field =
        ((std::uint64_t{fraction[1]} << 32) | fraction[0]) & field_mask(fraction_bits);
    const std::uint64_t field =
        x.e == 0 ? 0 : static_cast<std::uint64_t>(std::int64_t{x.e} - fp::bias + format.max_exponent);
    image = sign_bit | (field << fraction_bits) | fraction_field;
  }
  out = static_cast<std::uint32_t>(image >> (32 * index));
}

void SsFloatType::ToBytes(const SsValue& value, std::uint8_t* bytes) const {
  const int count = (width() - 1) / 8 + 1;
  std::uint64_t image = 0;
  for (unsigned index = 0; index <= static_cast<unsigned>((width() - 1) / 32); ++index) {
    std::uint32_t word = 0;
    ToValue(value, word, index);
    image |= std::uint64_t{word} << (32 * index);
  }
  for (int k = 0; k < count; ++k) bytes[k] = static_cast<std::uint8_t>(image >> (8 * (count - 1 - k)));
}

bool SsFloatType::IsZero(const SsValue& value) const { return fp::is_zero(fp::load(value)); }
bool SsFloatType::IsNegative(const SsValue& value) const { return fp::load(value).sign != 0; }
bool SsFloatType::IsNaN(const SsValue& value) const { return fp::is_nan(fp::load(value)); }

bool SsFloatType::IsPlusInfinity(const SsValue& value) const {
  const fp::Image x = fp::load(value);
  return fp::is_infinite(x) && x.sign == 0;
}

bool SsFloatType::IsMinusInfinity(const SsValue& value) const {
  const fp::Image x = fp::load(value);
  return fp::is_infinite(x) && x.sign != 0;
}

bool SsFloatType::IsNormal(const SsValue& value) const {
  const fp::Image x = fp::load(value);
  return x.e > 0 && x.e < fp::special;
}

// Comparisons follow C and IEEE 754: a NaN is unordered, so only != holds.
bool SsFloatType::Equal(const SsValue& a, const SsValue& b) const {
  const fp::Image x = fp::load(a);
  const fp::Image y = fp::load(b);
  if (fp::is_nan(x) || fp::is_nan(y)) return false;
  if (fp::is_zero(x) && fp::is_zero(y)) return true;
  if (x.sign != y.sign || x.e != y.e) return false;
  for (int i = 0; i < 5; ++i) {
    if (x.m[i] != y.m[i]) return false;
  }
  return true;
}

bool SsFloatType::NotEqual(const SsValue& a, const SsValue& b) const { return !Equal(a, b); }

bool SsFloatType::Less(const SsValue& a, const SsValue& b) const {
  const fp::Image x = fp::load(a);
  const fp::Image y = fp::load(b);
  if (fp::is_nan(x) || fp::is_nan(y)) return false;
  return fp::less(x, y);
}

bool SsFloatType::Greater(const SsValue& a, const SsValue& b) const { return Less(b, a); }

bool SsFloatType::LessEqual(const SsValue& a, const SsValue& b) const {
  if (IsNaN(a) || IsNaN(b)) return false;
  return !Greater(a, b);
}

bool SsFloatType::GreaterEqual(const SsValue& a, const SsValue& b) const {
  if (IsNaN(a) || IsNaN(b)) return false;
  return !Less(a, b);
}

void SsFloatType::SetMin(SsValue& value) const {
  fp::Image x;
  fp::make_infinity(x, 1);
  fp::store(value, x);
}

void SsFloatType::SetMax(SsValue& value) const {
  fp::Image x;
  fp::make_infinity(x, 0);
  fp::store(value, x);
}

// One unit in the last place of the value's binade (of the smallest normal
// binade for zeros and subnormals).
std::uint8_t SsFloatType::step(SsValue& value, bool down) const {
  const fp::Image x = fp::load(value);
  if (x.e == fp::special) return 0;
  SsValue unit(this);
  fp::Image u;
  fp::make_zero(u, 0);
  const int index = fp::units_bit - (precision() - 1);
  u.m[index / 32] = 1u << (index % 32);
  u.e = IsNormal(value) ? x.e : 0;
  fp::store(unit, u);
  return down ? SubAssign(value, unit) : AddAssign(value, unit);
}

std::uint8_t SsFloatType::Increment(SsValue& value) const { return step(value, false); }
std::uint8_t SsFloatType::Decrement(SsValue& value) const { return step(value, true); }

}  // namespace debugger
