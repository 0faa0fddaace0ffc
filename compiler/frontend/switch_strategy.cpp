// How a switch is compiled: a range table indexed by the value, a table of
// values searched at run time, or a chain of tests, whichever the
// target's cost tables estimate smallest.
#include "compiler/frontend/statements.h"

namespace compiler {
namespace {

// A test chain tests a single value once and a run of consecutive values
// with one label by its two bounds.
int chain_tests(const std::vector<CaseValue>& cases) {
  int tests = 0;
  for (std::size_t i = 0; i < cases.size();) {
    std::size_t j = i;
    while (j + 1 < cases.size() && cases[j + 1].group == cases[i].group &&
           static_cast<std::int64_t>(cases[j + 1].value) == static_cast<std::int64_t>(cases[j].value) + 1)
      ++j;
    tests += j == i ? 1 : 2;
    i = j + 1;
  }
  return tests;
}

}  // namespace

SwitchChoice choose_switch_strategy(const std::vector<CaseValue>& cases, int selector_size, bool is_signed,
                                    const SwitchCosts& costs) {
  const auto n = static_cast<std::uint32_t>(cases.size());
  const int k = selector_size / 2;
  const std::uint32_t z = static_cast<std::uint32_t>(selector_size);
  const std::uint32_t label_size = static_cast<std::uint32_t>(costs.case_label_size);
  SwitchChoice c{};
  c.tests = chain_tests(cases);
  std::int64_t low = 0, high = 0;
  if (!cases.empty()) {
    low = is_signed ? static_cast<std::int64_t>(cases.front().value) : static_cast<std::uint32_t>(cases.front().value);
    high = is_signed ? static_cast<std::int64_t>(cases.back().value) : static_cast<std::uint32_t>(cases.back().value);
  }
  const std::int64_t span = high - low;
  c.range_cost = span < 0x10000 ? static_cast<std::uint32_t>((span + 2) * label_size + 2 * z + costs.table[k]) : 0xffff;
  c.value_cost = n * (label_size + z) + static_cast<std::uint32_t>(costs.value[k]);
  c.chain_cost = static_cast<std::uint32_t>(c.tests) * static_cast<std::uint32_t>(costs.test[k]);
  if (costs.only_value_table) {
    c.strategy = SwitchStrategy::kValueTable;
  } else if (costs.only_range_table) {
    c.strategy = SwitchStrategy::kRangeTable;
  } else if (costs.only_test_chain) {
    c.strategy = SwitchStrategy::kTestChain;
  } else {
    std::uint32_t range = c.range_cost;
    if (costs.speed && n > 20) range /= 3;
    if (range < c.value_cost && range < c.chain_cost) {
      c.strategy = SwitchStrategy::kRangeTable;
    } else if ((n < 4 || c.chain_cost <= c.value_cost || (costs.speed && n < 6)) && (n > 5 || c.chain_cost <= 10000)) {
      c.strategy = SwitchStrategy::kTestChain;
    } else {
      c.strategy = SwitchStrategy::kValueTable;
    }
  }
  return c;
}

}  // namespace compiler
