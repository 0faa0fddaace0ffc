// The linker's number for addresses, sizes, offsets and expression values: a
// 64-bit sign-magnitude word W = magnitude * 2 + sign, kept as two 32-bit
// halves, low half first. The magnitude has 63 bits. Zero is always positive.
// Every overflow, division by zero or narrowing that does not fit is an
// internal error that ends the run; nothing wraps silently.
//
// Host arithmetic is done on unsigned words with explicit checks, so no
// operation is ever undefined on the host, whatever the operands.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace linker {

namespace checked_int64_detail {
// Out of line so that the hot paths stay small. Each ends the run.
[[noreturn]] void fail_add_overflow();
[[noreturn]] void fail_mul_overflow();
[[noreturn]] void fail_division_by_zero();
[[noreturn]] void fail_and_overflow();
[[noreturn]] void fail_or_overflow();
[[noreturn]] void fail_shift_overflow();
[[noreturn]] void fail_unsigned8();
[[noreturn]] void fail_unsigned32();
[[noreturn]] void fail_signed32();
}  // namespace checked_int64_detail

class CheckedInt64 {
 public:
  static constexpr std::uint64_t kMaxMagnitude = (std::uint64_t{1} << 63) - 1;

  // Positive zero.
  constexpr CheckedInt64() = default;

  // Bit 63 of v is dropped without a report.
  static constexpr CheckedInt64 FromUnsigned64(std::uint64_t v) { return FromWord(v << 1); }
  static constexpr CheckedInt64 FromUnsigned32(std::uint32_t v) {
    return FromUnsigned64(std::uint64_t{v});
  }
  // -2^63 has no 63-bit magnitude; like FromUnsigned64 it loses the top bit
  // and gives positive zero.
  static constexpr CheckedInt64 FromSigned64(std::int64_t v) {
    const bool negative = v < 0;
    const std::uint64_t magnitude =
        negative ? (~static_cast<std::uint64_t>(v) + 1) : static_cast<std::uint64_t>(v);
    return FromParts(magnitude & kMaxMagnitude, negative);
  }
  static constexpr CheckedInt64 FromSigned32(std::int32_t v) {
    return FromSigned64(std::int64_t{v});
  }
  static constexpr CheckedInt64 Copy(const CheckedInt64& v) { return v; }

  // The raw word as stored; a negative zero word is read as positive zero.
  static constexpr CheckedInt64 FromWord(std::uint64_t w) {
    CheckedInt64 r;
    r.SetWord((w >> 1) == 0 ? 0 : w);
    return r;
  }
  static constexpr CheckedInt64 FromParts(std::uint64_t magnitude, bool negative) {
    return FromWord((magnitude << 1) | (negative ? 1u : 0u));
  }

  constexpr std::uint64_t Word() const { return word_; }
  constexpr std::uint32_t LowHalf() const { return static_cast<std::uint32_t>(word_); }
  constexpr std::uint32_t HighHalf() const { return static_cast<std::uint32_t>(word_ >> 32); }
  constexpr std::uint64_t Magnitude() const { return Word() >> 1; }
  constexpr bool IsNegative() const { return (word_ & 1u) != 0; }
  constexpr bool IsZero() const { return Magnitude() == 0; }
  // The value in two's complement; every value fits.
  constexpr std::int64_t Signed() const {
    const std::uint64_t minus = std::uint64_t{0} - (word_ & 1u);  // all ones when negative
    return static_cast<std::int64_t>((Magnitude() ^ minus) - minus);
  }

  constexpr CheckedInt64 Negate() const {
    if (IsZero()) return *this;
    return FromWord(Word() ^ 1u);
  }

