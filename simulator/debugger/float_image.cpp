/*
 * Does floating-point arithmetic in software on 160-bit mantissas held in five 32-bit words. A
 * value is loaded from an SsValue into an Image, passed through the add, multiply or divide core
 * and stored back. A core settles infinities and zeros first, then computes a mantissa and a
 * sticky flag for nonzero bits that fell off below it. internal_round normalizes that to 128 bits,
 * and round_to_type narrows it to the format unless the internal result was asked for. Status bits
 * are ORed into the caller's flags, so they accumulate over several steps.
 */
#include "simulator/debugger/float_image.h"

#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/wide_integer.h"

namespace debugger {

namespace fp {

namespace {

constexpr int mantissa_bits = 160;
constexpr int carry_bit = 144;       // lowest bit of the carry unit
constexpr int rounding_room = 16;    // bits below the 128 internal bits

bool raw_bit(const std::uint32_t* m, int index) {
  // Indexes outside the mantissa read as 0, so rounding may ask for the bit below a format's last
  // one, and position_bit for positions past 143.
  if (index < 0 || index >= mantissa_bits) return false;
  return (m[index / 32] >> (index % 32)) & 1;
}

void set_raw_bit(std::uint32_t* m, int index) { m[index / 32] |= 1u << (index % 32); }

// Whether any bit of [low, high) is 1.
bool any_bits(const std::uint32_t* m, int low, int high) {
  for (int i = low; i < high; ++i) {
    if (raw_bit(m, i)) return true;
  }
  return false;
}

// Clears every bit below index.
void clear_below(std::uint32_t* m, int index) {
  // With index 91, the last bit of a 53-bit format, words 0 and 1 become zero and word 2 loses its
  // low 27 bits.
  for (int i = 0; i < 5; ++i) {
    const int low = i * 32;
    if (index >= low + 32) {
      m[i] = 0;
    } else if (index > low) {
      m[i] &= ~((1u << (index - low)) - 1);
    }
  }
}

bool carry_unit_set(const std::uint32_t* m) {
  return (m[carry_bit / 32] >> (carry_bit % 32)) != 0;
}

int compare_mantissas(const std::uint32_t* a, const std::uint32_t* b) {
  // Goes from the most significant word down, so the first difference decides.
  for (int i = 4; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void add_unit_at(std::uint32_t* m, int index) {
  wide::Image unit = {};
  set_raw_bit(unit, index);
  wide::add(m, unit);
}

std::int64_t effective_exponent(const Image& x, const Format& format) {
  // Code 0 is read as the smallest normal exponent, bias - 1022 for an Emax of 1023. Zeros would
  // get the same answer, so the cores deal with them beforehand.
  return x.e == 0 ? bias + 1 - format.max_exponent : x.e;
}

// Subnormal operands of a division are normalized first.
void normalize_operand(Image& x, std::int64_t& e) {
  // Needs a nonzero mantissa, or the loop would not end; divide_core has returned for zeros by
  // then.
  while (!raw_bit(x.m, units_bit)) {
    shift_left(x.m, 1);
    --e;
  }
}

}  // namespace

Format format_of(const SsFloatType& type) {
  return {type.precision(), type.max_exponent(), type.has_subnormals(), type.width()};
}

Image load(const SsValue& value) {
  Image x;
  for (int i = 0; i < 5; ++i) x.m[i] = value.words[i];
  x.e = static_cast<std::int32_t>(value.words[5]);
  // Bit 0 of word 6 is the sign. store writes that word whole, so its other bits do not survive a
  // load and store.
  x.sign = static_cast<std::uint8_t>(value.words[6] & 1);
  return x;
}

void store(SsValue& value, const Image& x) {
  for (int i = 0; i < 5; ++i) value.words[i] = x.m[i];
  value.words[5] = static_cast<std::uint32_t>(x.e);
  value.words[6] = x.sign;
}

bool mantissa_zero(const Image& x) { return (x.m[0] | x.m[1] | x.m[2] | x.m[3] | x.m[4]) == 0; }
bool is_nan(const Image& x) { return x.e == special && !mantissa_zero(x); }
bool is_infinite(const Image& x) { return x.e == special && mantissa_zero(x); }
bool is_zero(const Image& x) { return x.e == 0 && mantissa_zero(x); }

void make_zero(Image& x, std::uint8_t sign) {
  wide::clear(x.m);
  x.e = 0;
  x.sign = sign;
}

void make_infinity(Image& x, std::uint8_t sign) {
  wide::clear(x.m);
  x.e = special;
  x.sign = sign;
}

void make_nan(Image& x) {
  // Sets bits 0 to 143 and empties the carry unit. The sign is left as it was.
  for (int i = 0; i < 4; ++i) x.m[i] = 0xFFFFFFFFu;
  x.m[4] = 0xFFFF;
  x.e = special;
}

void make_one(Image& x) {
  make_zero(x, 0);
  set_raw_bit(x.m, units_bit);
  x.e = bias;
}

bool position_bit(const Image& x, int position) { return raw_bit(x.m, units_bit - position); }

bool shift_right(std::uint32_t* m, int count) {
  if (count <= 0) return false;
  // The lost bits have to be examined before the shift discards them. From 160 places on nothing
  // survives, so the whole mantissa is tested.
  const bool lost = count >= mantissa_bits ? !wide::is_zero128(m) || m[4] != 0
                                           : any_bits(m, 0, count);
  wide::shift_right(m, static_cast<std::uint32_t>(count), false);
  return lost;
}

void shift_left(std::uint32_t* m, int count) {
  if (count <= 0) return;
  if (count >= mantissa_bits) {
    wide::clear(m);
    return;
  }
  const int word_shift = count / 32;
  const int bit_shift = count % 32;
  // Runs from the top word down so that source words are read before they are overwritten. A bit
  // shift of 0 is handled apart because shifting a 32-bit word by 32 is undefined.
  for (int i = 4; i >= 0; --i) {
    const int from = i - word_shift;
    const std::uint32_t high = from >= 0 ? m[from] : 0;
    const std::uint32_t low = from >= 1 ? m[from - 1] : 0;
    m[i] = bit_shift == 0 ? high : (high << bit_shift) | (low >> (32 - bit_shift));
  }
}

void internal_round(Image& x, std::int64_t e, std::uint32_t& flags, bool sticky) {
  if (sticky) flags |= status_inexact;
  // An empty mantissa has no leading bit, and the normalizing loop further down would not end on
  // it.
  if (mantissa_zero(x)) {
    if (e != 0) flags |= status_underflow | status_inexact;
    make_zero(x, x.sign);
    return;
  }
  // A sum such as 1.5 + 1.5 reaches bit 144; one shift turns the 3 into 1.5 with the exponent one
  // higher.
  while (carry_unit_set(x.m)) {
    if (shift_right(x.m, 1)) sticky = true;
    ++e;
  }
  while (!raw_bit(x.m, units_bit)) {
    shift_left(x.m, 1);
    --e;
  }
  // Codes below 0 cannot be represented, so the mantissa moves right until the exponent is 0.
  // Beyond 144 places no bit would remain, and the result is zero at once.
  if (e < 0) {
    if (e < -144) {
      flags |= status_underflow | status_inexact;
      make_zero(x, x.sign);
      return;
    }
    if (shift_right(x.m, static_cast<int>(-e))) {
      sticky = true;
      flags |= status_inexact;
    }
    e = 0;
  }
  if (e > special - 1) {
    flags |= status_overflow | status_inexact;
    make_infinity(x, x.sign);
    return;
  }
  // Nearest-even at the last of the 128 internal bits.
  const bool room_used = any_bits(x.m, 0, rounding_room);
  if (room_used) flags |= status_inexact;
  // Room bits 0x8000 without sticky are an exact tie, which rounds up only if bit 16 is 1. With
  // 0x8001, or 0x8000 and sticky, the value is past the middle and rounds up regardless.
  const bool round_bit = raw_bit(x.m, rounding_room - 1);
  const bool rest = any_bits(x.m, 0, rounding_room - 1) || sticky;
  const bool last = raw_bit(x.m, rounding_room);
  clear_below(x.m, rounding_room);
  if (round_bit && (last || rest)) {
    add_unit_at(x.m, rounding_room);
    // A mantissa of all ones has become exactly 2.0, so this shift drops no 1 bit.
    if (carry_unit_set(x.m)) {
      shift_right(x.m, 1);
      ++e;
    }
  }
  if (e >= special) {
    flags |= status_overflow | status_inexact;
    make_infinity(x, x.sign);
    return;
  }
  x.e = static_cast<std::int32_t>(e);
}

void round_to_type(Image& x, std::uint32_t& flags, const Format& format) {
  if (x.e == special) return;
  if (mantissa_zero(x)) {
    if (x.e != 0) flags |= status_underflow | status_inexact;
    make_zero(x, x.sign);
    return;
  }
  const int p = format.precision;
  const std::int32_t smallest_normal = bias + 1 - format.max_exponent;
  bool sticky = false;
  if (x.e != 0 && x.e < smallest_normal) {
    // Scale to the subnormal form 0.m * 2^(1 - Emax).
    const std::int64_t d = std::int64_t{smallest_normal} - x.e;
    // At d == p the leading bit lands just below the last kept bit and acts as the round bit, so
    // the value can still round up to the smallest subnormal. One place further it is less than
    // half of that and becomes zero.
    if (!format.subnormals || d > p) {
      flags |= status_underflow | status_inexact;
      make_zero(x, x.sign);
      return;
    }
    sticky = shift_right(x.m, static_cast<int>(d));
    if (sticky) flags |= status_inexact;
    // From here code 0 marks the subnormal form, with the scaling carried by the mantissa.
    x.e = 0;
  }
  if (x.e > bias + format.max_exponent) {
    flags |= status_overflow | status_inexact;
    make_infinity(x, x.sign);
    return;
  }
  // A precision of 24 keeps bits 143 down to 120, which makes bit 119 the round bit.
  const int last_index = units_bit - (p - 1);
  const bool last = raw_bit(x.m, last_index);
  const bool round_bit = raw_bit(x.m, last_index - 1);
  const bool rest = any_bits(x.m, 0, last_index - 1) || sticky;
  if (rest) flags |= status_inexact;
  if (round_bit && (last || rest)) add_unit_at(x.m, last_index);
  if (carry_unit_set(x.m)) {
    shift_right(x.m, 1);
    ++x.e;
    if (any_bits(x.m, units_bit - 128, last_index)) flags |= status_inexact;
  } else if (x.e == 0 && raw_bit(x.m, units_bit)) {
    x.e = smallest_normal;  // a subnormal rounded up to the smallest normal
  }
  clear_below(x.m, last_index);
  // Tested again because rounding up can carry: with 24 bits and an Emax of 127, a mantissa of 25
  // ones at exponent 127 becomes 2^128.
  if (x.e > bias + format.max_exponent) {
    flags |= status_overflow;
    make_infinity(x, x.sign);
  }
}

void from_integer(Image& x, std::int64_t number) {
  make_zero(x, 0);
  if (number == 0) return;
  std::uint64_t magnitude = static_cast<std::uint64_t>(number);
  if (number < 0) {
    // Negated as an unsigned number, so the most negative input gives 2^63 without signed
    // overflow.
    magnitude = ~magnitude + 1;
    x.sign = 1;
  }
  // The 64 bits fill the top four units: bit 63 of the number is the top
  // bit of the carry unit and bit 0 lies 47 positions below the units bit.
  x.m[3] = static_cast<std::uint32_t>(magnitude);
  x.m[4] = static_cast<std::uint32_t>(magnitude >> 32);
  // This is bias + 47, matching the place of bit 0. For 5 the leading bit starts at 98; 45 shifts
  // left bring it to 143 and e ends at bias + 2.
  std::int64_t e = 0x4000002e;
  // At most 16 shifts right are needed and they lose nothing, since the three low words start
  // empty.
  while (carry_unit_set(x.m)) {
    shift_right(x.m, 1);
    ++e;
  }
  while (!raw_bit(x.m, units_bit)) {
    shift_left(x.m, 1);
    --e;
  }
  x.e = static_cast<std::int32_t>(e);
}

// Aligns the operand with the smaller exponent to the other one, then adds or subtracts the
// mantissas by sign. b is taken by value because the alignment may shift its mantissa.
void add_core(Image& a, Image b, std::uint32_t& flags, const Format& format) {
  if (is_infinite(a) && is_infinite(b)) {
    if (a.sign != b.sign) {
      make_nan(a);
      flags |= status_illegal;
    }
    return;
  }
  if (is_infinite(a)) return;
  if (is_infinite(b)) {
    a = b;
    return;
  }
  if (is_zero(b)) return;  // so -0 + +0 stays -0
  if (is_zero(a)) {
    a = b;
    return;
  }
  std::int64_t ea = effective_exponent(a, format);
  std::int64_t eb = effective_exponent(b, format);
  Image* larger = &a;
  Image* smaller = &b;
  if (ea < eb) {
    larger = &b;
    smaller = &a;
  }
  const std::int64_t e = ea < eb ? eb : ea;
  const std::int64_t distance = ea < eb ? eb - ea : ea - eb;
  // The cap keeps the distance within an int; 1000 places already empty a 160-bit mantissa, so the
  // outcome is the same.
  const bool sticky = shift_right(smaller->m, distance > 1000 ? 1000 : static_cast<int>(distance));
  Image result = *larger;
  if (a.sign == b.sign) {
    wide::add(result.m, smaller->m);
  } else {
    const int order = compare_mantissas(larger->m, smaller->m);
    // Exact cancellation gives +0 whichever operand was negative.
    if (order == 0 && !sticky) {
      make_zero(a, 0);
      return;
    }
    if (order >= 0) {
      wide::subtract(result.m, smaller->m);
      // The bits shifted out belong to the subtrahend: the exact result lies
      // just below this one, which the sticky then stands for.
      if (sticky) {
        wide::Image unit = {1, 0, 0, 0, 0};
        wide::subtract(result.m, unit);
      }
    } else {
      // With equal exponents `larger` is a by default and may hold the smaller mantissa.
      // Exchanging the roles keeps the difference positive and gives it the sign of the operand
      // that outweighs the other.
      result = *smaller;
      wide::subtract(result.m, larger->m);
    }
  }
  internal_round(result, e, flags, sticky);
  round_to_type(result, flags, format);
  a = result;
}

void multiply_core(Image& a, const Image& b, std::uint32_t& flags, const Format& format,
                   bool internal_only) {
  const std::uint8_t sign = a.sign ^ b.sign;
  if ((is_infinite(a) && is_zero(b)) || (is_zero(a) && is_infinite(b))) {
    make_nan(a);
    flags |= status_illegal;
    return;
  }
  if (is_infinite(a) || is_infinite(b)) {
    make_infinity(a, sign);
    return;
  }
  if (is_zero(a) || is_zero(b)) {
    make_zero(a, sign);
    return;
  }
  // The exact product of the two mantissas, 320 bits.
  std::uint32_t product[10] = {};
  for (int i = 0; i < 5; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 5; ++j) {
      // Cannot overflow: (2^32 - 1)^2 plus two terms of at most 2^32 - 1 is at most 2^64 - 1.
      std::uint64_t t = std::uint64_t{a.m[i]} * b.m[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    product[i + 5] = static_cast<std::uint32_t>(carry);
  }
  // Both mantissas carry 2^-143 per unit: keep the product from bit 143 up.
  bool sticky = false;
  for (int bit_index = 0; bit_index < units_bit; ++bit_index) {
    if ((product[bit_index / 32] >> (bit_index % 32)) & 1) {
      sticky = true;
      break;
    }
  }
  Image result;
  result.sign = sign;
  for (int i = 0; i < 5; ++i) {
    // Bit 143 is bit 15 of word 4, so a result word joins the top 17 bits of one product word with
    // the low 15 of the next. For 1.5 * 1.5 the kept 2.25 reaches the carry unit, and
    // internal_round shifts it back.
    const int from = i * 32 + units_bit;
    const std::uint32_t low = product[from / 32] >> (from % 32);
    const std::uint32_t high = from % 32 == 0 ? 0 : product[from / 32 + 1] << (32 - from % 32);
    result.m[i] = low | high;
  }
  // Both exponent codes include the bias, so one is taken off the sum. The 64-bit type holds
  // results outside the code range for internal_round to judge.
  const std::int64_t e = effective_exponent(a, format) + effective_exponent(b, format) - bias;
  internal_round(result, e, flags, sticky);
  if (!internal_only) round_to_type(result, flags, format);
  a = result;
}

void divide_core(Image& a, const Image& b, std::uint32_t& flags, const Format& format,
                 bool internal_only) {
  const std::uint8_t sign = a.sign ^ b.sign;
  // Has to come before the single infinity and zero cases, which would otherwise give these pairs
  // a result.
  if ((is_zero(a) && is_zero(b)) || (is_infinite(a) && is_infinite(b))) {
    make_nan(a);
    flags |= status_illegal;
    return;
  }
  if (is_infinite(a)) {
    make_infinity(a, sign);
    return;
  }
  if (is_infinite(b) || is_zero(a)) {
    make_zero(a, sign);
    return;
  }
  if (is_zero(b)) {
    make_infinity(a, sign);
    flags |= status_division_by_zero;
    return;
  }
  Image dividend = a;
  Image divisor = b;
  std::int64_t ea = effective_exponent(a, format);
  std::int64_t eb = effective_exponent(b, format);
  // Subnormal operands lack the units bit. Without it in both, the first remainder could reach
  // twice the divisor or more, and one subtraction per bit would not be enough.
  normalize_operand(dividend, ea);
  normalize_operand(divisor, eb);
  // Both in [1, 2): the quotient lies in (0.5, 2) and fills positions 0
  // to 143; the remainder is the sticky.
  wide::Image rest, quotient = {};
  wide::copy(rest, dividend.m);
  for (int bit_index = units_bit; bit_index >= 0; --bit_index) {
    // The remainder stays below twice the divisor, so one subtraction per bit is enough; its
    // doubling may use the carry unit. For 1 / 1.5, the 1 is too small and bit 143 stays 0, then
    // the doubled 2 sets bit 142 and leaves 0.5.
    if (compare_mantissas(rest, divisor.m) >= 0) {
      wide::subtract(rest, divisor.m);
      set_raw_bit(quotient, bit_index);
    }
    shift_left(rest, 1);
  }
  Image result;
  wide::copy(result.m, quotient);
  result.sign = sign;
  const bool sticky = !wide::is_zero128(rest) || rest[4] != 0;
  internal_round(result, ea - eb + bias, flags, sticky);
  if (!internal_only) round_to_type(result, flags, format);
  a = result;
}

bool less(const Image& a, const Image& b) {
  // Zeros are settled first because +0 and -0 are equal despite their signs; against a zero, the
  // other operand's sign decides.
  if (is_zero(a)) return !is_zero(b) && b.sign == 0;
  if (is_zero(b)) return a.sign != 0;
  if (a.sign != b.sign) return a.sign != 0;
  bool smaller_magnitude;
  if (a.e != b.e) {
    // Exponent codes order magnitudes directly, from 0 for subnormals up to `special` for
    // infinity.
    smaller_magnitude = a.e < b.e;
  } else {
    const int order = compare_mantissas(a.m, b.m);
    if (order == 0) return false;
    smaller_magnitude = order < 0;
  }
  // Among negative numbers the greater magnitude is the smaller number. Equal values have already
  // returned, so the inversion cannot make them compare as less.
  return a.sign ? !smaller_magnitude : smaller_magnitude;
}

}  // namespace fp

}  // namespace debugger
