/*
 * Checks a 64-bit integer stored as sign and magnitude, whose range is -(2^63 - 1) to 2^63 - 1.
 * One table pairs computations with expected values, another pairs them with the diagnostic they
 * must raise. The rows hold lambdas, so the arithmetic runs inside the test body, where a raised
 * error can be caught, and not while the tables are built. Further tests cover narrowing,
 * ordering, the stored word and the bitwise operations against native integers.
 */
#include "linker/placement/checked_int64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "tests/linker_placement/internal_error_stub.h"

namespace linker {
namespace {

// The lowest value is -kMax, because the sign has its own bit; -2^63 has no representation.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();  // 2^63 - 1

CheckedInt64 I(std::int64_t v) { return CheckedInt64::FromSigned64(v); }

// ShiftLeft changes its object in place, so the helper works on a copy to give the tables an
// expression. A negative count shifts right.
CheckedInt64 shifted(std::int64_t v, std::int64_t count) {
  CheckedInt64 r = I(v);
  r.ShiftLeft(I(count));
  return r;
}

// Takes the in-place operation as a member pointer, so one helper serves AND, OR and XOR.
template <void (CheckedInt64::*Op)(const CheckedInt64&)>
CheckedInt64 bitwise(std::int64_t a, std::int64_t b) {
  CheckedInt64 r = I(a);
  (r.*Op)(I(b));
  return r;
}

// Every result is compared by its word, so a negative zero would not pass
// for positive zero.
struct ValueCase {
  const char* what;
  std::function<CheckedInt64()> compute;
  std::int64_t expected;
};

class CheckedInt64Values : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CheckedInt64Values, GiveTheExpectedValue) {
  const ValueCase& c = GetParam();
  const CheckedInt64 result = c.compute();
  EXPECT_EQ(result.Word(), I(c.expected).Word()) << c.what;
  // The expected word comes from the same class, so a negative zero on both sides would pass the
  // comparison above; this line catches it.
  EXPECT_FALSE(result.IsNegative() && result.IsZero()) << c.what;
}

// Division drops the fraction, so -7 / 2 is -3. The remainder is negative when the operand signs
// differ: 7 % -2 is -1, where the built-in operator gives 1. Shifts move the 63 magnitude bits and
// keep the sign: a bit pushed past the top is lost without an error, and -1 shifted right by one
// is 0, not -1 as in an arithmetic shift. FromUnsigned64 drops bit 63, so 2^63 + 5 becomes 5.
const ValueCase kValueCases[] = {
    {"max + -1", [] { return I(kMax) + I(-1); }, kMax - 1},
    {"5 + -5", [] { return I(5) + I(-5); }, 0},
    {"-5 + 5", [] { return I(-5) + I(5); }, 0},
    {"-3 + -4", [] { return I(-3) + I(-4); }, -7},
    {"3 - 10", [] { return I(3) - I(10); }, -7},
    {"0 * -7", [] { return I(0) * I(-7); }, 0},
    {"-6 * 7", [] { return I(-6) * I(7); }, -42},
    {"2^31 * 2^31", [] { return I(std::int64_t{1} << 31) * I(std::int64_t{1} << 31); },
     std::int64_t{1} << 62},
    {"-1 / 2", [] { return I(-1) / I(2); }, 0},
    {"-7 / 2", [] { return I(-7) / I(2); }, -3},
    {"7 / -2", [] { return I(7) / I(-2); }, -3},
    {"7 % -2", [] { return I(7) % I(-2); }, -1},
    {"-7 % 2", [] { return I(-7) % I(2); }, -1},
    {"-7 % -2", [] { return I(-7) % I(-2); }, 1},
    {"4 % -2", [] { return I(4) % I(-2); }, 0},
    {"-1 AND 0xFF", [] { return I(-1) & I(0xFF); }, 0xFF},
    {"-1 OR 0", [] { return I(-1) | I(0); }, -1},
    {"-1 XOR -1", [] { return bitwise<&CheckedInt64::BinaryXor>(-1, -1); }, 0},
    {"-6 AND -3", [] { return bitwise<&CheckedInt64::BinaryAnd>(-6, -3); }, -6 & -3},
    {"-6 OR 5", [] { return bitwise<&CheckedInt64::BinaryOr>(-6, 5); }, -6 | 5},
    {"6 XOR -3", [] { return bitwise<&CheckedInt64::BinaryXor>(6, -3); }, 6 ^ -3},
    {"ShiftLeft(1, 62)", [] { return shifted(1, 62); }, std::int64_t{1} << 62},
    {"ShiftLeft(1, 63) loses the bit", [] { return shifted(1, 63); }, 0},
    {"ShiftLeft(3, 62) keeps the low bit", [] { return shifted(3, 62); }, std::int64_t{1} << 62},
    {"ShiftLeft(-12, -2)", [] { return shifted(-12, -2); }, -3},
    {"ShiftLeft(-1, -1)", [] { return shifted(-1, -1); }, 0},
    {"ShiftLeft(5, 0)", [] { return shifted(5, 0); }, 5},
    {"ShiftLeft(max, -100)", [] { return shifted(kMax, -100); }, 0},
    {"ShiftLeft(max, -(2^63-1))", [] { return shifted(kMax, -kMax); }, 0},
    {"ShiftRight(-12, 2)",
     [] {
       CheckedInt64 r = I(-12);
       // The magnitude 12 becomes 3 and the sign stays, which gives -3.
       r.ShiftRight(I(2));
       return r;
     },
     -3},
    {"PowerOfTwo(10)", [] { return CheckedInt64::PowerOfTwo(10u); }, 1024},
    {"AlignUp(5, 4)", [] { return CheckedInt64::AlignUp(I(5), I(4)); }, 8},
    {"AlignUp(8, 4)", [] { return CheckedInt64::AlignUp(I(8), I(4)); }, 8},
    {"AlignDown(7, 4)", [] { return CheckedInt64::AlignDown(I(7), I(4)); }, 4},
    {"FromUnsigned64(2^63)", [] { return CheckedInt64::FromUnsigned64(std::uint64_t{1} << 63); },
     0},
    {"FromUnsigned64(2^63 + 5)",
     [] { return CheckedInt64::FromUnsigned64((std::uint64_t{1} << 63) + 5); }, 5},
    {"FromSigned64(-2^63)",
     [] { return CheckedInt64::FromSigned64(std::numeric_limits<std::int64_t>::min()); }, 0},
    {"FromSigned32(-1)", [] { return CheckedInt64::FromSigned32(-1); }, -1},
    {"FromUnsigned32(0xFFFFFFFF)", [] { return CheckedInt64::FromUnsigned32(0xFFFFFFFFu); },
     0xFFFFFFFF},
    {"Negate(0)", [] { return I(0).Negate(); }, 0},
    {"Negate(-9)", [] { return I(-9).Negate(); }, 9},
    {"postfix -- returns the old value",
     [] {
       CheckedInt64 v = I(0);
       const CheckedInt64 old = v--;
       // old is 0 and v is -1, so the sum is 0 - 100. If the postfix form returned the new value,
       // it would be -101.
       return old + v * I(100);
     },
     -100},
};

// Turns each row into a test of its own, so a new case needs only a new row.
INSTANTIATE_TEST_SUITE_P(Table, CheckedInt64Values, ::testing::ValuesIn(kValueCases));

struct FailureCase {
  const char* what;
  std::function<void()> compute;
  // Compared exactly, including the trailing newline that some of the texts have and others lack.
  const char* diagnostic;
};

class CheckedInt64Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CheckedInt64Failures, ReportTheExactInternalError) {
  const FailureCase& c = GetParam();
  try {
    c.compute();
    // Reached only when no error was raised; without it such a case would pass unnoticed.
    ADD_FAILURE() << c.what << " did not fail";
  } catch (const test::InternalErrorReport& report) {
    // These errors carry no function name and no parameters, so the text alone tells them apart.
    EXPECT_EQ(report.function, "") << c.what;
    EXPECT_EQ(report.diagnostic, c.diagnostic) << c.what;
    EXPECT_EQ(report.p0, 0) << c.what;
    EXPECT_EQ(report.p1, 0) << c.what;
  }
}

