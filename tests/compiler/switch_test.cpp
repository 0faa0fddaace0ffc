// Switch: the strategy as a function of the sorted cases and the cost
// tables, and the test chains run over every selector value, so each
// value must reach the code of its own case.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "compiler/frontend/run_context.h"
#include "compiler/frontend/statements.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

using compiler::CaseValue;
using compiler::SwitchStrategy;

// The target's default tables (int selector: index 1) and a label of two
// bytes.
constexpr compiler::SwitchCosts kDefaultCosts{{2, 2, 2}, {3, 4, 6}, {4, 8, 14}, 2, false, false, false, false};

std::vector<CaseValue> each_its_own_label(std::vector<std::int32_t> values) {
  std::vector<CaseValue> cases;
  for (std::size_t i = 0; i < values.size(); ++i) cases.push_back(CaseValue{values[i], static_cast<int>(i)});
  return cases;
}

TEST(CompilerSwitch, StrategyFollowsTheCostEstimates) {
  std::vector<std::int32_t> dense, sparse;
  for (int v = 0; v < 40; ++v) dense.push_back(v);
  for (int v = 0; v < 10; ++v) sparse.push_back(v * 100);
  const struct {
    const char* name;
    std::vector<CaseValue> cases;
    SwitchStrategy strategy;
    std::uint32_t range, value, chain;
  } rows[] = {
      {"1 and 100", each_its_own_label({1, 100}), SwitchStrategy::kTestChain, 208, 12, 16},
      {"0 to 39", each_its_own_label(dense), SwitchStrategy::kRangeTable, 88, 164, 320},
      {"0, 100, ..., 900", each_its_own_label(sparse), SwitchStrategy::kValueTable, 1810, 44, 80},
  };
  for (const auto& row : rows) {
    const compiler::SwitchChoice c = compiler::choose_switch_strategy(row.cases, 2, true, kDefaultCosts);
    EXPECT_EQ(c.strategy, row.strategy) << row.name;
    EXPECT_EQ(c.range_cost, row.range) << row.name;
    EXPECT_EQ(c.value_cost, row.value) << row.name;
    EXPECT_EQ(c.chain_cost, row.chain) << row.name;
  }
}

TEST(CompilerSwitch, RunsWithOneLabelCountTwoTests) {
  EXPECT_EQ(compiler::choose_switch_strategy({{1, 0}, {2, 0}, {3, 0}}, 2, true, kDefaultCosts).tests, 2);
  EXPECT_EQ(compiler::choose_switch_strategy({{1, 0}, {3, 0}}, 2, true, kDefaultCosts).tests, 2);
  EXPECT_EQ(compiler::choose_switch_strategy({{1, 0}, {2, 1}}, 2, true, kDefaultCosts).tests, 2);
  // An unsigned selector orders 0xffff above 0: a range of 65535 values.
  EXPECT_EQ(compiler::choose_switch_strategy({{0, 0}, {-1, 1}}, 2, false, kDefaultCosts).range_cost, 0xffffu);
}

TEST(CompilerSwitch, ForcedStrategiesWin) {
  compiler::SwitchCosts costs = kDefaultCosts;
  costs.only_test_chain = true;
  std::vector<std::int32_t> dense;
  for (int v = 0; v < 40; ++v) dense.push_back(v);
  EXPECT_EQ(compiler::choose_switch_strategy(each_its_own_label(dense), 2, true, costs).strategy,
            SwitchStrategy::kTestChain);
  costs.only_value_table = true;
  EXPECT_EQ(compiler::choose_switch_strategy(each_its_own_label(dense), 2, true, costs).strategy,
            SwitchStrategy::kValueTable);
}

std::string switch_op(const std::vector<std::string>& cvm) {
  for (const std::string& line : cvm) {
    if (line.rfind("-138 ", 0) == 0 || line.rfind("-139 ", 0) == 0) return line.substr(0, 4);
    if (line.rfind("-143 ", 0) == 0 || line.rfind("-142 ", 0) == 0) return "chain";
  }
  return "none";
}

std::string switch_source(const std::vector<int>& values) {
  std::string s = "int x, y; void f(void){ switch(x){";
  for (int v : values) s += "case " + std::to_string(v) + ": y = " + std::to_string(v) + "; break; ";
  return s + "} }";
}

TEST(CompilerSwitch, TheCompilerChoosesByTheDefaultTables) {
  std::vector<int> dense, sparse;
  for (int v = 0; v < 40; ++v) dense.push_back(v);
  for (int v = 0; v < 10; ++v) sparse.push_back(v * 100);
  EXPECT_EQ(switch_op(compile_functions(switch_source({1, 100})).cvm), "chain");
  EXPECT_EQ(switch_op(compile_functions(switch_source(dense)).cvm), "-138");
  const ExpressionRun r = compile_functions(switch_source(sparse));
  EXPECT_EQ(switch_op(r.cvm), "-139");
  // The table lists the cases by value and ends with the default (the
  // switch's exit without one).
  for (const std::string& line : r.cvm)
    if (line.rfind("-139 ", 0) == 0) {
      EXPECT_EQ(line, "-139 3 0 0:L1 100:L2 200:L3 300:L4 400:L5 500:L6 600:L7 700:L8 800:L9 900:L10 default:L11");
    }
}

