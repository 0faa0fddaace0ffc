#include "linker/driver/misra_rule_sets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "linker/driver/misra_options.h"
#include "option_test_support.h"

namespace {

using linker::ClMisrac1998Helper;
using linker::ClMisrac2004Helper;
using linker::ClNumberPairRange;
using linker::ClNumberRange;

struct Case {
  const char* text;
  const char* expected;  // the summary, or "!" and the exception text
};

template <class Set>
std::string parsed(Set& set, const char* text) {
  try {
    set.Parse(text);
  } catch (const std::invalid_argument& e) {
    return std::string("!") + e.what();
  }
  return set.Text();
}

TEST(MisraRulesTest, RuleSetsOf1998) {
  const Case cases[] = {
      {"", "1-127"},
      {"all", "1-127"},
      {"all,~5-9", "1-4 10-127"},
      {"10-", "10-127"},
      {"-3", "1-3"},
      {"5-3", ""},
      {"1,2,4", "1 2 4"},
      {"1-3,~2", "1 3"},
      {"~-50,all,~60-", "1-59"},
      {"1-4000000000", "1-127"},
      {"99999999999999999999", ""},
      {"required",
       "1 5-9 11 14 16 17 19-21 24-26 29-35 37-39 42 43 45 46 50 52-54 56-59 61 62 64 65 68-80 "
       "83 84 87-91 94-96 98-100 103-127"},
      {"1.2", "!Unknown item type in range option"},
      {"~all", "!'~' can only be applied to number or range."},
      {"misc", "!Unknown argument 'misc'"},
      {"1,,2", "!Unknown item type in range option"},
      {"1 2", "!Unknown item type in range option"},
  };
  for (const Case& c : cases) {
    ClNumberRange set(std::make_unique<ClMisrac1998Helper>());
    EXPECT_EQ(parsed(set, c.text), c.expected) << c.text;
  }

  ClNumberRange open(std::make_unique<ClMisrac1998Helper>());
  open.Parse("10-");
  EXPECT_TRUE(open.IsEnabled(1000));
  EXPECT_TRUE(open.IsEnabled(0xFFFFFFFF));
  EXPECT_FALSE(open.IsEnabled(9));
  ClNumberRange up_to(std::make_unique<ClMisrac1998Helper>());
  up_to.Parse("-3");
  EXPECT_TRUE(up_to.IsEnabled(0));
  // The item before the bad one has taken effect.
  ClNumberRange partial(std::make_unique<ClMisrac1998Helper>());
  parsed(partial, "1.2");
  EXPECT_TRUE(partial.IsEnabled(1));
}

TEST(MisraRulesTest, RuleSetsOf2004) {
  const Case cases[] = {
      {"", "1-21"},
      {"5", "5"},
      {"1.3-3.2", "1.3-3.2"},  // 1.3 1.4 1.5 2 3.1 3.2 make one run
      {"4,5.1,5.2", "4-5.2"},
      {"all,~8", "1-7 9-21"},
      {"all,~3.2-", "1-3.1"},
      {"-2.3", "1-2.3"},
      {"20-", "20 21"},
      {"3.4-", "3.4-21"},
      {"8.1-8.3,~8.2", "8.1 8.3"},
      {"1-3", "1-3"},
      {"0.1-1.2", "1.1 1.2"},
      {"25.1-25.3,1", "1"},
      {"4000000000-", ""},
      {"-4000000000", "1-21"},
      {"8.5-8.2", "!Range should be in low to high order"},
      {"1.", "!Missing number after dot"},
      {"1.x", "!Missing number after dot"},
      {"~all", "!'~' can only be applied to value or range."},
      {"x", "!Unknown argument 'x'"},
  };
  for (const Case& c : cases) {
    ClNumberPairRange set(std::make_unique<ClMisrac2004Helper>());
    EXPECT_EQ(parsed(set, c.text), c.expected) << c.text;
  }
  ClNumberPairRange required(std::make_unique<ClMisrac2004Helper>());
  const std::string text = parsed(required, "required");
  EXPECT_EQ(text.rfind("1.1-1.4 2.1-2.3 3.1 3.2 3.4-5.4 6.1 6.2 6.4-11.2 11.5", 0), 0u) << text;
}

TEST(MisraRulesTest, HugeRangesReturnAtOnce) {
  const auto start = std::chrono::steady_clock::now();
  ClNumberRange rules(std::make_unique<ClMisrac1998Helper>());
  rules.Parse("1-4000000000,~4000000000-,-4000000000,~0-4294967295,3000000000-");
  ClNumberPairRange pairs(std::make_unique<ClMisrac2004Helper>());
  pairs.Parse("1.1-1.4000000000,4000000000.1-4000000000.4000000000,~-4000000000.7,9-");
  EXPECT_EQ(rules.Text(), "");
  EXPECT_EQ(pairs.Text(), "9-21");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

class MisraOptionsTest : public options_test::LinkerTest {};

TEST_F(MisraOptionsTest, BaseHelpersHaveNoBounds) {
  ClNumberRange plain;
  auto run = options_test::capture([&] { plain.Text(); });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Diagnostic: Override this."), std::string::npos);
}

TEST_F(MisraOptionsTest, OptionsSummariesAndTheLinkersQuestion) {
  ASSERT_EQ(run_options({"--misrac1998=11,23", "--misrac_verbose"}).status, -1);
  EXPECT_EQ(linker::misrac1998_checked_text(), "11 23");
  EXPECT_TRUE(linker::misrac_rule_enabled(23));
  EXPECT_FALSE(linker::misrac_rule_enabled(25));
  EXPECT_FALSE(linker::misrac2004_given());

  restart();
  ASSERT_EQ(run_options({"--misrac1998=11", "--misrac2004=8.9"}).status, -1);
  EXPECT_TRUE(linker::misrac_rule_enabled(25));
  EXPECT_EQ(linker::misrac2004_checked_text(), "8.9");
  auto summary = options_test::capture([] { linker::print_misra_summary(); });
  EXPECT_EQ(summary.output,
            "  Enabled MISRA C 1998 rules: 11\n  Checked MISRA C 1998 rules: 11\n\n"
            "  Enabled MISRA C 2004 rules: 8.9\n  Checked MISRA C 2004 rules: 8.9\n\n");

  restart();
  ASSERT_EQ(run_options({"--misrac"}).status, -1);
  EXPECT_EQ(linker::misrac1998_enabled_text(), "1-127");
  EXPECT_TRUE(linker::misrac_rule_enabled(127));
  restart();
  auto unmapped = options_test::capture([] { linker::misrac_rule_enabled(30); });
  EXPECT_NE(unmapped.output.find("Diagnostic: Unexpected misra 1998 rule"), std::string::npos);

  restart();
  auto bad = run_options({"--misrac2004=8.5-8.2"});
  EXPECT_EQ(bad.status, 3);
  EXPECT_EQ(bad.output, "Error[e106]: Syntax error or bad argument in --misrac2004=8.5-8.2\n"
                        "   Range should be in low to high order" +
                            std::string(options_test::kFatalLine));
}

}  // namespace