// Several rows sit one step past a limit that the value table accepts: a shift by 63 yields 0
// while 64 fails, and max + -1 works while max + 1 does not. In the bitwise rows the result is the
// bit pattern of -2^63: -max is 0x8000000000000001, and both XOR with 1 and AND with -2 clear its
// lowest bit.
const FailureCase kFailureCases[] = {
    {"max + 1", [] { (void)(I(kMax) + I(1)); }, "Overflow!\n"},
    {"-max - 1", [] { (void)(I(-kMax) - I(1)); }, "Overflow!\n"},
    {"2^62 * 2", [] { (void)(I(std::int64_t{1} << 62) * I(2)); }, "Overflow\n"},
    {"max * -max", [] { (void)(I(kMax) * I(-kMax)); }, "Overflow\n"},
    {"x / 0", [] { (void)(I(7) / I(0)); }, "Division by zero.\n"},
    {"x % 0", [] { (void)(I(-7) % I(0)); }, "Division by zero.\n"},
    {"AlignUp(x, 0)", [] { (void)CheckedInt64::AlignUp(I(5), I(0)); }, "Division by zero.\n"},
    {"1 XOR -max", [] { (void)bitwise<&CheckedInt64::BinaryXor>(1, -kMax); },
     "BinaryOr - Overflow!"},
    {"-max AND -2 (would be -2^63)", [] { (void)bitwise<&CheckedInt64::BinaryAnd>(-kMax, -2); },
     "BinaryAnd - Overflow!"},
    {"ShiftLeft(1, 64)", [] { (void)shifted(1, 64); }, "ShiftLeft - Overflow!\n"},
    {"PowerOfTwo(64)", [] { (void)CheckedInt64::PowerOfTwo(64u); }, "ShiftLeft - Overflow!\n"},
    {"ToSigned32(2^31)", [] { (void)I(std::int64_t{1} << 31).ToSigned32(); },
     "Value too large to be represented as a signed 32-bit quantity."},
    {"ToSigned32(-2^31 - 1)", [] { (void)I(-(std::int64_t{1} << 31) - 1).ToSigned32(); },
     "Value too large to be represented as a signed 32-bit quantity."},
    {"ToUnsigned32(-1)", [] { (void)I(-1).ToUnsigned32(); },
     "Value is too large to be represented as a unsigned 32-bit quantity."},
    {"ToUnsigned32(2^32)", [] { (void)I(std::int64_t{1} << 32).ToUnsigned32(); },
     "Value is too large to be represented as a unsigned 32-bit quantity."},
    {"ToUnsigned8(256)", [] { (void)I(256).ToUnsigned8(); },
     "Value is too large to be represented as a unsigned 8-bit quantity."},
    {"ToUnsigned8(-1)", [] { (void)I(-1).ToUnsigned8(); },
     "Value is too large to be represented as a unsigned 8-bit quantity."},
};

