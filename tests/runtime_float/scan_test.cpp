// Decimal literals: exact images, the error flag, range warnings, and
// agreement with the host's correctly rounded strtod.
#include <cstdio>
#include <cstdlib>
#include <random>

#include "tests/runtime_float/float_fixture.h"

namespace {

// A literal with the two halves of its double image and its single image.
struct literal_case {
  const char* text;
  std::uint32_t high;
  std::uint32_t low;
  std::uint32_t single;
};

// The last two rows are ties for a single, whose step there is 2: 2^24 + 1 goes down to 2^24 and
// 2^24 + 3 goes up to 2^24 + 4, each time to the even neighbour. The doubles hold both exactly.
constexpr literal_case k_literals[] = {
    {"1.5", 0x3FF80000, 0x00000000, 0x3FC00000},
    {"0.1", 0x3FB99999, 0x9999999A, 0x3DCCCCCD},
    {"0", 0x00000000, 0x00000000, 0x00000000},
    {"10", 0x40240000, 0x00000000, 0x41200000},
    {".5", 0x3FE00000, 0x00000000, 0x3F000000},
    {"2.5e3", 0x40A38800, 0x00000000, 0x451C4000},
    {"1E-1", 0x3FB99999, 0x9999999A, 0x3DCCCCCD},
    {"16777217", 0x41700000, 0x10000000, 0x4B800000},
    {"16777219", 0x41700000, 0x30000000, 0x4B800002},
};

class FloatScanTest : public FloatTest {};

TEST_F(FloatScanTest, LiteralsPackToTheirImages) {
  for (const literal_case& c : k_literals) {
    SCOPED_TRACE(c.text);
    scan_result r = scan(c.text);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(get_ieee_high_G03(&r.value), c.high);
    EXPECT_EQ(get_ieee_low_G03(&r.value), c.low);
    EXPECT_EQ(single_image(r.value), c.single);
  }
  EXPECT_TRUE(warnings().empty());
}

TEST_F(FloatScanTest, OnePointFiveIsExponent1023AndMantissa0x60) {
  scan_result r = scan("1.5");
  EXPECT_EQ(r.value.exponent, 1023);
  // 0x40 is the leading one and 0x20 the half. The stored exponent is biased, so 1023 stands for
  // 2^0.
  EXPECT_EQ(r.value.mantissa[0], 0x60);
  EXPECT_EQ(r.value.sign, 0);
}

TEST_F(FloatScanTest, ExponentLetterWithoutDigitsSetsTheFlag) {
  // The inputs end after the letter, after a sign, or with a character that is no digit. Each sets
  // the flag but still delivers the digits before the letter, 1.0.
  for (const char* text : {"1e", "1E", "1e+", "1.0e-", "1ex"}) {
    SCOPED_TRACE(text);
    scan_result r = scan(text);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(double_image(r.value), 0x3FF0000000000000u);
  }
}

TEST_F(FloatScanTest, TheCharacterAfterTheLiteralIsConsumed) {
  const struct {
    const char* text;
    std::size_t consumed;
  } cases[] = {{"12;", 3}, {"1.5f", 4}, {"1.5e3L", 6}, {"1e+x", 4}, {"1.2.3", 4}, {"7", 2}};
  // The scanner finds the end of a literal only by reading one character too many and does not
  // give it back, so the caller must account for it. In "1.2.3" that is the second point, the
  // fourth character.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(scan(c.text).consumed, c.consumed);
  }
}

TEST_F(FloatScanTest, PowersBeyondTheFormatOverflowWithOneWarning) {
  // Some powers do not fit in 32 bits and the last not in 64, so the exponent has to saturate
  // while it is read instead of wrapping to a small number. 1e309 is only just above the largest
  // double.
  for (const char* text : {"1e400", "1e99999999999", "1e309", "123456789e99999999999999999999"}) {
    SCOPED_TRACE(text);
    warnings().clear();
    scan_result r = scan(text);
    EXPECT_EQ(r.value.exponent, 2047);
    EXPECT_EQ(double_image(r.value), 0x7FFFFFFFFFFFFFFFu);
    // However many scaling steps leave the range, one literal gives one warning.
    EXPECT_EQ(warnings(), std::vector<int>{1});
  }
}

TEST_F(FloatScanTest, TooSmallPowersGiveZeroWithOneWarning) {
  // The last literal is 1e-317, reached only by combining the places after the point with the
  // written power. The host has a subnormal for it, but here it becomes zero.
  for (const char* text : {"1e-400", "1e-99999999999", "0.0000001e-310"}) {
    SCOPED_TRACE(text);
    warnings().clear();
    scan_result r = scan(text);
    EXPECT_EQ(r.value.exponent, 0);
    EXPECT_EQ(r.value.sign, 0);
    EXPECT_EQ(warnings(), std::vector<int>{1});
  }
}

