// Numbers and bank:offset addresses of the target options and the
// disassembler's notation.
#include <gtest/gtest.h>

#include <cstring>

#include "simulator/engine/number_text.h"

namespace rimz80 {
namespace {

// Drives parse_number_text with literal texts and checks what comes back through the returned end
// pointer and the output arguments. The table test covers radix marks, bank:offset forms and
// refused texts; the second test covers the edge of 32 bits. A null return means that the text is
// no number, so the outputs are compared only after the pointer has been checked.
TEST(DisasmParseNumberText, RadixPrefixesSuffixesAndBanks) {
  struct Case {
    const char* text;
    bool number;
    uint32_t value;
    int form;
    size_t used;
  };
  // Digits without a radix mark are read as hex. The value of a banked address is the bank shifted
  // left by 16 plus the offset, cut to 8 and 16 bits: 1FF:12345 gives FFh and 2345h, so FF2345h. A
  // comma ends the number without refusing it, while a digit outside the radix, as in 19y, refuses
  // the whole text.
  const Case cases[] = {
      {"1234h", true, 0x1234, kPlainNumber, 5},  {"$1234", true, 0x1234, kPlainNumber, 5},
      {"0x1234", true, 0x1234, kPlainNumber, 6}, {"1234", true, 0x1234, kPlainNumber, 4},
      {"10t", true, 10, kPlainNumber, 3},        {"101y", true, 5, kPlainNumber, 4},
      {"17o", true, 15, kPlainNumber, 3},        {"17Q", true, 15, kPlainNumber, 3},
      {"2:1234", true, 0x21234, kBankOffset, 6}, {":1234", true, 0x1234, kOffsetOnly, 5},
      {"1FF:12345", true, 0xFF2345, kBankOffset, 9},
      {"12,3", true, 0x12, kPlainNumber, 2},
      {"19y", false, 0, 0, 0},                   {"1:2:3", false, 0, 0, 0},
      {"g1", false, 0, 0, 0},                    {"9o", false, 0, 0, 0},
      {"1at", false, 0, 0, 0},                   {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int kind = 0, form = 0;
    uint32_t value = 0;
    const char* end = parse_number_text(c.text, kind, value, form);
    if (!c.number) {
      EXPECT_EQ(end, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(end, nullptr) << c.text;
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
    EXPECT_EQ(kind, kNumberKind) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(form, c.form) << c.text;
  }
}

// A number that does not fit 32 bits is no number to the options: either
// refused or flagged, never silently wrapped.
TEST(DisasmParseNumberText, NumbersBeyond32BitsAreNeverWrappedSilently) {
  int kind = 0, form = 0;
  uint32_t value = 0;
  bool overflow = false;
  const char* end = parse_number_text("123456789h", kind, value, form, &overflow);
  EXPECT_TRUE(end == nullptr || overflow);
  // The overflow variable is not reset between the calls, so if the first call set it, this one
  // has to clear it.
  ASSERT_NE(parse_number_text("0FFFFFFFFh", kind, value, form, &overflow), nullptr);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(value, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace rimz80
