// Broken records and bad arguments reach the error callback with the
// routine's name and the exact text.
#include <functional>
#include <stdexcept>

#include "tests/runtime_float/float_fixture.h"

namespace {

class FloatErrorsTest : public FloatTest {
 protected:
  // Runs the call and expects the fixture's callback to have thrown. Only float_failure is caught,
  // so another exception reaches the test framework and fails the test there.
  static void expect_failure(const std::function<void()>& call, const char* function, const char* message) {
    try {
      call();
      ADD_FAILURE() << "no internal error, expected " << message;
    } catch (const float_failure& failure) {
      EXPECT_EQ(failure.function, function);
      EXPECT_EQ(failure.message, message);
    }
  }
};

// Starts from a valid 1.0 (sign 0, exponent 1023, leading bit 0x40) and lets the caller break one
// thing, so that a single rule is violated. The change is a plain function pointer, which a lambda
// without captures converts to.
float_record one_with(void (*change)(float_record&)) {
  float_record r{0, 1023, {0x40, 0, 0, 0, 0, 0, 0, 0}};
  change(r);
  return r;
}

// The bits named in the messages lie around the 53-bit value: 0x80 of byte 0 above the leading
// one, the two low bits of byte 6 just below the last fraction bit, and byte 7 under those.
// Messages are compared in full, so their spelling is part of what is checked.
TEST_F(FloatErrorsTest, CheckDoubleNamesEachBrokenInvariant) {
  const struct {
    void (*change)(float_record&);
    const char* message;
  } cases[] = {
      {[](float_record& r) { r.mantissa[0] |= 0x80; }, "illegal overflow bit in argument."},
      {[](float_record& r) { r.mantissa[6] = 0x02; }, "illegal g and/or r bit in argument."},
      {[](float_record& r) { r.mantissa[6] = 0x01; }, "illegal g and/or r bit in argument."},
      {[](float_record& r) { r.mantissa[7] = 1; }, "illegal sticky."},
      {[](float_record& r) { r.sign = 2; }, "illegal bit(s) in sign."},
      {[](float_record& r) { r.exponent = 0; }, "inconsistent zero repressentation in argument."},
      {[](float_record& r) { r.mantissa[0] = 0; }, "inconsistent zero repressentation in argument."},
      {[](float_record& r) { r = float_record{1, 0, {}}; }, "invalid sign and/or sticky in zero float."},
      {[](float_record& r) { r.mantissa[0] = 0x20; }, "argument is not normalized."},
      {[](float_record& r) { r.exponent = 2048; }, "double float exponent too large."},
      {[](float_record& r) { r.exponent = -5; }, "negative exponent not allowed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    float_record bad = one_with(c.change);
    float_record good = *float_one_G03();
    float_record result;
    expect_failure([&] { check_double_G03(&bad); }, "check_double_G03", c.message);
    // The operations report through check_double_G03, so the failure carries the checker's name
    // and not theirs. The bad record is tried as the second operand here and as the first one
    // below.
    expect_failure([&] { add_floats_G03(&good, &bad, &result); }, "check_double_G03", c.message);
    expect_failure([&] { mul_floats_G03(&bad, &good, &result); }, "check_double_G03", c.message);
  }
}

TEST_F(FloatErrorsTest, BadArgumentsAreInternalErrors) {
  float_record one = *float_one_G03();
  float_record result;
  expect_failure([&] { add_floats_G03(&one, nullptr, &result); }, "check_double_G03", "missing float argument.");
  expect_failure([&] { relational_floats_G03(nullptr, &one, 0); }, "check_double_G03", "missing float argument.");
  expect_failure([&] { float_to_long_G03(nullptr); }, "check_double_G03", "missing float argument.");
  // This is -0.5. Truncation alone would make it 0, but the unsigned conversion rejects it for its
  // sign.
  float_record minus_half = {1, 1022, {0x40, 0, 0, 0, 0, 0, 0, 0}};
  // 16 is already refused, while arith_test.cpp passes 15 successfully. Too large and negative
  // digits share one message.
  expect_failure([&] { mul_and_add_char_G03(&one, 16); }, "mul_and_add_char_G03",
                 "second argument to large, must be within range [0, 16].");
  expect_failure([&] { mul_and_add_char_G03(&one, -1); }, "mul_and_add_char_G03",
                 "second argument to large, must be within range [0, 16].");
  // Operator codes run from 0 to 5, so 6 is the first invalid one.
  expect_failure([&] { relational_floats_G03(&one, &one, 6); }, "relational_floats_G03", "no such rel. oper");
  expect_failure([&] { float_to_unsigned_long_G03(&minus_half); }, "float_to_unsigned_long_G03", "float is negative");
  // get_ieee_high_G03 tests the exponent range itself, so here the failure names that routine. The
  // mantissa is a valid leading one, leaving only the exponent wrong.
  float_record huge = {0, 2048, {0x40}};
  float_record negative = {0, -1, {0x40}};
  expect_failure([&] { get_ieee_high_G03(&huge); }, "get_ieee_high_G03",
                 "exponent to large, must be within range [0,2047].");
  expect_failure([&] { get_ieee_high_G03(&negative); }, "get_ieee_high_G03",
                 "exponent to small, must be within range [0,2047].");
}

TEST_F(FloatErrorsTest, InitNeedsItsCallbacks) {
  auto fail = [](const char* function, const char* message, std::int32_t, std::int32_t) {
    throw float_failure{function, message};
  };
  auto memory = [](std::size_t) -> void* { return nullptr; };
  auto warning = [](int) {};
  // Without an error callback there is nothing to report through, so init returns 1. The other two
  // missing callbacks go to the error callback just supplied.
  EXPECT_EQ(init_floats_G03(memory, nullptr, warning), 1);
  expect_failure([&] { init_floats_G03(nullptr, fail, warning); }, "init_floats_G03", "no get_memory");
  expect_failure([&] { init_floats_G03(memory, fail, nullptr); }, "init_floats_G03", "no warning");
  // Callbacks can also be installed first and picked up by init without arguments. SetUp puts the
  // fixture's own back before the next test.
  set_float_callbacks_G03(memory, fail, warning);
  // Init succeeds although this get_memory yields nothing; the null shows up only when a record is
  // requested.
  EXPECT_EQ(init_floats_G03(), 0);
  expect_failure([] { new_float_G03(); }, "new_float_G03", "get_memory returned no memory");
}

TEST_F(FloatErrorsTest, AnErrorCallbackThatReturnsStillStopsTheOperation) {
  auto returns = [](const char*, const char*, std::int32_t, std::int32_t) {};
  auto memory = [](std::size_t) -> void* { return nullptr; };
  ASSERT_EQ(init_floats_G03(memory, returns, [](int) {}), 0);
  float_record one = *float_one_G03();
  // Since the callback returns instead of throwing, the package throws std::logic_error itself, so
  // the bad digit is never used and the operand keeps its value, as the next check shows.
  EXPECT_THROW(mul_and_add_char_G03(&one, 20), std::logic_error);
  EXPECT_EQ(float_to_long_G03(&one), 1);
}

TEST_F(FloatErrorsTest, AFailingScanLeavesWarningsUnlimited) {
  // The source breaks the scan half-way; the one-warning limit must not stay.
  struct throwing_source {
    static int next(void* context) {
      int& calls = *static_cast<int*>(context);
      // The first call delivers the digit 1 and the second throws, so the scan is abandoned after
      // it has lowered the limit.
      if (++calls == 2) throw float_failure{"source", "broken"};
      return '1';
    }
  };
  int calls = 0;
  // The source keeps a pointer to calls, which must therefore outlive the scan.
  float_char_source source{&throwing_source::next, &calls};
  float_record* value = nullptr;
  EXPECT_THROW(scan_decimal_literal_G03(&source, &value), float_failure);
  float_record one = *float_one_G03();
  float_record zero{};
  float_record r;
  // Two divisions are needed: with the scan's limit of one still in force, only the first would be
  // recorded.
  div_floats_G03(&one, &zero, &r);
  div_floats_G03(&one, &zero, &r);
  EXPECT_EQ(warnings().size(), 2u);
}

}  // namespace
