/*
 * Checks the readers that turn linker option text into numbers, address ranges, segment names and
 * tokens. A reader moves the caller's cursor along the text and can fail in two ways: it returns
 * false without a message, or it stops the run with a numbered error. The table tests fold value,
 * failure offset and error number into one string through outcome(), after resetting the run state
 * for each case.
 */
#include "linker/driver/option_values.h"

#include <gtest/gtest.h>

#include <string>

#include "linker/placement/area_address.h"
#include "option_test_support.h"

namespace {

using linker::AreaRangeVector;
using linker::CheckedInt64;
using options_test::capture;
using options_test::Captured;

class OptionValuesTest : public options_test::LinkerTest {
 protected:
  // The option and argument the messages print.
  void prepare(const char* text) {
    // Messages print arguments 3 and 4 one after the other, so "1000-0FFF" shows up as
    // "-Z1000-0FFF". They have to be set before a reader that may fail.
    linker::diag_text_arg(3, "-Z");
    linker::diag_text_arg(4, text);
  }
};

// "first-last" per range, "first+" for an open one, "first()" for an empty
// one; "fail@N" when the reader fails without a message at offset N.
std::string ranges_text(const AreaRangeVector& ranges) {
  std::string text;
  for (const linker::AreaRange& r : ranges) {
    if (!text.empty()) text += ' ';
    text += linker::offset_text(r.first);
    if (r.empty) {
      text += "()";
    } else {
      // A nonzero flag adds "!" after the last address, as in "2000-fffffffe!" for the lone bound
      // 2000. An empty range shows neither its last address nor its flag.
      text += "-" + linker::offset_text(r.last);
      if (r.flag != 0) text += "!";
    }
  }
  return text;
}

// Expected: a text of the value or ranges, or "eN" for the error that
// stops the run.
struct Case {
  const char* text;
  const char* expected;
};

std::string outcome(const Captured& run, bool ok, const char* text, const char* cursor,
                    const std::string& result) {
  // The run status is tested first because a stopped reader never assigns ok, which would
  // otherwise turn "e106" into "fail@N". Text left over after a success is reported too: "7 x"
  // gives "7 rest@1", with N counted in decimal from the start of the text.
  if (run.status != -1) return "e" + std::to_string(run.error());
  if (!ok) return "fail@" + std::to_string(cursor - text);
  if (*cursor != '\0') return result + " rest@" + std::to_string(cursor - text);
  return result;
}

TEST_F(OptionValuesTest, ValuesAndExpressions) {
  // Digits are hexadecimal unless a dot leads: 100 is 0x100, .100 is 0x64. Minus groups from the
  // left, so 8-2-1 is 5, but shifts group from the right: 1<<2<<3 is 1<<16, or 0x10000. In 7|8^1&3
  // the & goes first (1), then ^ (9), then | (f). Values are signed 64-bit, so 1<<3E fits and
  // 1<<3F ends in e52.
  const Case cases[] = {
      {"100", "100"},
      {".100", "64"},
      {"0x100", "100"},
      {"ABC", "abc"},
      {"'ABC'", "e163"},
      {"0X100", "e163"},
      {"''", "e164"},
      {"'AB", "e106"},
      {"", "e51"},
      {".", "e51"},
      {"100000000", "e52"},
      {"1.5", "1"},
      {"(1+2*3)", "7"},
      {"(8-2-1)", "5"},
      {"(1<<2<<3)", "10000"},
      {"(2+3<<1)", "a"},
      {"(10>>1)", "8"},
      {"(0-7/2)", "-3"},
      {"(0-7%2)", "-1"},
      {"(7|8^1&3)", "f"},
      {"(F0&3C|1)", "31"},
      {"((0-1)&FF)", "ff"},
      {"(1<<100)", "e52"},
      {"(1<<3E)", "4000000000000000"},
      {"(1<<3F)", "e52"},
      {"(4000000000000000*2)", "e52"},
      {"(1<<(0-1))", "e106"},
      {"(1/0)", "e106"},
      {"(5%0)", "e106"},
      {"(1+2", "e106"},
      {"(1 +2)", "e106"},
      {"1+2", "3"},
      {"7 x", "7 rest@1"},
  };
  for (const Case& c : cases) {
    linker::reset_run_state();
    prepare(c.text);
    const char* cursor = c.text;
    CheckedInt64 value;
    bool ok = false;
    Captured run = capture([&] { ok = linker::read_expression(cursor, value); });
    EXPECT_EQ(outcome(run, ok, c.text, cursor, linker::offset_text(value)), c.expected) << c.text;
  }
}

TEST_F(OptionValuesTest, MessagesNameTheOptionAndTheValues) {
  prepare("1000-0FFF");
  const char* cursor = "1000-0FFF";
  AreaRangeVector ranges;
  Captured run = capture([&] {
    linker::read_range_list(nullptr, cursor, ranges, linker::kRangeUpward, linker::VoArea());
  });
  EXPECT_EQ(run.output, "Error[e140]: The range declaration used in -Z1000-0FFF is illegal since "
                        "0x1000 > 0xfff.\n" + std::string(options_test::kFatalLine));

  linker::reset_run_state();
  prepare("'X'");
  cursor = "'X'";
  CheckedInt64 value;
  run = capture([&] { linker::read_primary(cursor, value); });
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')),
            "Error[e163]: The command line symbol \"X\" in -Z'X' is not defined.");
}

