// The working image of floating-point values and the arithmetic cores on
// it. The mantissa is a 160-bit unsigned number: its top 16 bits are the
// carry unit that only takes carries during an operation, and bit 143 is
// position 0, the units bit of a normal value, so that the value is
// mantissa * 2^-143 * 2^(e - bias). Finished values keep 128 or fewer
// significant bits; the 16 bits below are the rounding room.
//
// Exponent codes: 0 with a zero mantissa is zero, 0 with a nonzero
// mantissa a subnormal number of the type (scaled like the smallest normal
// exponent, without the units bit), `special` an infinity (zero mantissa)
// or a NaN.
#pragma once

#include <cstdint>

#include "simulator/debugger/ss_value.h"

namespace debugger {

class SsFloatType;

namespace fp {

constexpr std::int32_t bias = 0x3fffffff;
constexpr std::int32_t special = 0x7fffffff;
constexpr int units_bit = 143;  // position 0

struct Format {
  int precision;     // significant bits, implicit bit included
  int max_exponent;  // Emax; the smallest normal exponent is 1 - Emax
  bool subnormals;
  int width;
};

Format format_of(const SsFloatType& type);

struct Image {
  std::uint32_t m[5];  // least significant word first
  std::int32_t e;
  std::uint8_t sign;
};

Image load(const SsValue& value);
void store(SsValue& value, const Image& image);

bool mantissa_zero(const Image& x);
bool is_nan(const Image& x);
bool is_infinite(const Image& x);
bool is_zero(const Image& x);
void make_zero(Image& x, std::uint8_t sign);
void make_infinity(Image& x, std::uint8_t sign);
void make_nan(Image& x);  // the NaN that operations make
void make_one(Image& x);

// The mantissa bit at a position (0 = units bit, growing downward).
bool position_bit(const Image& x, int position);
// Shifts the mantissa right; returns whether 1 bits were lost.
bool shift_right(std::uint32_t* m, int count);
void shift_left(std::uint32_t* m, int count);

// The step between a core operation and the rounding to the type: the
// result normalized and rounded to nearest-even at 128 bits. The sticky
// says that nonzero bits lie below the mantissa.
void internal_round(Image& x, std::int64_t e, std::uint32_t& flags, bool sticky);
// Rounds a finished or internally rounded value to the format.
void round_to_type(Image& x, std::uint32_t& flags, const Format& format);

// A 64-bit integer converted exactly (not rounded to a type).
void from_integer(Image& x, std::int64_t number);

// The cores of the four operations on operands that are not NaN. They end
// with internal rounding, and with the rounding to the format unless
// internal_only is set.
void add_core(Image& a, Image b, std::uint32_t& flags, const Format& format);
void multiply_core(Image& a, const Image& b, std::uint32_t& flags, const Format& format,
                   bool internal_only);
void divide_core(Image& a, const Image& b, std::uint32_t& flags, const Format& format,
                 bool internal_only);

// Numeric order of two values that are not NaN.
bool less(const Image& a, const Image& b);

}  // namespace fp

}  // namespace debugger
