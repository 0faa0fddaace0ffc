/*
 * Checks the conversions between typed values and text in both directions, for integers, pointers
 * and single floats, and the number parser as well. Tables of chosen cases fix spelling, rounding
 * and status flags. Two loops of 3000 generated cases hold the float code against the host's
 * snprintf and strtof. Writing goes through value_text, while reading calls FromString through the
 * value's own type and then looks at the words and flags. The generators start from fixed states,
 * so a failure can be repeated.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulator/debugger/parse_number.h"
#include "values_test_support.h"

namespace debugger::test {
namespace {

struct FloatTextCase {
  // Given as bits, so that denormals, infinities, NaN and the sign of zero are exact.
  std::uint32_t image;
  const char* format;
  const char* text;
};

// With "d" an exponent of zero is not written, and an exact short decimal drops its spare zeros:
// 0xBE800000 is exactly -0.25 and gives -2.5E-1. 0x3DCCCCCD lies slightly above 0.1, so it keeps
// all six places as 1.000000E-1. The other formats print the 32-bit image instead of the number.
TEST(values_text, FloatToString) {
  const FloatTextCase cases[] = {
      {0x3F800000, "d", "1.0"},          {0x3F000000, "d", "5.0E-1"},
      {0x42C80000, "d", "1.0E+2"},       {0xBE800000, "d", "-2.5E-1"},
      {0x40490FDB, "d", "3.141593"},     {0x3DCCCCCD, "d", "1.000000E-1"},
      {0x4CEB79A3, "d", "1.234568E+8"},  {0x3B23D70A, "d", "2.500000E-3"},
      {0x00000000, "d", "0.0"},          {0x80000000, "d", "-0.0"},
      {0x7F800000, "d", "INF"},          {0xFF800000, "d", "-INF"},
      {0x7FC00000, "d", "NaN"},          {0x7F7FFFFF, "d", "3.402823E+38"},
      {0x00000001, "d", "1.401298E-45"}, {0x41200000, "d", "1.0E+1"},
      {0x411FFFFF, "d", "9.999999"},     {0x3F800000, "x", "3f800000"},
      {0xBF800000, "X", "BF800000"},     {0x00000003, "b", "11"},
      {0x3F800000, "o", "7740000000"},
  };
  for (const FloatTextCase& c : cases) {
    EXPECT_EQ(value_text(ieee(c.image), c.format), c.text) << std::hex << c.image << " " << c.format;
  }
}

TEST(values_text, FloatToStringMatchesHostDigits) {
  // Seven significant digits, correctly rounded from the stored value.
  std::uint64_t state = 99;
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 31 bits, and the mask clears the lowest exponent bit too. The exponent
    // field is therefore even and at most 254, so infinity and NaN cannot occur.
    std::uint32_t image = static_cast<std::uint32_t>(state >> 33) & 0x7F7FFFFF;
    if (image == 0) continue;
    const std::string ours = value_text(ieee(image), "d");
    float f;
    std::memcpy(&f, &image, sizeof f);
    char host[32];
    std::snprintf(host, sizeof host, "%.6e", static_cast<double>(f));
    // A stored value exactly halfway between two 7-digit texts scales to no
    // exact binary fraction, so either neighbour is a faithful text.
    char precise[64];
    std::snprintf(precise, sizeof precise, "%.30e", static_cast<double>(f));
    // In "%.30e" text the first digit is at index 0 and the point at index 1, so the seventh digit
    // is at index 7 and index 8 starts the part that is rounded away. A 5 followed by 21 zeros
    // there marks a tie.
    if (std::strncmp(precise + 8, "5000000000000000000000", 22) == 0) continue;
    // Compare mantissa digits and exponent, ignoring trailing zeros we drop.
    std::string digits = std::string(1, host[0]) + std::string(host + 2, host + 8);
    const int host_exponent = std::atoi(std::strchr(host, 'e') + 1);
    std::string our_digits;
    int our_exponent = 0;
    // Collects the digits up to the exponent. "1.0E+2" gives 10, which is then padded to 1000000
    // to match the host's seven digits.
    for (const char* c = ours.c_str(); *c && *c != 'E'; ++c) {
      if (*c != '.') our_digits += *c;
    }
    // Our text has no E when the exponent is zero, and then the initial 0 stands.
    if (const char* e = std::strchr(ours.c_str(), 'E')) our_exponent = std::atoi(e + 1);
    while (our_digits.size() < digits.size()) our_digits += '0';
    EXPECT_EQ(our_digits, digits) << ours << " vs " << host;
    EXPECT_EQ(our_exponent, host_exponent) << ours << " vs " << host;
  }
}

struct IntegerTextCase {
  SsValue value;
  const char* format;
  const char* text;
};

// Bases other than ten show the bits in the width of the type, so the char -1 is ff and the short
// -32768 is 100000 in octal. Pointers print in upper-case hexadecimal even with "d".
TEST(values_text, IntegerToString) {
  const IntegerTextCase cases[] = {
      {integer(char_code, -128), "d", "-128"},
      {integer(char_code, -1), "x", "ff"},
      {integer(char_code, -1), "b", "11111111"},
      {integer(ushort_code, 0), "o", "0"},
      {integer(ushort_code, 0xABCD), "X", "ABCD"},
      {integer(long_code, INT32_MIN), "d", "-2147483648"},
      {integer(ulong_code, 0xFFFFFFFF), "d", "4294967295"},
      {integer(short_code, -32768), "o", "100000"},
      {pointer(TypeObject::pointer_kind0, 0x1A2B), "d", "1A2B"},
      {pointer(TypeObject::pointer_kind0, 0x1A2B), "x", "1a2b"},
      {pointer(TypeObject::pointer_kind9, 0x1A2B), "b", "1101000101011"},
  };
  for (const IntegerTextCase& c : cases) {
    EXPECT_EQ(value_text(c.value, c.format), c.text) << c.text;
  }
}

TEST(values_text, DigitsThatDoNotFitGiveError) {
  // 32 binary digits and the NUL need 33 bytes.
  EXPECT_EQ(value_text(integer(ulong_code, 0x80000000), "b", 30), "Error");
  // The same number with room for all its digits: 2 to the power 31 is a 1 and 31 zeros.
  EXPECT_EQ(value_text(integer(ulong_code, 0x80000000), "b", 33), std::string(1, '1') + std::string(31, '0'));
}

struct IntegerReadCase {
  int code;
  const char* text;
  std::int64_t expected;
};

// The prefix picks the base, and reading stops at the first character that is no digit of it: "09"
// is octal and ends before the 9, giving 0. Text without a number gives 0. Results wrap to the
// type, so "-12" as an unsigned char is 256 - 12 = 244, and none of these cases sets a flag.
TEST(values_text, IntegerFromString) {
  const IntegerReadCase cases[] = {
      {short_code, "0x1F", 31}, {short_code, "017", 15},   {uchar_code, "-12", 244},
      {short_code, "09", 0},    {short_code, "12abc", 12}, {short_code, "-0X10", -16},
      {short_code, "", 0},      {short_code, "abc", 0},    {uchar_code, "0x1FF", 255},
      {long_code, "-2147483648", INT32_MIN},
  };
  for (const IntegerReadCase& c : cases) {
    SsValue v(type_object_by_code(c.code));
    v.type->FromString(v, c.text);
    EXPECT_EQ(words_of(v), words_of(integer(c.code, c.expected))) << c.text;
    EXPECT_EQ(v.flags, 0u) << c.text;
  }
}

struct FloatReadCase {
  const char* text;
  std::uint32_t image;
  std::uint32_t status;
};

// Too large a number becomes infinity and too small a one a signed zero, both marked inexact as
// well; huge exponents must end the same way. A leading zero does not mean octal: "017e1" is 170.
// Characters after the number are ignored, so "+2.5E+1x" is 25.
TEST(values_text, FloatFromString) {
  const FloatReadCase cases[] = {
      {"1.5", 0x3FC00000, 0},
      {"-inf", 0xFF800000, 0},
      {"Inf", 0x7F800000, 0},
      {"nan", 0x7FFFFFFF, 0},
      {"nonsense", 0x7FFFFFFF, status_illegal},
      {"1e40", 0x7F800000, status_overflow | status_inexact},
      {"1e-50", 0x00000000, status_underflow | status_inexact},
      {"1e99999999999", 0x7F800000, status_overflow | status_inexact},
      {"-1e-99999999999", 0x80000000, status_underflow | status_inexact},
      {"1e70000", 0x7F800000, status_overflow | status_inexact},
      {"10000000000000000000000000000000000000000000000000", 0x7F800000,
       status_overflow | status_inexact},
      {"0.000", 0x00000000, 0},
      {"", 0x00000000, 0},
      {"-0", 0x80000000, 0},
      {"0.1", 0x3DCCCCCD, status_inexact},
      {"16777217", 0x4B800000, 0},
      {"3.4028235e38", 0x7F7FFFFF, status_inexact},
      {"1.4e-45", 0x00000001, status_inexact},
      {"+2.5E+1x", 0x41C80000, 0},
      {"017e1", 0x432A0000, 0},
      {"0.0025", 0x3B23D70A, status_inexact},
      {"123456789", 0x4CEB79A3, status_inexact},
  };
  for (const FloatReadCase& c : cases) {
    SsValue v(type_object_by_code(float_code));
    v.type->FromString(v, c.text);
    EXPECT_EQ(image_of(v), c.image) << c.text;
    // Compared as a whole, so an additional status bit fails the row too.
    EXPECT_EQ(v.flags, c.status) << c.text;
  }
}

TEST(values_text, FloatFromStringMatchesHostReading) {
  std::uint64_t state = 7;
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    char text[48];
    const unsigned mantissa = static_cast<unsigned>(state >> 40);
    // Gives -50 to 39, enough to go below the smallest denormal and above the largest float.
    const int exponent = static_cast<int>((state >> 20) % 90) - 50;
    // A mantissa of 1234567 and an exponent of -3 give "34567.176366e-3".
    std::snprintf(text, sizeof text, "%u.%ue%d", mantissa % 100000, mantissa / 7, exponent);
    SsValue v(type_object_by_code(float_code));
    v.type->FromString(v, text);
    const float host = std::strtof(text, nullptr);
    std::uint32_t host_image;
    std::memcpy(&host_image, &host, sizeof host_image);
    // Images must agree bit for bit; no rounding tolerance is allowed.
    EXPECT_EQ(image_of(v), host_image) << text;
  }
}

struct ParseCase {
  const char* text;
  int base;
  std::uint32_t number;
  int used;
};

// Base 0 recognises 0x but reads a plain leading zero as decimal, so "019" is 19. Base 8 takes the
// digit 9 as well: 1 * 8 + 9 = 17. 4294967296 is 2 to the power 32 and wraps to 0, though all ten
// digits count as used.
TEST(values_text, ParseNumber) {
  const ParseCase cases[] = {
      {"0x1f;", 0, 31, 4},  {"019", 0, 19, 3},        {"19", 8, 17, 2},
      {"ff", 16, 255, 2},   {"ff", 10, 0, 0},         {"4294967296", 10, 0, 10},
      {"0X1G", 0, 1, 3},    {"12 34", 10, 12, 2},
  };
  for (const ParseCase& c : cases) {
    // A number no row expects, so a call that stores nothing is noticed, also where the result is
    // 0.
    std::uint32_t number = 12345;
    EXPECT_EQ(parse_number(c.text, number, c.base), c.used) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
}

}  // namespace
}  // namespace debugger::test
