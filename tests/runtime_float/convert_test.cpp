// Integer conversions and IEEE images.
#include <cfloat>
#include <climits>
#include <random>

#include "tests/runtime_float/float_fixture.h"

namespace {

class FloatConvertTest : public FloatTest {};

// Conversion cuts toward zero, so -2.7 gives -2 and -0.5 gives 0. 2^31 is one too large and sticks
// at INT32_MAX, while -2^31 fits exactly.
TEST_F(FloatConvertTest, FloatToLongTruncatesAndSaturates) {
  const struct {
    double value;
    std::int32_t expected;
  } cases[] = {
      {0x1p31, INT32_MAX}, {-0x1p31, INT32_MIN}, {-2.7, -2},       {2.7, 2},          {0.999, 0},
      {-0.5, 0},           {0.0, 0},             {0x1p30, 1 << 30}, {2147483647.0, INT32_MAX},
      {-2147483647.0, -INT32_MAX}, {1e300, INT32_MAX}, {-1e300, INT32_MIN},
  };
  for (const auto& c : cases) {
    float_record r = from_double(c.value);
    EXPECT_EQ(float_to_long_G03(&r), c.expected) << c.value;
  }
  // The overflow value has sign 0 and saturates like any other large positive number.
  EXPECT_EQ(float_to_long_G03(float_overflow_G03()), INT32_MAX);
}

// 2^31 must come through as 0x80000000 rather than stop at the signed limit, and 2^32 sticks at
// UINT32_MAX. Negative input is an internal error, covered in errors_test.cpp.
TEST_F(FloatConvertTest, FloatToUnsignedLongTruncatesAndSaturates) {
  const struct {
    double value;
    std::uint32_t expected;
  } cases[] = {{0x1p32, UINT32_MAX}, {4294967295.0, UINT32_MAX}, {0x1p31, 0x80000000u}, {3.99, 3}, {0.5, 0}};
  for (const auto& c : cases) {
    float_record r = from_double(c.value);
    EXPECT_EQ(float_to_unsigned_long_G03(&r), c.expected) << c.value;
  }
}

TEST_F(FloatConvertTest, IntegersConvertExactly) {
  // INT32_MIN has no positive counterpart in 32 bits, so a conversion that simply negated it would
  // overflow.
  const std::int32_t signed_values[] = {0, 1, -1, 10, -12345, INT32_MAX, INT32_MIN, INT32_MIN + 1, 1 << 24};
  for (std::int32_t v : signed_values) {
    float_record r{};
    long_to_float_G03(v, &r);
    EXPECT_EQ(to_double(r), static_cast<double>(v)) << v;
  }
  const std::uint32_t unsigned_values[] = {0, 1, 0x80000000u, UINT32_MAX, 0xDEADBEEFu};
  for (std::uint32_t v : unsigned_values) {
    float_record r{};
    // The second argument of 1 makes the routine read the 32 bits as unsigned: UINT32_MAX is
    // passed as -1 and must come out as 4294967295. A double holds 53 bits, so each of these
    // values is exact.
    generic_long_to_float_G03(static_cast<std::int32_t>(v), 1, &r);
    EXPECT_EQ(to_double(r), static_cast<double>(v)) << v;
    EXPECT_EQ(float_to_unsigned_long_G03(&r), v);
  }
}

TEST_F(FloatConvertTest, SingleImagesRoundLikeTheHost) {
  std::mt19937_64 random(11);
  int mismatches = 0;
  for (int i = 0; i < 100000 && mismatches < 10; ++i) {
    std::uint64_t bits = random() & ((std::uint64_t{1} << 52) - 1);
    // A single keeps 23 of the 52 fraction bits and drops 29. With the low 28 cleared, the dropped
    // part is either nothing or exactly half a unit.
    if (random() % 3 == 0) bits &= ~std::uint64_t{0xFFFFFFF};  // ties and near ties
    // Setting all 29 dropped bits puts the value just under the next single, so it rounds up and
    // may carry through the fraction.
    if (random() % 3 == 0) bits |= 0x1FFFFFFF;
    // Exponents run from -120 to 119, inside the single range even after a carry, so no range
    // warning may appear.
    bits |= std::uint64_t(1023 - 120 + random() % 240) << 52 | (random() % 2) << 63;
    double d;
    std::memcpy(&d, &bits, 8);
    float f = static_cast<float>(d);
    if (!std::isnormal(f)) continue;
    std::uint32_t want;
    std::memcpy(&want, &f, 4);
    std::uint32_t got = single_image(from_double(d));
    // The increment sits behind the comparison, so it counts real differences only, and the loop
    // ends at ten.
    if (got != want && ++mismatches)
      ADD_FAILURE() << std::hexfloat << d << ": got " << std::hex << got << ", host " << want;
  }
  EXPECT_TRUE(warnings().empty());
}

TEST_F(FloatConvertTest, SingleImagesOutOfRangeClampOrVanishWithWarning1) {
  float_record big = from_double(0x1.8p200);
  // 1151 is 1023 + 128, which becomes the single exponent 255; the fraction .5 sets bit 22, giving
  // 0x7FC00000. The record itself is changed too, as the next check shows.
  EXPECT_EQ(float_to_ieee_single_G03(&big), 0x7FC00000u);  // the largest exponent, mantissa kept
  EXPECT_EQ(big.exponent, 1151);
  float_record tiny = from_double(-0x1p-127);
  // 2^-127 lies below the smallest normal single, 2^-126. The record becomes a plain zero and
  // loses its minus sign.
  EXPECT_EQ(float_to_ieee_single_G03(&tiny), 0u);
  EXPECT_EQ(tiny.exponent, 0);
  EXPECT_EQ(tiny.sign, 0);
  EXPECT_EQ(warnings(), (std::vector<int>{1, 1}));
  float_record two_to_128 = from_double(0x1p128);
  // 2^128 already has exponent 1151, so nothing is clamped and the warning count stays at two.
  EXPECT_EQ(float_to_ieee_single_G03(&two_to_128), 0x7F800000u);
  EXPECT_EQ(warnings().size(), 2u);
}

TEST_F(FloatConvertTest, DoubleImagesAreTheRecordFields) {
  const double values[] = {1.0, -2.5, DBL_MAX, DBL_MIN, 0x1.23456789abcdep-300};
  for (double v : values) {
    float_record r = from_double(v);
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // Packing does no rounding: sign, exponent and the 52 fraction bits return exactly as
    // from_double split them.
    EXPECT_EQ(double_image(r), bits) << v;
  }
  float_record zero{};
  EXPECT_EQ(double_image(zero), 0u);
}

}  // namespace