INSTANTIATE_TEST_SUITE_P(Table, CheckedInt64Failures, ::testing::ValuesIn(kFailureCases));

TEST(CheckedInt64, NarrowingAtTheLimits) {
  // The 32-bit range reaches one further below zero than above, so -2^31 must pass although 2^31
  // fails.
  EXPECT_EQ(I(-(std::int64_t{1} << 31)).ToSigned32(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(I((std::int64_t{1} << 31) - 1).ToSigned32(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(I(0xFFFFFFFF).ToUnsigned32(), 0xFFFFFFFFu);
  EXPECT_EQ(I(255).ToUnsigned8(), 255);
}

TEST(CheckedInt64, ComparisonIsSigned) {
  // Covers all 49 pairs, both extremes included. Comparing the stored words would not do: -1 is
  // stored as 3 and 1 as 2, which would put -1 above 1.
  const std::int64_t values[] = {-kMax, -1000, -1, 0, 1, 1000, kMax};
  for (std::int64_t a : values) {
    for (std::int64_t b : values) {
      EXPECT_EQ(I(a) < I(b), a < b) << a << " < " << b;
      EXPECT_EQ(I(a) == I(b), a == b) << a << " == " << b;
      EXPECT_EQ(I(a) <= I(b), a <= b) << a << " <= " << b;
    }
  }
}

TEST(CheckedInt64, WordLayoutIsMagnitudeTimesTwoPlusSignLowHalfFirst) {
  // Wider than 32 bits, so both halves matter: the word is 0x2468ACF13, with 2 in the high half
  // and 0x468ACF13 in the low half.
  const CheckedInt64 v = I(-0x123456789);
  EXPECT_EQ(v.Word(), 0x123456789ull * 2 + 1);
  EXPECT_EQ(v.LowHalf(), static_cast<std::uint32_t>(0x123456789ull * 2 + 1));
  EXPECT_EQ(v.HighHalf(), static_cast<std::uint32_t>((0x123456789ull * 2) >> 32));
  std::uint32_t halves[2];
  static_assert(sizeof halves == sizeof v);
  // Reads the object as it lies in memory, so the order of the halves is checked apart from the
  // accessors. The size check above keeps the copy within the array.
  std::memcpy(halves, &v, sizeof v);
  EXPECT_EQ(halves[0], v.LowHalf());
  EXPECT_EQ(halves[1], v.HighHalf());
  EXPECT_EQ(v.Signed(), -0x123456789);
  EXPECT_EQ(I(-kMax).Signed(), -kMax);
  // A stored negative zero is read back as positive zero.
  EXPECT_EQ(CheckedInt64::FromWord(1).Word(), 0u);
}

// The bitwise operations agree with two's complement arithmetic wherever the
// result is representable.
TEST(CheckedInt64, BitwiseMatchesTwosComplement) {
  // Every ordered pair of the 11 values is tried, mixing signs, zero and both extremes.
  const std::int64_t values[] = {-kMax, -0x7F00, -256, -3, -1, 0, 1, 2, 0xFF, 0x1234, kMax};
  for (std::int64_t a : values) {
    for (std::int64_t b : values) {
      // -2^63 can't be represented and raises an error instead, as the failure table checks. Here
      // -max AND -256 gives it, so that pair is skipped.
      if ((a & b) != std::numeric_limits<std::int64_t>::min()) {
        EXPECT_EQ(bitwise<&CheckedInt64::BinaryAnd>(a, b).Word(), I(a & b).Word()) << a << "&" << b;
      }
      if ((a | b) != std::numeric_limits<std::int64_t>::min()) {
        EXPECT_EQ(bitwise<&CheckedInt64::BinaryOr>(a, b).Word(), I(a | b).Word()) << a << "|" << b;
      }
      // -max XOR 1 is skipped for the same reason.
      if ((a ^ b) != std::numeric_limits<std::int64_t>::min()) {
        EXPECT_EQ(bitwise<&CheckedInt64::BinaryXor>(a, b).Word(), I(a ^ b).Word()) << a << "^" << b;
      }
    }
  }
}

}  // namespace
}  // namespace linker