TEST_F(FloatScanTest, ZeroStaysZeroWhateverThePower) {
  // Without a nonzero digit the power has no effect, even one that would overflow by itself, and
  // no warning is given.
  for (const char* text : {"0e400", "0.000e-99999", "0e99999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(double_image(scan(text).value), 0u);
  }
  EXPECT_TRUE(warnings().empty());
}

TEST_F(FloatScanTest, WarningsAreUnlimitedAgainAfterAScan) {
  scan("1e400");
  float_record one = from_long(1);
  float_record zero{};
  float_record q;
  div_floats_G03(&one, &zero, &q);
  div_floats_G03(&one, &zero, &q);
  // The 1 comes from the scan, which allows itself a single warning; both divisions after it must
  // be reported again.
  EXPECT_EQ(warnings(), (std::vector<int>{1, 2, 2}));
}

// Past 2^53 each digit rounds: the scan must give what the digits give one
// by one through mul_and_add_char_G03.
TEST_F(FloatScanTest, LongDigitStringsRoundDigitByDigit) {
  // The first text is 2^53 + 1, the first integer a double cannot hold. Rounding after each digit
  // can differ from rounding once, so the reference is the digit routine and not strtod.
  for (const char* text : {"9007199254740993", "90071992547409930", "123456789012345678901234567890",
                           "99999999999999999999999999999999999999999", "18446744073709551617"}) {
    SCOPED_TRACE(text);
    float_record expected{};
    for (const char* c = text; *c; ++c) mul_and_add_char_G03(&expected, *c - '0');
    EXPECT_EQ(double_image(scan(text).value), double_image(expected));
  }
}

// Up to 15 significant digits and a combined power of ten of at most 22 in
// magnitude, every step of the scan is exact but the last, so the result must
// be the correctly rounded double.
TEST_F(FloatScanTest, ShortLiteralsMatchHostStrtodBitForBit) {
  std::mt19937_64 random(20240611);
  int mismatches = 0;
  for (int i = 0; i < 20000 && mismatches < 10; ++i) {
    // 15 digits stay below 2^53, and 10^22 is the largest power of ten a double holds exactly, so
    // one final multiplication or division does all the rounding.
    int digit_count = 1 + static_cast<int>(random() % 15);
    std::string digits;
    for (int k = 0; k < digit_count; ++k) digits += static_cast<char>('0' + random() % 10);
    // The point may fall before all digits, among them, after the last, or up to two zeros ahead
    // of the first.
    int point = static_cast<int>(random() % (digit_count + 3));  // digits before the point
    std::string text;
    int fraction = 0;
    if (point == 0) {
      text = "0." + digits;
      fraction = digit_count;
    } else if (point > digit_count) {
      text = "." + std::string(static_cast<std::size_t>(point - digit_count), '0') + digits;
      // The zeros count as places too: digits "42" with point 4 give ".0042" and four places.
      fraction = point;
    } else {
      text = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
      fraction = digit_count - point;
    }
    int power = static_cast<int>(random() % 45) - 22;  // the combined power
    // Adding the places back makes the value digits * 10^power. For ".0042" and power 3 the text
    // gets e7, which is 42000.
    int exponent = power + fraction;
    // An exponent of zero is left out in a quarter of its cases, so literals without an exponent
    // part occur too.
    if (random() % 4 != 0 || exponent != 0) text += (random() % 2 ? "e" : "E") + std::to_string(exponent);
    double expected = std::strtod(text.c_str(), nullptr);
    // All digits may be zero; zeros have tests of their own.
    if (expected == 0) continue;
    scan_result r = scan(text);
    double got = to_double(r.value);
    std::uint64_t want_bits, got_bits;
    std::memcpy(&want_bits, &expected, 8);
    std::memcpy(&got_bits, &got, 8);
    // The single is taken from the already rounded double, just as the package packs it from its
    // record, so both sides round twice in the same way.
    float want_single = static_cast<float>(expected);
    std::uint32_t want_single_bits;
    std::memcpy(&want_single_bits, &want_single, 4);
    if (got_bits != want_bits || single_image(r.value) != want_single_bits) {
      ++mismatches;
      ADD_FAILURE() << text << ": got " << std::hex << got_bits << " / " << single_image(r.value) << ", strtod "
                    << want_bits << " / " << want_single_bits;
    }
  }
  // Values lie between 1e-22 and 1e37, within the single range, so neither the scan nor the
  // packing may warn.
  EXPECT_TRUE(warnings().empty());
}

}  // namespace
