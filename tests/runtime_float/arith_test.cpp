// Arithmetic: exact rounding against the host's IEEE double arithmetic,
// zeros, division by zero, range warnings and the warning control.
#include <cfloat>
#include <cmath>
#include <random>

#include "tests/runtime_float/float_fixture.h"

namespace {

// Shared comparison for the arithmetic tests. The mismatch count lives in the fixture, so it
// starts at zero for each test and lets a random loop stop early.
class FloatArithTest : public FloatTest {
 protected:
  using operation = void (*)(const float_record*, const float_record*, float_record*);

  // The record's result of `op` equals the host's rounded result.
  void expect_host(operation op, double a, double b, double host, const char* name) {
    // from_double turns subnormals into zero and does not treat infinities or NaNs specially, so
    // callers pass normal values or zero.
    float_record x = from_double(a);
    float_record y = from_double(b);
    float_record r;
    op(&x, &y, &r);
    double got = to_double(r);
    std::uint64_t got_bits, want_bits;
    std::memcpy(&got_bits, &got, 8);
    std::memcpy(&want_bits, &host, 8);
    // Comparing bits rather than values tells -0 from +0. The count grows only on a difference,
    // and reports stop after ten so that a broken routine does not flood the log.
    if (got_bits != want_bits && ++mismatches_ <= 10)
      ADD_FAILURE() << std::hexfloat << a << " " << name << " " << b << ": got " << got << ", host " << host;
  }

