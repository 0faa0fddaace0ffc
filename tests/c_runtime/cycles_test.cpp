// The cost of the main arithmetic routines for typical operands, in
// T-states from the call to the return, printed for the record and not
// gated: the run with the call less the same run without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "target_run.h"

namespace c_runtime {
namespace {

std::string word(unsigned v) { return std::to_string(v & 0xFFFF); }

struct Measured {
  const char* routine;
  const char* operands;
  std::vector<std::string> setup;  // the registers and the stacked operand
};

std::vector<std::string> long_setup(std::uint32_t left, std::uint32_t right) {
  return {"        LD      HL," + word(right >> 16), "        PUSH    HL", "        LD      HL," + word(right),
          "        PUSH    HL", "        LD      BC," + word(left >> 16), "        LD      HL," + word(left)};
}

TEST(RoutineCycles, PrintedForTypicalOperands) {
  const Measured measured[] = {
      {"?S_MUL_L02", "1234 * 567", {"        LD      DE,1234", "        LD      BC,567"}},
      {"?SS_DIV_L02", "-30000 / 123", {"        LD      DE," + word(static_cast<unsigned>(-30000)), "        LD      BC,123"}},
      {"?L_MUL_L03", "123456 * 789", long_setup(123456, 789)},
      {"?SL_DIV_L03", "-1000000 / 37", long_setup(static_cast<std::uint32_t>(-1000000), 37)},
      {"?F_ADD_L04", "3.14159 + 2.71828", long_setup(0x40490FD0, 0x402DF84D)},
      {"?F_MUL_L04", "3.14159 * 2.71828", long_setup(0x40490FD0, 0x402DF84D)},
      {"?F_DIV_L04", "3.14159 / 2.71828", long_setup(0x40490FD0, 0x402DF84D)},
  };
  const Variant& v = kVariants[0];
  for (const Measured& m : measured) {
    std::vector<std::string> lines = {std::string("        EXTERN  ") + m.routine};
    lines.insert(lines.end(), m.setup.begin(), m.setup.end());
    std::string log;
    const long long without = run_cycles(lines, v, log);
    lines.push_back(std::string("        CALL    ") + m.routine);
    const long long with = run_cycles(lines, v, log);
    ASSERT_GT(without, 0) << log;
    ASSERT_GT(with, without) << log;
    std::printf("%-14s %-20s %6lld T-states\n", m.routine, m.operands, with - without);
    RecordProperty(m.routine, std::to_string(with - without));
  }
}

}  // namespace
}  // namespace c_runtime