TEST(CompilerSwitch, CasesAreSortedWhateverTheSourceOrder) {
  std::vector<int> sparse;
  for (int v = 9; v >= 0; --v) sparse.push_back(v * 100);
  for (const std::string& line : compile_functions(switch_source(sparse)).cvm)
    if (line.rfind("-139 ", 0) == 0) {
      std::istringstream in(line.substr(9));
      std::vector<int> values;
      for (std::string entry; in >> entry && entry.rfind("default", 0) != 0;) values.push_back(std::stoi(entry));
      EXPECT_EQ(values, (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
    }
}

TEST(CompilerSwitch, ACharSelectorIsWidenedForALargeCase) {
  const ExpressionRun r = compile_functions("char c; int y; void f(void){ switch(c){case 300: y = 1; break; case 1: y = 2;} }");
  bool widened = false;
  for (const std::string& line : r.cvm) widened = widened || line == "-170 2 4 0";  // plain char is unsigned here
  std::string all;
  for (const std::string& line : r.cvm) all += line + "\n";
  EXPECT_TRUE(widened) << all;
}

// Runs the test chain from the selector for one value: the value of the
// first constant the code after the tests loads, which the fixture makes
// the case's own value.
std::int64_t run_chain(const std::vector<std::string>& cvm, std::int64_t selector) {
  std::map<std::string, std::size_t> labels;
  std::vector<std::vector<std::string>> words;
  for (std::size_t i = 0; i < cvm.size(); ++i) {
    std::istringstream in(cvm[i]);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    if (w[0] == "-3") labels[w[3]] = i;
    words.push_back(w);
  }
  std::size_t pc = 0;
  while (pc < words.size() && words[pc][0] != "-177") ++pc;  // the selector's load
  ++pc;
  for (int steps = 0; pc < words.size() && steps < 10000; ++steps) {
    const std::vector<std::string>& w = words[pc];
    const int op = std::stoi(w[0]);
    if (op >= -143 && op <= -140) {
      const std::int64_t v = std::stoll(w[2]);
      const bool jump = op == -143 ? selector != v : op == -142 ? selector == v : op == -141 ? selector < v : selector > v;
      pc = jump ? labels.at(w[3]) : pc + 1;
    } else if (op == -135) {
      pc = labels.at(w[3]);
    } else if (op == -3 || op == -126 || op == -170) {
      ++pc;
    } else {
      return op == -178 ? std::stoll(w[3]) : -1000;
    }
  }
  return -2000;
}

TEST(CompilerSwitch, EveryValueReachesItsCaseThroughTheTestChain) {
  // y = the case's value; falling in from the case above adds nothing
  // before the load, so the first load names the case entered.
  const char* sources[] = {
      // runs, a hole of one value, singles, groups with and without fall-in
      "int x, y; void f(void){ switch(x){ case 1: case 2: case 3: case 5: case 6: y = 1; break;"
      " case 10: y = 10; case 12: case 13: y = 12; break; case 20: y = 20; default: y = 99; } }",
      "int x, y; void f(void){ switch(x){ default: y = 99; case 4: y = 4; case 7: case 8: y = 7; } }",
      "int x, y; void f(void){ y = 0; switch(x){ y = 5; case 2: y = 2; break; case 9: case 11: y = 9; } }",
      "unsigned x; int y; void f(void){ switch(x){ case 0: case 1: y = 1; break; case 65535: y = 3; break; } }",
  };
  const std::map<std::int64_t, std::int64_t> expected[] = {
      {{1, 1}, {2, 1}, {3, 1}, {4, 99}, {5, 1}, {6, 1}, {7, 99}, {10, 10}, {11, 99}, {12, 12}, {13, 12}, {14, 99},
       {20, 20}, {0, 99}, {-5, 99}, {30, 99}},
      {{4, 4}, {7, 7}, {8, 7}, {5, 99}, {0, 99}, {9, 99}},
      {{2, 2}, {9, 9}, {11, 9}, {10, -1000}, {0, -1000}},
      {{0, 1}, {1, 1}, {65535, 3}, {2, -1000}},
  };
  for (std::size_t i = 0; i < std::size(sources); ++i) {
    const ExpressionRun r = compile_functions(sources[i], {}, [] { compiler::run().cfe.case_only_case_switch = 1; });
    ASSERT_EQ(r.console.find("Error["), std::string::npos) << r.console;
    for (const auto& [value, reached] : expected[i])
      EXPECT_EQ(run_chain(r.cvm, value), reached) << sources[i] << " with " << value;
  }
}

}  // namespace
}  // namespace compiler_test