  int mismatches_ = 0;
};

// isnormal is false for zero, so zero is let back in. Subnormal and infinite host results are left
// out, because the package answers those with zero or its overflow value and a warning.
bool normal_result(double v) { return std::isnormal(v) || v == 0; }

// Random operands whose exponents lie close together, so that every
// alignment distance, cancellation and rounding path is taken.
double random_operand(std::mt19937_64& random, int exponent) {
  // 52 random fraction bits under the biased exponent: exponent 0 gives 1023 and a value in [1,
  // 2).
  std::uint64_t bits = (random() & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t(1023 + exponent) << 52;
  switch (random() % 4) {  // mantissas with long runs hit the ties
    // Clearing or setting the low 28 bits makes long runs of zeros or ones; half of the draws keep
    // their random fraction.
    case 0: bits &= ~std::uint64_t{0xFFFFFFF}; break;
    case 1: bits |= 0xFFFFFFF; break;
    default: break;
  }
  if (random() % 2) bits |= std::uint64_t{1} << 63;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

TEST_F(FloatArithTest, RandomOperationsRoundLikeTheHost) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000 && mismatches_ < 10; ++i) {
    int ea = static_cast<int>(random() % 200) - 100;
    // b's exponent is 0 to 69 below a's. Beyond 53 the smaller operand lies wholly under the last
    // bit of the larger one and can only affect rounding.
    int eb = ea - static_cast<int>(random() % 70);
    double a = random_operand(random, ea);
    double b = random_operand(random, eb);
    // Swapping half of the pairs puts the smaller operand first as well, which matters for
    // subtraction and division.
    if (random() % 2) std::swap(a, b);
    if (normal_result(a + b)) expect_host(add_floats_G03, a, b, a + b, "+");
    if (normal_result(a - b)) expect_host(subtract_floats_G03, a, b, a - b, "-");
    if (normal_result(a * b)) expect_host(mul_floats_G03, a, b, a * b, "*");
    if (normal_result(a / b)) expect_host(div_floats_G03, a, b, a / b, "/");
  }
  // Exponents stay between -169 and 99, so no sum, product or quotient can leave the double range
  // and no warning is due.
  EXPECT_TRUE(warnings().empty());
}

TEST_F(FloatArithTest, SmallOperandsNearHalfAUnitStillRound) {
  // Distances of 53 and 54 bits, where the smaller operand decides the last
  // bit, and a subtraction whose lost bits lie just below half a unit.
  const double cases[][2] = {
      {1.0, 0x1.8p-53},  {1.0, 0x1p-53},          {0x1.0000000000001p0, 0x1p-53},
      {1.0, -0x1.8p-54}, {1.0, -0x1.0000000000001p-54}, {1.0, -0x1p-54},
      {0x1.0000000000003p0, -0x1.0000000000001p-53}, {-1.0, 0x1.8p-53},
  };
  // Above 1.0 half a unit is 2^-53: adding 1.5 * 2^-53 rounds up, while exactly 2^-53 is a tie
  // that goes to the even 1.0. Below 1.0 the unit halves, so subtracting 2^-54 is the tie, and
  // anything slightly larger gives 1 - 2^-53.
  for (const auto& c : cases) expect_host(add_floats_G03, c[0], c[1], c[0] + c[1], "+");
}

TEST_F(FloatArithTest, OneMinusOneIsPositiveZero) {
  float_record one = from_long(1);
  float_record r;
  // Exact cancellation must leave sign 0, since check_double_G03 rejects a zero record with its
  // sign set.
  subtract_floats_G03(&one, &one, &r);
  EXPECT_EQ(r.exponent, 0);
  EXPECT_EQ(r.sign, 0);
  float_record minus = from_long(-1);
  add_floats_G03(&minus, &one, &r);
  EXPECT_EQ(r.sign, 0);
  EXPECT_EQ(is_zero_float_G03(&r), 1);
}

TEST_F(FloatArithTest, DivisionByZeroGivesTheSignedOverflowValueAndWarning2) {
  float_record zero{};
  for (std::int32_t numerator : {1, -1}) {
    // The list gathers codes across calls, so it is emptied before each numerator to show exactly
    // one warning per division.
    warnings().clear();
    float_record n = from_long(numerator);
    float_record r;
    div_floats_G03(&n, &zero, &r);
    EXPECT_EQ(warnings(), std::vector<int>{2});
    EXPECT_EQ(r.exponent, 2047);
    EXPECT_EQ(r.sign, numerator < 0 ? 1 : 0);
    // Exponent 2047 with every fraction bit set is the package's overflow value. The host would
    // read this image as a NaN, not as an infinity.
    EXPECT_EQ(get_ieee_high_G03(&r), numerator < 0 ? 0xFFFFFFFFu : 0x7FFFFFFFu);
    EXPECT_EQ(get_ieee_low_G03(&r), 0xFFFFFFFFu);
  }
}

TEST_F(FloatArithTest, ResultOutOfRangeWarnsOnce) {
  float_record big = from_double(0x1p1000);
  float_record tiny = from_double(0x1p-1000);
  float_record r;
  // The products and the quotient reach 2^2000 and 2^-2000, well outside the format on either
  // side.
  mul_floats_G03(&big, &big, &r);
  EXPECT_EQ(r.exponent, 2047);
  mul_floats_G03(&tiny, &tiny, &r);
  EXPECT_EQ(r.exponent, 0);
  div_floats_G03(&tiny, &big, &r);
  EXPECT_EQ(r.exponent, 0);
  float_record max = from_double(DBL_MAX);
  add_floats_G03(&max, &max, &r);
  EXPECT_EQ(r.exponent, 2047);
  float_record low = from_double(0x1.8p-1022);
  float_record lower = from_double(0x1p-1022);
  // 1.5 * 2^-1022 - 2^-1022 is 2^-1023, which the host could hold as a subnormal. The records have
  // none, so the result becomes zero with a range warning.
  subtract_floats_G03(&low, &lower, &r);
  EXPECT_EQ(r.exponent, 0);
  EXPECT_EQ(warnings(), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(FloatArithTest, WarningSwitchAndLimitControlWarnings) {
  float_record one = from_long(1);
  float_record zero{};
  float_record r;
  // The setter returns the previous setting: 1 after init, then 0 when the switch is turned back
  // on below.
  EXPECT_EQ(set_float_warning_switch_G03(0), 1);
  div_floats_G03(&one, &zero, &r);
  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(set_float_warning_switch_G03(1), 0);
  set_float_warning_limit_G03(2);
  // Of four divisions by zero only the first two are reported under a limit of 2.
  for (int i = 0; i < 4; ++i) div_floats_G03(&one, &zero, &r);
  EXPECT_EQ(warnings(), (std::vector<int>{2, 2}));
  EXPECT_EQ(init_floats_G03(), 0);  // a new run starts unlimited
  div_floats_G03(&one, &zero, &r);
  // Init resets the limit but not the fixture's list, so the two earlier codes and the new one
  // make three.
  EXPECT_EQ(warnings().size(), 3u);
}

TEST_F(FloatArithTest, ResultMayBeAnOperand) {
  float_record x = from_long(3);
  float_record y = from_long(4);
  // The result overlaps the first operand, then both operands, then the divisor, so a routine must
  // finish reading its inputs before it writes: 3 * 4 = 12, 12 + 12 = 24, 24 / 4 = 6.
  mul_floats_G03(&x, &y, &x);
  EXPECT_EQ(float_to_long_G03(&x), 12);
  add_floats_G03(&x, &x, &x);
  EXPECT_EQ(float_to_long_G03(&x), 24);
  div_floats_G03(&x, &y, &y);
  EXPECT_EQ(float_to_long_G03(&y), 6);
}

TEST_F(FloatArithTest, MulAndAddCharBuildsDecimalNumbers) {
  float_record x{};
  // Each call replaces x by 10 * x + digit: 1, 12, 123, then 1230 + 15 = 1245. The digit may
  // exceed 9.
  for (int digit : {1, 2, 3, 15}) mul_and_add_char_G03(&x, digit);
  EXPECT_EQ(float_to_long_G03(&x), 1245);
  float_record big = from_double(0x1p1021);  // exponent 2044: 10x cannot fit
  // 10 * 2^1021 is 1.25 * 2^1024, just past the largest exponent.
  mul_and_add_char_G03(&big, 1);
  EXPECT_EQ(big.exponent, 2047);
  EXPECT_EQ(warnings(), std::vector<int>{1});
}

TEST_F(FloatArithTest, NegationFlipsNonZeroValuesAndReturnsTheSign) {
  float_record x = from_long(5);
  // The return value is the sign after the flip, so 1 means the value is now negative. Zero keeps
  // sign 0, as a negative zero is not a valid record.
  EXPECT_EQ(neg_float_G03(&x), 1);
  EXPECT_EQ(float_to_long_G03(&x), -5);
  EXPECT_EQ(neg_float_G03(&x), 0);
  float_record zero{};
  EXPECT_EQ(neg_float_G03(&zero), 0);
  EXPECT_EQ(zero.sign, 0);
}

TEST_F(FloatArithTest, RelationalOperators) {
  // The list holds neighbours that differ only in exponent, only in the last mantissa bit or only
  // in sign, and negative values, where a larger magnitude means a smaller number.
  const double values[] = {-0x1p1000, -2.5, -0x1p-1022, 0.0, 0x1p-1022, 0x1.8p-1022, 1.0, 0x1.0000000000001p0, 0x1p1023};
  const char* names[] = {"<", ">", "<=", ">=", "==", "!="};
  for (double a : values) {
    for (double b : values) {
      float_record x = from_double(a);
      float_record y = from_double(b);
      // The entries must follow the operator codes 0 to 5 that relational_floats_G03 takes, in the
      // same order as names.
      const bool expected[] = {a < b, a > b, a <= b, a >= b, a == b, a != b};
      for (int op = 0; op < 6; ++op)
        EXPECT_EQ(relational_floats_G03(&x, &y, op), expected[op] ? 1 : 0) << a << " " << names[op] << " " << b;
    }
  }
  float_record overflow = *float_overflow_G03();
  float_record max = from_double(DBL_MAX);
  // The overflow value has exponent 2047 against 2046 for DBL_MAX, so it ranks above every finite
  // value, and comparing it raises no warning.
  EXPECT_EQ(relational_floats_G03(&max, &overflow, 0), 1);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(FloatArithTest, ConstantsAreSetByInit) {
  EXPECT_EQ(float_to_long_G03(float_one_G03()), 1);
  EXPECT_EQ(float_to_long_G03(float_minus_one_G03()), -1);
  EXPECT_EQ(is_zero_float_G03(float_zero_G03()), 1);
  const float_record* overflow = float_overflow_G03();
  // The top bit is free for overflow, then come the leading one and 52 fraction ones; the last ten
  // bits are zero.
  const std::uint8_t mantissa[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0x00};
  EXPECT_EQ(overflow->exponent, 2047);
  EXPECT_EQ(std::memcmp(overflow->mantissa, mantissa, 8), 0);
  float_record* fresh = new_float_G03();
  EXPECT_EQ(is_zero_float_G03(fresh), 1);
}

}  // namespace