TEST_F(OptionValuesTest, RangeLists) {
  // The mode decides what a lone bound means: 2000 opens upward in mode 1 and reaches down to 0 in
  // mode 2. After ":+" comes a size, so 200:+10 ends at 200+10-1 = 20f. Copies made by "*" lie one
  // range size apart, 100 for [0-FF], unless "+" gives a step. "/" cuts at multiples of its
  // operand. In the e52 case with 1<<3E, the second copy would start at 2^63, past the signed
  // range.
  struct ListCase {
    const char* text;
    int mode;
    const char* expected;
  } cases[] = {
      {"", 1, ""},
      {"100-1FF", 1, "100-1ff"},
      {"100-1FF,200:+10", 1, "100-1ff 200-20f"},
      {"1000:+0", 1, "1000()"},
      {"2000", 1, "2000-fffffffe!"},
      {"2000", 2, "0-2000!"},
      {"(1000+1)-(2000)", 1, "1001-2000"},
      {"A+1-B", 1, "fail@1"},
      {"1000-0FFF", 1, "e140"},
      {"10:+(0-1)", 1, "e140"},
      {"(0-1)-10", 1, "e156"},
      {"[0-FF]*3+1000", 1, "0-ff 1000-10ff 2000-20ff"},
      {"[0-FF]*3", 1, "0-ff 100-1ff 200-2ff"},
      {"[0-FF]", 1, "0-ff"},
      {"[0-FF]*0", 1, ""},
      {"[8000-27FFF]/10000", 1, "8000-ffff 10000-1ffff 20000-27fff"},
      {"[10-2F]/10,5", 1, "10-1f 20-2f 5-fffffffe!"},
      {"[100]", 1, "fail@4"},
      {"[100-1FF", 1, "fail@8"},
      {"[0-FF]*(10000*10000)", 1, "e52"},
      {"[0-FF]*(0-1)", 1, "e106"},
      {"[0-FF]/0", 1, "e106"},
      {"[0-FF]/(0-10)", 1, "e106"},
      {"[0-0]*100000", 1, "e106"},
      {"[0-FFFFFFFF]/1", 1, "e106"},
      {"[(1<<3E)-(1<<3E)]*2+(1<<3E)", 1, "e52"},
      {"100;200", 1, "fail@3"},
  };
  for (const ListCase& c : cases) {
    linker::reset_run_state();
    prepare(c.text);
    const char* cursor = c.text;
    AreaRangeVector ranges;
    bool ok = false;
    Captured run = capture([&] {
      ok = linker::read_range_list(nullptr, cursor, ranges, c.mode, linker::VoArea::FromKind(1));
    });
    EXPECT_EQ(outcome(run, ok, c.text, cursor, ranges_text(ranges)), c.expected) << c.text;
  }
}

TEST_F(OptionValuesTest, ListsEndAtTheGivenPositionAndTakeSegments) {
  // The end position, text + 11, is the ';' after "100-1FF,300". With a null end, as in
  // RangeLists, the same character makes the reader fail.
  const char* text = "100-1FF,300;400";
  const char* cursor = text;
  AreaRangeVector ranges;
  ASSERT_TRUE(linker::read_range_list(text + 11, cursor, ranges, linker::kRangeUpward,
                                      linker::VoArea()));
  EXPECT_EQ(ranges_text(ranges), "100-1ff 300-fffffffe!");
  EXPECT_EQ(cursor, text + 11);

  // A repeat of 65,536 copies is still allowed.
  ranges.clear();
  cursor = "[0-0]*10000";
  ASSERT_TRUE(linker::read_range_list(nullptr, cursor, ranges, 1, linker::VoArea()));
  EXPECT_EQ(ranges.size(), 65536u);

  linker::SegmentNameList segments;
  ranges.clear();
  cursor = "{CODE},100-1FF,{DATA_Z}";
  ASSERT_TRUE(linker::read_range_and_segment_list(segments, cursor, ranges, linker::VoArea()));
  EXPECT_EQ(segments, (linker::SegmentNameList{"CODE", "DATA_Z"}));
  EXPECT_EQ(ranges_text(ranges), "100-1ff");

  const std::string long_name = "{" + std::string(257, 'S') + "}";
  cursor = long_name.c_str();
  EXPECT_FALSE(linker::read_range_and_segment_list(segments, cursor, ranges, linker::VoArea()));
  cursor = "{OPEN";
  EXPECT_FALSE(linker::read_range_and_segment_list(segments, cursor, ranges, linker::VoArea()));
}

TEST_F(OptionValuesTest, TokensAndFields) {
  prepare("");
  // The 0x prefix is consumed but left out of the token, which keeps its letter case.
  const char* cursor = "0xAB_c.d+1";
  std::string token;
  ASSERT_TRUE(linker::read_token(cursor, token));
  EXPECT_EQ(token, "AB_c.d");
  EXPECT_STREQ(cursor, "+1");

  const std::string too_long(258, 'A');
  cursor = too_long.c_str();
  Captured run = capture([&] { linker::read_token(cursor, token); });
  EXPECT_EQ(run.error(), 106);

  std::string field;
  cursor = "name=rest";
  // The result tells whether a delimiter was met, and the cursor stays on it so the caller can see
  // which one. Without a delimiter the field is still filled.
  EXPECT_TRUE(linker::read_field(cursor, "=,", field));
  EXPECT_EQ(field, "name");
  EXPECT_STREQ(cursor, "=rest");
  cursor = "plain";
  EXPECT_FALSE(linker::read_field(cursor, "=,", field));
  EXPECT_EQ(field, "plain");
  EXPECT_STREQ(cursor, "");
}

}  // namespace
