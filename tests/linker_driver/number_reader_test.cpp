/*
 * Checks how an option number is read through a cursor: the value, the place where the cursor
 * stops, and the fatal messages. Both tests walk a table of cases, the failing ones under
 * capture().
 */
#include "linker/driver/number_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "linker/driver/diag_slots.h"
#include "run_capture.h"

namespace {

using linker_test::capture;

class NumberReaderTest : public linker_test::LinkerRunTest {};

struct Case {
  const char* text;
  bool decimal;
  std::uint32_t value;
  const char* rest;
};

// A leading dot selects decimal even when the flag is false: "100" gives 0x100, which is 256, but
// ".100" gives 100. Reading stops at the first character that is no digit of the base in use.
TEST_F(NumberReaderTest, ReadsHexadecimalDecimalAndLeavesTheRest) {
  const Case cases[] = {
      {"100", false, 0x100, ""},        {".100", false, 100, ""},
      {"100", true, 100, ""},           {"FfFfFfFf", false, 0xFFFFFFFF, ""},
      {"4294967295", true, 0xFFFFFFFF, ""}, {"12,3", false, 0x12, ",3"},
      {"1fg", false, 0x1F, "g"},        {"19a", true, 19, "a"},
  };
  for (const Case& c : cases) {
    const char* cursor = c.text;
    EXPECT_EQ(linker::read_option_number(c.decimal, cursor), c.value) << c.text;
    EXPECT_STREQ(cursor, c.rest) << c.text;
  }
}

struct Failure {
  const char* text;
  bool decimal;
  const char* message;
};

TEST_F(NumberReaderTest, MissingDigitsAndOverflowAreFatal) {
  // Both overflow cases are 2 to the power 32, one more than the largest value accepted above.
  const Failure cases[] = {
      {"", false, "Error[e51]: Hexadecimal value expected in option -p\n"},
      {"x", true, "Error[e51]: Decimal value expected in option -px\n"},
      {".", false, "Error[e51]: Decimal value expected in option -p.\n"},
      {"100000000", false, "Error[e52]: Overflow on value in option -p100000000\n"},
      {"4294967296", true, "Error[e52]: Overflow on value in option -p4294967296\n"},
  };
  for (const Failure& c : cases) {
    linker::reset_run_state();
    // The messages take the option text from slots 3 and 4, so both are filled after the reset and
    // before the call.
    linker::diag_text_arg(3, "-p");
    linker::diag_text_arg(4, c.text);
    const char* cursor = c.text;
    auto run = capture([&] { linker::read_option_number(c.decimal, cursor); });
    EXPECT_EQ(run.status, 3) << c.text;
    EXPECT_EQ(run.output, std::string(c.message) + linker_test::kFatalLine);
  }
}

}  // namespace
