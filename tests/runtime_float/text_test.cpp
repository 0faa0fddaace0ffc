// Decimal text of records.
#include "tests/runtime_float/float_fixture.h"

namespace {

class FloatTextTest : public FloatTest {};

TEST_F(FloatTextTest, ShortPrecisionTexts) {
  const struct {
    const char* literal;
    const char* text;
  } cases[] = {
      {"5.0", "5.0"},
      {"0.0001234567", "0.0001234567"},
      {"1234567.0", "1.234567E+06"},
      {"9.9999999", "10.0"},
      {"0", "0.0"},
      {"0.5", "0.5"},
      {"123456", "123456.0"},
      {"0.00001", "1.0E-05"},
      {"99999999", "1.0E+08"},
      {"0.99999999", "1.0"},
      {"1e100", "1.0E+100"},
      {"3.25e-300", "3.25E-300"},
  };
  for (const auto& c : cases) {
    float_record value = scan(c.literal).value;
    EXPECT_STREQ(float_to_text_G03(&value, 6), c.text) << c.literal;
  }
}

TEST_F(FloatTextTest, LongPrecisionAndNegativeValues) {
  float_record value = scan("3.14159265358979").value;
  EXPECT_STREQ(float_to_text_G03(&value, 8), "3.1415926536");
  neg_float_G03(&value);
  EXPECT_STREQ(float_to_text_G03(&value, 0), "-3.141593");
  float_record million = scan("12345678901").value;
  neg_float_G03(&million);
  EXPECT_STREQ(float_to_text_G03(&million, 10), "-1.2345678901E+10");
}

TEST_F(FloatTextTest, OverflowValueHasAText) {
  EXPECT_STREQ(float_to_text_G03(float_overflow_G03(), 6), "3.595386E+308");
  EXPECT_TRUE(warnings().empty());
}

}  // namespace
