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

// Keeps the low 16 bits as a decimal operand for the assembler: -5 becomes 65531, and a 32-bit
// value gives its low word.
std::string word(unsigned v) { return std::to_string(v & 0xFFFF); }

struct Measured {
  const char* routine;
  const char* operands;
  // These lines run in both measurements, so their own cost drops out of the difference.
  std::vector<std::string> setup;  // the registers and the stacked operand
  int variant = 0;                  // in kVariants
};

// The right operand goes on the stack high word first, which leaves its low word at the lower
// address. The left one is loaded last, into BC and HL, because HL carries the pushed words before
// that: 123456 gives BC = 1 and HL = 57920.
std::vector<std::string> long_setup(std::uint32_t left, std::uint32_t right) {
  return {"        LD      HL," + word(right >> 16), "        PUSH    HL", "        LD      HL," + word(right),
          "        PUSH    HL", "        LD      BC," + word(left >> 16), "        LD      HL," + word(left)};
}

// Two strings at 0C000H and 0C040H (the pointers in HL and DE), ready for
// a copy or a compare.
std::vector<std::string> string_setup(const std::string& first, const std::string& second,
                                      const std::vector<std::string>& more = {}) {
  std::vector<std::string> lines;
  auto put = [&](unsigned address, const std::string& s) {
    // The loop runs one step past the last character to store the closing 0, so "abc" takes four
    // bytes and an empty string one.
    for (std::size_t k = 0; k <= s.size(); ++k) {
      lines.push_back("        LD      A," + std::to_string(k < s.size() ? static_cast<unsigned char>(s[k]) : 0));
      lines.push_back("        LD      (" + std::to_string(address + k) + "),A");
    }
  };
  // The second string starts 64 bytes after the first, so the first may have at most 63 characters
  // before its end is overwritten.
  put(0xC000, first);
  put(0xC040, second);
  lines.push_back("        LD      HL,0C000H");
  lines.push_back("        LD      DE,0C040H");
  // The extra lines come after the pointers and may replace them: the ?STRCHR_L11 row loads E with
  // 0, the character to look for, over the low byte of DE.
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// No figure is compared with a limit. The test fails only when a run gives no positive count or
// when the call adds nothing to it.
TEST(RoutineCycles, PrintedForTypicalOperands) {
  // A trailing 2 in a row picks kVariants[2]; the other rows run on the first variant. The float
  // operands are given as the bits of the singles.
  const Measured measured[] = {
      {"?S_MUL_L02", "1234 * 567", {"        LD      DE,1234", "        LD      BC,567"}},
      {"?S_MUL_L02", "8 * 100", {"        LD      DE,8", "        LD      BC,100"}},
      {"?S_MUL_L02", "100 * 8", {"        LD      DE,100", "        LD      BC,8"}},
      {"?S_MUL_L02", "1000 * 10", {"        LD      DE,1000", "        LD      BC,10"}},
      {"?S_MUL_L02", "100 * 28", {"        LD      DE,100", "        LD      BC,28"}},
      {"?S_MUL_L02", "3 * 3", {"        LD      DE,3", "        LD      BC,3"}},
      {"?S_MUL_L02", "2 * 7", {"        LD      DE,2", "        LD      BC,7"}},
      {"?S_MUL_L02", "1234 * 567, 64180", {"        LD      DE,1234", "        LD      BC,567"}, 2},
      {"?S_MUL_L02", "100 * 8, 64180", {"        LD      DE,100", "        LD      BC,8"}, 2},
      {"?SS_CMP_L02", "-5 < 3", {"        LD      HL," + word(static_cast<unsigned>(-5)), "        LD      BC,3"}},
      {"?SS_CMP_L02", "3 < -5", {"        LD      HL,3", "        LD      BC," + word(static_cast<unsigned>(-5))}},
      {"?SS_DIV_L02", "-30000 / 123", {"        LD      DE," + word(static_cast<unsigned>(-30000)), "        LD      BC,123"}},
      {"?SS_DIV_L02", "91 / 7", {"        LD      DE,91", "        LD      BC,7"}},
      {"?SS_DIV_L02", "-91 / 7", {"        LD      DE," + word(static_cast<unsigned>(-91)), "        LD      BC,7"}},
      {"?SS_DIV_L02", "9 / 7", {"        LD      DE,9", "        LD      BC,7"}},
      {"?US_DIV_L02", "40000 / 3", {"        LD      DE,40000", "        LD      BC,3"}},
      {"?US_DIV_L02", "1000 / 10", {"        LD      DE,1000", "        LD      BC,10"}},
      {"?US_DIV_L02", "40000 / 200", {"        LD      DE,40000", "        LD      BC,200"}},
      {"?US_DIV_L02", "40000 / 300", {"        LD      DE,40000", "        LD      BC,300"}},
      {"?US_MOD_L02", "12345 % 10", {"        LD      DE,12345", "        LD      BC,10"}},
      {"?STRCPY_L11", "30 characters", string_setup("", "DHRYSTONE PROGRAM, SOME STRING")},
      {"?STRCMP_L11", "apart at 19", string_setup("DHRYSTONE PROGRAM, 1'ST STRING", "DHRYSTONE PROGRAM, 2'ND STRING")},
      {"?STRCAT_L11", "30 + 3 characters", string_setup("DHRYSTONE PROGRAM, SOME STRING", "abc")},
      {"?STRCHR_L11", "the end of 30", string_setup("DHRYSTONE PROGRAM, SOME STRING", "", {"        LD      E,0"})},
      {"?MEMCMP_L11", "16 equal bytes",
       string_setup("DHRYSTONE PROGRA", "DHRYSTONE PROGRA", {"        LD      BC,16"})},
      {"?L_MUL_L03", "123456 * 789", long_setup(123456, 789)},
      {"?SL_DIV_L03", "-1000000 / 37", long_setup(static_cast<std::uint32_t>(-1000000), 37)},
      {"?F_ADD_L04", "3.14159 + 2.71828", long_setup(0x40490FD0, 0x402DF84D)},
      {"?F_MUL_L04", "3.14159 * 2.71828", long_setup(0x40490FD0, 0x402DF84D)},
      {"?F_DIV_L04", "3.14159 / 2.71828", long_setup(0x40490FD0, 0x402DF84D)},
  };
  // Numbers the recorded properties, since several rows share a routine and GoogleTest keeps only
  // the last value for a repeated key.
  int n = 0;
  for (const Measured& m : measured) {
    const Variant& v = kVariants[m.variant];
    std::vector<std::string> lines = {std::string("        EXTERN  ") + m.routine};
    lines.insert(lines.end(), m.setup.begin(), m.setup.end());
    std::string log;
    // This run must come before the CALL is appended, because both runs use the same list of
    // lines.
    const long long without = run_cycles(lines, v, log);
    lines.push_back(std::string("        CALL    ") + m.routine);
    const long long with = run_cycles(lines, v, log);
    // Both counts are checked before the subtraction, so a failed run stops the test with its log
    // and does not print a meaningless cost. The difference includes the CALL instruction itself.
    ASSERT_GT(without, 0) << log;
    ASSERT_GT(with, without) << log;
    std::printf("%-14s %-20s %6lld T-states\n", m.routine, m.operands, with - without);
    RecordProperty(std::string(m.routine) + "_" + std::to_string(++n), std::to_string(with - without));
  }
}

}  // namespace
}  // namespace c_runtime
