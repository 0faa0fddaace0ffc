// Powers of ten for decimal reading and writing of floating-point values:
// 10^(2^k) for k = 0..16 in the internal image, each exact to the internal
// precision of 128 bits. The data is generated with exact integer
// arithmetic by tools/make_power_table.py, never from host doubles.
#pragma once

#include <cstdint>

#include "simulator/debugger/float_image.h"

namespace debugger {

constexpr int power_table_size = 17;

struct PowerOfTen {
  std::uint32_t mantissa[5];  // least significant word first
  std::int32_t exponent;
};

// Entry k as a value image (sign +).
fp::Image power_of_ten(int k);

}  // namespace debugger
