#include <gtest/gtest.h>

#include <climits>

#include "assembler/expression.h"
#include "line_services.h"

namespace {

using z80_test::hex;
using z80_test::line;

struct Folding {
  const char* expression;
  const char* bytes;  // LD HL,x
};

class Folds : public testing::TestWithParam<Folding> {};

TEST_P(Folds, ToTheirValue) {
  const std::string text = std::string(" LD HL,") + GetParam().expression;
  const auto result = line(text.c_str());
  EXPECT_EQ(hex(result.code), GetParam().bytes) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Operators, Folds,
    testing::Values(Folding{"10 MOD 0", "21 00 00"}, Folding{"HIGH(-1)", "21 FF 00"},
                    Folding{"HWRD(-1)", "21 FF FF"}, Folding{"5 .UGT. -1", "21 00 00"},
                    Folding{"5 .GT. -1", "21 01 00"}, Folding{"'AB' = 'AB'", "21 01 00"},
                    Folding{"1 OR 2 = 2", "21 00 00"}, Folding{"2+3*4", "21 0E 00"},
                    Folding{"(2+3)*4", "21 14 00"}, Folding{"1 SHL 4 + 1", "21 20 00"},
                    Folding{"-(3)", "21 FD FF"}, Folding{"LOW 1234H", "21 34 00"},
                    Folding{".BINNOT. 0", "21 FF FF"}, Folding{"7 & 12 | 1", "21 05 00"},
                    Folding{"100 / 7", "21 0E 00"}, Folding{"-7 % 3", "21 FF FF"},
                    Folding{"BYTE2 123456H", "21 34 00"}, Folding{"$+3", "21 03 00"}));

TEST(Expression, DivisionByZeroWarnsAndFoldsToMinusOne) {
  const auto result = line(" LD HL,10/0");
  EXPECT_EQ(hex(result.code), "21 FF FF");
  EXPECT_TRUE(result.has_warning(14));
}

TEST(Expression, DateOutOfRange) {
  const auto result = line(" LD HL,DATE 7");
  EXPECT_TRUE(result.has_error(48));
  EXPECT_EQ(result.diagnostics[0].text, "1-6");
}

TEST(Expression, MostNegativeByMinusOneDoesNotTrap) {
  std::int32_t r = 0;
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpDiv, false, INT32_MIN, -1, &r));
  EXPECT_EQ(r, INT32_MIN);
  for (std::uint16_t code : {assembler::kOpMod, assembler::kOpModToken}) {
    ASSERT_TRUE(assembler::fold_values_A08(code, false, INT32_MIN, -1, &r));
    EXPECT_EQ(r, 0);
  }
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpMinus, true, 0, INT32_MIN, &r));
  EXPECT_EQ(r, INT32_MIN);
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpMul, false, INT32_MIN, -1, &r));
  EXPECT_EQ(r, INT32_MIN);
}

TEST(Expression, ShiftsTakeTheCountModulo32) {
  std::int32_t r = 0;
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpShl, false, 1, 33, &r));
  EXPECT_EQ(r, 2);
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpShr, false, -1, 28, &r));
  EXPECT_EQ(r, 15);
}

TEST(Expression, PowerAndNibblesHaveNoSpellingButFold) {
  std::int32_t r = 0;
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpPower, false, 3, 4, &r));
  EXPECT_EQ(r, 81);
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpPower, false, 3, -1, &r));
  EXPECT_EQ(r, 1);
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpNibble0 + 2, true, 0, 0x1234, &r));
  EXPECT_EQ(r, 2);
  EXPECT_FALSE(assembler::fold_values_A08(200, false, 1, 1, &r));
}

TEST(Expression, ByteOperandOutOfRangeWarnsAndTruncates) {
  const auto result = line(" LD A,300");
  EXPECT_EQ(hex(result.code), "3E 2C");
  EXPECT_TRUE(result.has_warning(402));
}

}  // namespace