  // Arithmetic in place. Addition works on the words: with equal signs the
  // doubled magnitudes add, and a carry out of bit 63 is a sum beyond 63 bits;
  // with different signs the smaller doubled magnitude is taken from the
  // larger, and the larger one's sign is kept.
  CheckedInt64& operator+=(const CheckedInt64& b) {
    const std::uint64_t sa = word_ & 1u;
    const std::uint64_t sb = b.word_ & 1u;
    const std::uint64_t ma2 = word_ - sa;
    const std::uint64_t mb2 = b.word_ - sb;
    if (sa == sb) {
      std::uint64_t sum;
      if (__builtin_add_overflow(ma2, mb2, &sum)) checked_int64_detail::fail_add_overflow();
      word_ = sum | sa;  // a negative sum is never zero
      return *this;
    }
    const bool b_larger = ma2 < mb2;
    const std::uint64_t difference = b_larger ? mb2 - ma2 : ma2 - mb2;
    const std::uint64_t sign = b_larger ? sb : sa;
    word_ = difference == 0 ? 0 : difference | sign;
    return *this;
  }
  CheckedInt64& operator-=(const CheckedInt64& b) { return *this += b.Negate(); }
  CheckedInt64& operator*=(const CheckedInt64& b) {
    const std::uint64_t ma = Magnitude();
    const std::uint64_t mb = b.Magnitude();
    if (ma == 0 || mb == 0) {
      *this = CheckedInt64();
      return *this;
    }
    const unsigned __int128 product = static_cast<unsigned __int128>(ma) * mb;
    if (product > kMaxMagnitude) checked_int64_detail::fail_mul_overflow();
    *this = FromParts(static_cast<std::uint64_t>(product), IsNegative() != b.IsNegative());
    return *this;
  }
  // The quotient truncates toward zero.
  CheckedInt64& operator/=(const CheckedInt64& b) {
    const std::uint64_t mb = b.Magnitude();
    if (mb == 0) checked_int64_detail::fail_division_by_zero();
    *this = FromParts(Magnitude() / mb, IsNegative() != b.IsNegative());
    return *this;
  }
  // The remainder is negative when the operands' signs differ (7 % -2 is -1,
  // -7 % -2 is 1), not when the dividend alone is negative.
  CheckedInt64& operator%=(const CheckedInt64& b) {
    const std::uint64_t mb = b.Magnitude();
    if (mb == 0) checked_int64_detail::fail_division_by_zero();
    *this = FromParts(Magnitude() % mb, IsNegative() != b.IsNegative());
    return *this;
  }

  // Bitwise operations act on the two's complement of the value: the image
  // of v is 2v + sign taken modulo 2^64, which holds the two's complement in
  // bits 1 to 63 and the sign in bit 0.
  void BinaryAnd(const CheckedInt64& b) {
    *this = FromImage(Image() & b.Image(), &checked_int64_detail::fail_and_overflow);
  }
  void BinaryOr(const CheckedInt64& b) {
    *this = FromImage(Image() | b.Image(), &checked_int64_detail::fail_or_overflow);
  }
  void BinaryXor(const CheckedInt64& b) {
    *this = FromImage(Image() ^ b.Image(), &checked_int64_detail::fail_or_overflow);
  }

  // A positive count shifts the magnitude left (bits beyond the 63 magnitude
  // bits are lost, a count of 64 or more is an error); a negative count
  // shifts it right. The sign stays unless the magnitude becomes zero.
  void ShiftLeft(const CheckedInt64& count) {
    const std::uint64_t n = count.Magnitude();
    if (n == 0) return;
    std::uint64_t magnitude = Magnitude();
    if (!count.IsNegative()) {
      if (n >= 64) checked_int64_detail::fail_shift_overflow();
      magnitude = (magnitude << n) & kMaxMagnitude;
    } else {
      magnitude = n >= 63 ? 0 : magnitude >> n;
    }
    *this = FromParts(magnitude, IsNegative());
  }
  void ShiftRight(const CheckedInt64& count) { ShiftLeft(count.Negate()); }

  // Postfix: returns the old value.
  CheckedInt64 operator--(int) {
    const CheckedInt64 old = *this;
    *this -= One();
    return old;
  }

  // Value-returning forms.
  friend CheckedInt64 operator+(CheckedInt64 a, const CheckedInt64& b) { return a += b; }
  friend CheckedInt64 operator-(CheckedInt64 a, const CheckedInt64& b) { return a -= b; }
  friend CheckedInt64 operator*(CheckedInt64 a, const CheckedInt64& b) { return a *= b; }
  friend CheckedInt64 operator/(CheckedInt64 a, const CheckedInt64& b) { return a /= b; }
  friend CheckedInt64 operator%(CheckedInt64 a, const CheckedInt64& b) { return a %= b; }
  friend CheckedInt64 operator&(CheckedInt64 a, const CheckedInt64& b) {
    a.BinaryAnd(b);
    return a;
  }
  friend CheckedInt64 operator|(CheckedInt64 a, const CheckedInt64& b) {
    a.BinaryOr(b);
    return a;
  }

