// The assignments on register variables in IX, IY, DE' and BC': the new
// value in the variable's register and in HL, everything else kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contract_check.h"

namespace c_runtime {
namespace {

// The order of the tests doesn't matter, but the last return is a catch-all: a name with none of
// the three marks counts as a BC' variable.
std::uint16_t Regs::*variable(const std::string& name) {
  if (name.find("_IX_") != std::string::npos) return &Regs::ix;
  if (name.find("_IY_") != std::string::npos) return &Regs::iy;
  if (name.find("_DE_prim") != std::string::npos) return &Regs::de2;
  return &Regs::bc2;
}

const char* register_name(std::uint16_t Regs::*r) {
  return r == &Regs::ix ? "IX" : r == &Regs::iy ? "IY" : r == &Regs::de2 ? "DE'" : "BC'";
}

// Models 16-bit division with its edge cases. A zero divisor gives quotient 0xFFFF and remainder
// a, signed or not. Signed 0xFFF9 / 2 is -7 / 2, so quotient -3 (0xFFFD) and remainder -1
// (0xFFFF); unsigned it is 32764 and 1.
std::uint16_t divide(std::uint16_t a, std::uint16_t b, bool is_signed, bool remainder) {
  if (b == 0) return remainder ? a : 0xFFFF;
  if (!is_signed) return remainder ? a % b : a / b;
  const int x = static_cast<std::int16_t>(a), y = static_cast<std::int16_t>(b);
  // -32768 / -1 is 32768 in int and wraps to 0x8000 in the cast.
  if (y == -1) return remainder ? 0 : static_cast<std::uint16_t>(-x);
  return static_cast<std::uint16_t>(remainder ? x % y : x / y);
}

// Counts of 16 and more are settled before the C++ shift: zero for 'L' and 'U', copies of the sign
// bit otherwise, so 0x8000 shifted right 20 times as signed gives 0xFFFF.
std::uint16_t shift(std::uint16_t a, unsigned n, char kind) {
  if (kind == 'L') return n >= 16 ? 0 : static_cast<std::uint16_t>(a << n);
  if (kind == 'U') return n >= 16 ? 0 : static_cast<std::uint16_t>(a >> n);
  const int s = static_cast<std::int16_t>(a);
  return static_cast<std::uint16_t>(n >= 16 ? (s < 0 ? -1 : 0) : s >> n);
}

std::vector<Checked> regvar_cases() {
  std::vector<Checked> cases;
  int k = 0;
  const std::pair<std::uint16_t, std::uint16_t> pairs[] = {{0xFFF9, 2}, {40000, 3}, {1234, 0}, {0x8000, 0xFFFF}};
  for (const RoutineContract& r : kRoutines) {
    const std::string name = r.name;
    // The size test comes first because size() - 4 would wrap on a shorter name and make substr
    // throw.
    if (name.size() < 4 || name.substr(name.size() - 4) != "_L12") continue;
    const bool is_shift = name.find("SH") != std::string::npos;
    const bool count_in_a = is_shift && name.find("prim") != std::string::npos;
    for (const auto& [a, b] : pairs) {
      Checked c;
      c.c.routine = name;
      c.contract = name;
      c.c.in = markers(++k);
      std::uint16_t Regs::*v = variable(name);
      c.c.in.*v = a;
      std::uint16_t result = 0;
      const bool is_signed = name[1] == 'S' && name[2] == 'S';
      if (is_shift) {
        // The pairs give shift counts 6, 9, 0 and 20: ordinary ones, none at all, and one beyond
        // the word's width.
        const unsigned n = b == 0xFFFF ? 20 : b * 3;
        // The count goes in the high byte of AF or BC, that is in A or B; the low byte keeps its
        // marker.
        if (count_in_a)
          c.c.in.af = static_cast<std::uint16_t>((c.c.in.af & 0xFF) | n << 8);
        else
          c.c.in.bc = static_cast<std::uint16_t>((c.c.in.bc & 0xFF) | n << 8);
        result = shift(a, n, name.find("LSH") != std::string::npos ? 'L' : is_signed ? 'S' : 'U');
      } else {
        c.c.in.bc = b;
        if (name.find("MUL") != std::string::npos)
          result = static_cast<std::uint16_t>(a * b);
        else
          result = divide(a, b, is_signed, name.find("MOD") != std::string::npos);
      }
      c.e.values = {{register_name(v), result}, {"HL", result}};
      cases.push_back(c);
    }
  }
  return cases;
}

class RegisterVariableRoutines : public ::testing::TestWithParam<int> {};

TEST_P(RegisterVariableRoutines, UpdateTheRegisterAndHL) { run_and_check(regvar_cases(), kVariants[GetParam()]); }

// The range must match the number of entries in kVariants, which GetParam() indexes.
INSTANTIATE_TEST_SUITE_P(Variants, RegisterVariableRoutines, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Test names can't hold a dot, so "clz80l.r01" becomes "clz80l".
                           std::string name = kVariants[info.param].library;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace c_runtime
