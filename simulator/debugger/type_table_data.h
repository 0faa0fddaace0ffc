// Which type object each type code yields and its width on the target.
#pragma once

#include <cstdint>

#include "simulator/debugger/type_table.h"

namespace debugger {

struct TypeCodeEntry {
  std::uint16_t code;
  TypeObject object;
  std::uint8_t width_bits;
};

// Code 14 (an address) is resolved by the MMU flag and is not listed.
inline constexpr TypeCodeEntry type_code_table[] = {
    {1, TypeObject::unsigned_char, 8},    {2, TypeObject::signed_char, 8},
    {3, TypeObject::unsigned_short, 16},  {4, TypeObject::signed_short, 16},
    {5, TypeObject::unsigned_short, 16},  {6, TypeObject::signed_short, 16},
    {7, TypeObject::unsigned_long, 32},   {8, TypeObject::signed_long, 32},
    {9, TypeObject::float_type, 32},      {10, TypeObject::double_type, 32},
    {11, TypeObject::unsigned_long, 32},  {45, TypeObject::unsigned_long, 0},
    {46, TypeObject::unsigned_long, 0},   {47, TypeObject::boolean, 8},
    {48, TypeObject::wide_char, 8},       {54, TypeObject::plain_char, 8},
};

// Byte sizes of the further codes that have a width on the target.
struct TypeCodeSize {
  std::uint16_t code;
  std::uint8_t bytes;
};
inline constexpr TypeCodeSize extra_code_sizes[] = {{23, 2}, {31, 2}, {32, 3}};

// The type code each type object reports, in creation order.
inline constexpr int type_code_of_object[type_object_count] = {
    1, 3, 7, 0, 2, 4, 8, 0, 48, 54, 47, 9, 10, 14, 14, 15, 15, 15,
};

}  // namespace debugger