  // Signed comparison. Zero has one form, so equal values have equal words.
  friend constexpr bool operator<(const CheckedInt64& a, const CheckedInt64& b) {
    return a.OrderKey() < b.OrderKey();
  }
  friend constexpr bool operator>(const CheckedInt64& a, const CheckedInt64& b) { return b < a; }
  friend constexpr bool operator<=(const CheckedInt64& a, const CheckedInt64& b) {
    return !(b < a);
  }
  friend constexpr bool operator>=(const CheckedInt64& a, const CheckedInt64& b) {
    return !(a < b);
  }
  friend constexpr bool operator==(const CheckedInt64& a, const CheckedInt64& b) {
    return a.Word() == b.Word();
  }

  // Narrowing; a value that does not fit is an internal error.
  std::uint8_t ToUnsigned8() const {
    if (IsNegative() || Magnitude() > 0xFFu) checked_int64_detail::fail_unsigned8();
    return static_cast<std::uint8_t>(Magnitude());
  }
  std::uint32_t ToUnsigned32() const {
    if (IsNegative() || Magnitude() > 0xFFFFFFFFu) checked_int64_detail::fail_unsigned32();
    return static_cast<std::uint32_t>(Magnitude());
  }
  std::int32_t ToSigned32() const {
    const std::uint64_t m = Magnitude();
    if (IsNegative()) {
      if (m > 0x80000000u) checked_int64_detail::fail_signed32();
      return static_cast<std::int32_t>(-static_cast<std::int64_t>(m));
    }
    if (m > 0x7FFFFFFFu) checked_int64_detail::fail_signed32();
    return static_cast<std::int32_t>(m);
  }

  // ((value + (alignment - 1)) / alignment) * alignment, every step checked.
  static CheckedInt64 AlignUp(const CheckedInt64& value, const CheckedInt64& alignment) {
    return ((value + (alignment - One())) / alignment) * alignment;
  }
  static CheckedInt64 AlignDown(const CheckedInt64& value, const CheckedInt64& alignment) {
    return (value / alignment) * alignment;
  }
  static CheckedInt64 PowerOfTwo(const CheckedInt64& exponent) {
    CheckedInt64 r = One();
    r.ShiftLeft(exponent);
    return r;
  }
  static CheckedInt64 PowerOfTwo(std::uint32_t exponent) {
    return PowerOfTwo(FromUnsigned64(exponent));
  }

  static constexpr CheckedInt64 One() { return FromUnsigned64(1); }

 private:
  // An unsigned key in the order of the values: 2^63 + m for a
  // non-negative value, 2^63 - 1 - m for a negative one.
  constexpr std::uint64_t OrderKey() const {
    const std::uint64_t m = Magnitude();
    return IsNegative() ? kMaxMagnitude - m : m | (std::uint64_t{1} << 63);
  }

  constexpr void SetWord(std::uint64_t w) { word_ = w; }

  constexpr std::uint64_t Image() const {
    const std::uint64_t doubled = Magnitude() << 1;
    return IsNegative() ? (~doubled + 1) + 1 : doubled;
  }

  // Bit 0 of the image is the sign of the result; a negative image maps back
  // to magnitude * 2 = 1 - image. Zero there would be -2^63.
  static CheckedInt64 FromImage(std::uint64_t image, void (*overflow)()) {
    if ((image & 1u) == 0) return FromWord(image);
    const std::uint64_t doubled = std::uint64_t{1} - image;
    if (doubled == 0) overflow();
    return FromWord(doubled | 1u);
  }

  // On the little-endian hosts the linker runs on, one 64-bit word is stored
  // as its two 32-bit halves, low half first.
  std::uint64_t word_ = 0;
};

static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(CheckedInt64) == 8);
static_assert(std::is_trivially_copyable_v<CheckedInt64>);

}  // namespace linker
