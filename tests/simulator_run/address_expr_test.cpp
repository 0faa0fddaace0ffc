// Address expressions: hexadecimal numbers, registers, symbols, module
// qualification, and the errors of each form.
#include <gtest/gtest.h>

#include "run_session.h"
#include "simulator/debugger/run_services/address_expr.h"
#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace {

// value counts only when ok is true, and error only when it is false.
struct Outcome {
  bool ok;
  uint32_t value;
  int error;
};

Outcome evaluate(const char* text, int guard = 0) {
  Outcome o{false, 0, 0};
  uint32_t value = 0;
  // A raised error leaves the lambda before ok is set, makes done false and puts its number in
  // o.error. A null result without a raised error counts as not ok too.
  const bool done = rimz80::under_recovery_point(
      [&] {
        o.ok = rimz80::eval_address_expr_M60(text, &value, nullptr, 0, 0, 0, guard) != nullptr;
      },
      &o.error);
  if (!done) o.ok = false;
  o.value = value;
  return o;
}

TEST(AddressExpression, ValuesAndErrors) {
  runtest::Session s(runtest::fixture("hello.d01"));
  // Gives the register a value that differs from the hexadecimal digit A, so the case "A" shows
  // that the register wins over the number 0x0A.
  s.set_reg("A", 0x5A);
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
    int error;
  } cases[] = {
      {"10+20*2", true, 0x50, 0},
      {"-(4-6)", true, 2, 0},
      {"8/0", false, 0, 117},
      {"*3", false, 0, 110},
      {"A", true, 0x5A, 0},
      {"?C_PUTCHAR+1", true, 0x15, 0},
      {"HELLO\\?C_EXIT", true, 0x15, 0},
      {"'a'", true, 0x61, 0},
      {"(1", false, 0, 110},
      {"zz", false, 0, 73},
      {"nomod\\x", false, 0, 71},
      {"a\\b\\c", false, 0, 73},
  };
  // Numbers are hexadecimal and * binds tighter than +: 10+20*2 is 0x10 + 0x40 = 0x50. ?C_PUTCHAR
  // is at 0x14, so adding 1 gives 0x15.
  for (const Case& c : cases) {
    const Outcome o = evaluate(c.text);
    EXPECT_EQ(o.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(o.value, c.value) << c.text;
    } else {
      EXPECT_EQ(o.error, c.error) << c.text;
    }
  }
}

TEST(AddressExpression, PositiveGuardRejectsTrailingTextAndKeepsOuterRecoveryPoint) {
  runtest::Session s(runtest::fixture("hello.d01"));
  // A start value that is not null, so the nullptr expected below must come from the call.
  const char* result = "not called";
  int number = 0;
  const bool completed = rimz80::under_recovery_point(
      [&] { result = rimz80::eval_address_expr_M60("12 zz", nullptr, nullptr, 0, 0, 0, 1); },
      &number);
  // With guard 1 the error ends inside the call: the outer recovery point sees a normal finish,
  // and the number 110 has to be fetched from last_error_number_M00.
  EXPECT_TRUE(completed);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(rimz80::last_error_number_M00(), 110);
}

TEST(SymbolLookup, DescriptionsOfAddresses) {
  runtest::Session s(runtest::fixture("hello.d01"));
  EXPECT_STREQ(rimz80::address_description_M60(0x14), "?C_PUTCHAR");
  EXPECT_STREQ(rimz80::address_description_M60(0x06), "loop");
  // An address without a symbol is described by its four hexadecimal digits.
  EXPECT_STREQ(rimz80::address_description_M60(0x0B), "000B");
  uint32_t value = 0;
  uint8_t type = 0;
  EXPECT_EQ(rimz80::symbol_value_M60("?C_EXIT", &value, &type), 1);
  EXPECT_EQ(value, 0x15u);
  EXPECT_EQ(rimz80::symbol_value_M60("loop", &value, &type), 0) << "kind 3 is no symbol value";
}

TEST(SymbolLookup, SecondAddressWithoutFirstIsAnInternalError) {
  runtest::Session s(runtest::fixture("hello.d01"));
  EXPECT_STREQ(rimz80::symbol_from_address_M60(0x14, 1, 1), "?C_PUTCHAR");
  // The third argument 0 asks for a further symbol at the address started with 1. There is none at
  // 0x14, and 0x15 was not started at all, which is what raises the diagnostic.
  EXPECT_EQ(rimz80::symbol_from_address_M60(0x14, 1, 0), nullptr);
  EXPECT_EQ(rimz80::symbol_from_address_M60(0x15, 1, 0), nullptr);
  // Stops here when nothing was reported, since back() on an empty vector is undefined.
  ASSERT_FALSE(s.diagnostics.empty());
  EXPECT_NE(s.diagnostics.back().find("symbol_from_address_M60"), std::string::npos);
}

}  // namespace
