#include <cmath>
#include <cstdint>
#include <cstring>

#include "values_test_support.h"

namespace debugger::test {
namespace {

constexpr std::uint32_t plus_zero = 0x00000000, minus_zero = 0x80000000, one = 0x3F800000,
                        minus_one = 0xBF800000, two = 0x40000000, ten = 0x41200000,
                        plus_inf = 0x7F800000, minus_inf = 0xFF800000, nan_image = 0x7FFFFFFF,
                        half = 0x3F000000, minus_half = 0xBF000000, one_and_half = 0x3FC00000,
                        minus_one_and_half = 0xBFC00000, two_pow_24 = 0x4B800000,
                        three_e38 = 0x7F61B1E6, float_max = 0x7F7FFFFF;

enum class Op { add, sub, mul, div };

struct BinaryCase {
  const char* name;
  Op op;
  std::uint32_t a, b, expected;
  std::uint32_t status;
};

const BinaryCase binary_cases[] = {
    {"1 / 0", Op::div, one, plus_zero, plus_inf, status_division_by_zero},
    {"-1 / 0", Op::div, minus_one, plus_zero, minus_inf, status_division_by_zero},
    {"0 / 0", Op::div, plus_zero, plus_zero, nan_image, status_illegal},
    {"inf / inf", Op::div, plus_inf, plus_inf, nan_image, status_illegal},
    {"1 / inf", Op::div, one, minus_inf, minus_zero, 0},
    {"1 - 1", Op::sub, one, one, plus_zero, 0},
    {"-0 + +0", Op::add, minus_zero, plus_zero, minus_zero, 0},
    {"+0 + -0", Op::add, plus_zero, minus_zero, plus_zero, 0},
    {"2^24 + 1", Op::add, two_pow_24, one, two_pow_24, 0},
    {"3e38 * 10", Op::mul, three_e38, ten, plus_inf, status_overflow | status_inexact},
    {"max + max", Op::add, float_max, float_max, plus_inf, status_overflow | status_inexact},
    {"inf - inf", Op::sub, plus_inf, plus_inf, nan_image, status_illegal},
    {"inf + -inf", Op::add, plus_inf, minus_inf, nan_image, status_illegal},
    {"inf * 0", Op::mul, plus_inf, plus_zero, nan_image, status_illegal},
    {"-inf * 2", Op::mul, minus_inf, two, minus_inf, 0},
    {"NaN + 1", Op::add, nan_image, one, nan_image, status_illegal},
    {"1 * NaN", Op::mul, one, nan_image, nan_image, status_illegal},
    {"1 / 10 is inexact", Op::div, one, ten, 0x3DCCCCCD, status_inexact},
    {"1.5 * 1.5", Op::mul, one_and_half, one_and_half, 0x40100000, 0},
    {"smallest normal / 2", Op::div, 0x00800000, two, 0x00400000, 0},
    {"smallest subnormal / 2 ties to 0", Op::div, 0x00000001, two, plus_zero, 0},
    {"3 subnormals / 2 ties to even", Op::div, 0x00000003, two, 0x00000002, 0},
    {"smallest subnormal * 0.5^10 underflows", Op::mul, 0x00000001, 0x3A800000, plus_zero,
     status_underflow | status_inexact},
    {"subnormal + subnormal", Op::add, 0x00400000, 0x00400000, 0x00800000, 0},
};

TEST(values_float, BinaryOperationsGiveIeeeResultsAndStatus) {
  for (const BinaryCase& c : binary_cases) {
    SCOPED_TRACE(c.name);
    SsValue v = ieee(c.a);
    const SsValue b = ieee(c.b);
    switch (c.op) {
      case Op::add: v.type->AddAssign(v, b); break;
      case Op::sub: v.type->SubAssign(v, b); break;
      case Op::mul: v.type->MulAssign(v, b); break;
      case Op::div: v.type->DivAssign(v, b); break;
    }
    EXPECT_EQ(image_of(v), c.expected);
    EXPECT_EQ(v.flags, c.status);
  }
}

TEST(values_float, ConstructionFromIntegersRoundsTiesToEven) {
  SsValue v(type_object_by_code(float_code));
  v.type->FromInt32(v, (1 << 24) + 1);
  EXPECT_EQ(image_of(v), two_pow_24);
  EXPECT_EQ(v.flags, 0u);
  SsValue w(type_object_by_code(float_code));
  w.type->FromInt32(w, (1 << 24) + 3);
  EXPECT_EQ(image_of(w), 0x4B800002u);
  SsValue m(type_object_by_code(double_code));
  m.type->FromInt64(m, 0, 0x80000000u);  // -2^63
  EXPECT_EQ(image_of(m), 0xDF000000u);
  SsValue u(type_object_by_code(float_code));
  u.type->FromUInt32(u, 0xFFFFFFFFu);
  EXPECT_EQ(image_of(u), 0x4F800000u);
  EXPECT_EQ(u.flags, std::uint32_t{status_inexact});
}

TEST(values_float, ImagesReadAndWriteBack) {
  const std::uint32_t unchanged[] = {0x00000001, 0x80000000, 0x007FFFFF, 0x00800000, plus_inf,
                                     minus_inf,  one,        float_max,  0x80000001};
  for (std::uint32_t image : unchanged) {
    const SsValue v = ieee(image);
    EXPECT_EQ(image_of(v), image) << std::hex << image;
    EXPECT_EQ(v.flags, 0u);
  }
  EXPECT_TRUE(ieee(0x7FC00000).type->IsNaN(ieee(0x7FC00000)));
  EXPECT_EQ(image_of(ieee(0x7FC00000)), nan_image);
  EXPECT_EQ(image_of(ieee(0xFF800001)), nan_image);
  EXPECT_TRUE(ieee(plus_inf).type->IsPlusInfinity(ieee(plus_inf)));
  EXPECT_TRUE(ieee(minus_inf).type->IsMinusInfinity(ieee(minus_inf)));
  EXPECT_FALSE(ieee(0x00000001).type->IsNormal(ieee(0x00000001)));
  std::uint8_t bytes[4] = {};
  const SsValue v = ieee(0x3FC00000);
  v.type->ToBytes(v, bytes);
  EXPECT_EQ(bytes[0], 0x3F);
  EXPECT_EQ(bytes[1], 0xC0);
  EXPECT_EQ(bytes[3], 0x00);
}

struct ToIntegerCase {
  std::uint32_t image;
  int code;
  std::int64_t expected;
  std::uint32_t status;
};

TEST(values_float, ConversionToIntegers) {
  const ToIntegerCase cases[] = {
      {0x471C4000, short_code, 0, status_illegal},    // 40000.0
      {0xC7000000, short_code, -32768, 0},            // -32768.0
      {minus_one, uchar_code, 0, status_illegal},     // -1.0
      {0x3F666666, char_code, 0, 0},                  // 0.9
      {minus_half, uchar_code, 0, 0},                 // -0.5 truncates to 0
      {0xC0490FDB, long_code, -3, 0},                 // -3.14159
      {plus_inf, long_code, 0, status_illegal},       // infinity
      {nan_image, short_code, 0, status_illegal},     // NaN
      {0x477FFF00, ushort_code, 65535, 0},            // 65535.0
      {0x47800000, ushort_code, 0, status_illegal},   // 65536.0
      {0x4F000000, long_code, 0, status_illegal},     // 2^31
      {0xCF000000, long_code, INT32_MIN, 0},          // -2^31
  };
  for (const ToIntegerCase& c : cases) {
    SCOPED_TRACE(c.image);
    SsValue to(type_object_by_code(c.code));
    to.type->CastAssign(to, ieee(c.image));
    EXPECT_EQ(words_of(to), words_of(integer(c.code, c.expected)));
    EXPECT_EQ(to.flags, c.status);
  }
}

TEST(values_float, ConversionFromIntegersAndFloats) {
  SsValue f(type_object_by_code(float_code));
  f.type->CastAssign(f, integer(char_code, -5));
  EXPECT_EQ(image_of(f), 0xC0A00000u);
  f.type->CastAssign(f, integer(ulong_code, 0xFFFFFFFF));
  EXPECT_EQ(image_of(f), 0x4F800000u);
  SsValue d(type_object_by_code(double_code));
  d.type->CastAssign(d, ieee(0x00000003));
  EXPECT_EQ(image_of(d), 0x00000003u);
  EXPECT_EQ(d.flags, 0u);
}

struct UnaryCase {
  const char* name;
  std::uint32_t image;
  std::uint8_t (SsAbstractType::*op)(SsValue&) const;
  std::uint32_t expected;
};

TEST(values_float, UnaryOperations) {
  const UnaryCase cases[] = {
      {"floor -1.5", minus_one_and_half, &SsAbstractType::FloorAssign, 0xC0000000},
      {"floor -0.5", minus_half, &SsAbstractType::FloorAssign, minus_one},
      {"floor 0.5", half, &SsAbstractType::FloorAssign, plus_zero},
      {"floor 1.5", one_and_half, &SsAbstractType::FloorAssign, one},
      {"floor -2.0", 0xC0000000, &SsAbstractType::FloorAssign, 0xC0000000},
      {"ceiling 1.5", one_and_half, &SsAbstractType::RoofAssign, two},
      {"ceiling -0.5", minus_half, &SsAbstractType::RoofAssign, minus_zero},
      {"ceiling -1.5", minus_one_and_half, &SsAbstractType::RoofAssign, minus_one},
      {"ceiling inf", plus_inf, &SsAbstractType::RoofAssign, plus_inf},
      {"negate 1", one, &SsAbstractType::NegateAssign, minus_one},
      {"negate +0", plus_zero, &SsAbstractType::NegateAssign, minus_zero},
      {"abs -inf", minus_inf, &SsAbstractType::AbsAssign, plus_inf},
      {"increment 1", one, &SsAbstractType::Increment, 0x3F800001},
      {"decrement 2 by its own binade ulp", two, &SsAbstractType::Decrement, 0x3FFFFFFE},
      {"increment +0", plus_zero, &SsAbstractType::Increment, 0x00000001},
      {"increment inf", plus_inf, &SsAbstractType::Increment, plus_inf},
  };
  for (const UnaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    SsValue v = ieee(c.image);
    (v.type->*c.op)(v);
    EXPECT_EQ(image_of(v), c.expected);
  }
}

TEST(values_float, MinimumAndMaximumAreInfinities) {
  SsValue v(type_object_by_code(float_code));
  v.type->SetMin(v);
  EXPECT_EQ(image_of(v), minus_inf);
  v.type->SetMax(v);
  EXPECT_EQ(image_of(v), plus_inf);
}

// The host's IEEE single precision serves as the oracle for the values
// (not the status bits) of many operand pairs, subnormals included.
float host_float(std::uint32_t image) {
  float f;
  std::memcpy(&f, &image, sizeof f);
  return f;
}

std::uint32_t host_image(float f) {
  std::uint32_t image;
  std::memcpy(&image, &f, sizeof image);
  return image;
}

std::uint32_t next_random(std::uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<std::uint32_t>(state >> 32);
}

std::uint32_t random_image(std::uint64_t& state) {
  const std::uint32_t r = next_random(state);
  switch (r % 4) {
    case 0: return next_random(state) & 0x807FFFFF;                   // subnormals and zeros
    case 1: return (next_random(state) & 0x80FFFFFF) | 0x3F000000;     // near 1
    default: return next_random(state);
  }
}

TEST(values_float, AgreesWithIeeeSinglePrecision) {
  std::uint64_t state = 12345;
  int mismatches = 0;
  for (int i = 0; i < 40000 && mismatches < 10; ++i) {
    const std::uint32_t a = random_image(state);
    const std::uint32_t b = random_image(state);
    const float fa = host_float(a), fb = host_float(b);
    const float expected[4] = {fa + fb, fa - fb, fa * fb, fa / fb};
    for (int op = 0; op < 4; ++op) {
      SsValue v = ieee(a);
      const SsValue w = ieee(b);
      switch (op) {
        case 0: v.type->AddAssign(v, w); break;
        case 1: v.type->SubAssign(v, w); break;
        case 2: v.type->MulAssign(v, w); break;
        case 3: v.type->DivAssign(v, w); break;
      }
      const std::uint32_t got = image_of(v);
      const bool same = std::isnan(expected[op]) ? got == nan_image : got == host_image(expected[op]);
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << std::hex << "op " << op << " a " << a << " b " << b << " got " << got
                      << " expected " << host_image(expected[op]);
      }
    }
  }
}

}  // namespace
}  // namespace debugger::test
