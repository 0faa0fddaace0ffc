// The switch routines: the table behind the call, the label reached for
// values inside, between and outside the cases, every register and flag
// kept, and the table lengths the simulator's disassembler assumes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "contract_check.h"

namespace c_runtime {
namespace {

struct Switch {
  const char* routine;
  int size;    // bytes of the value: 1, 2 or 4
  bool dense;  // a dense table, else a value table
};

constexpr Switch kSwitches[] = {
    {"?C_S_SWITCH_L06", 1, true},  {"?S_S_SWITCH_L06", 2, true},  {"?L_S_SWITCH_L06", 4, true},
    {"?C_V_SWITCH_L06", 1, false}, {"?S_V_SWITCH_L06", 2, false}, {"?L_V_SWITCH_L06", 4, false},
};

std::uint32_t truncated(std::int64_t v, int size) {
  return size == 4 ? static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v) & ((1u << (8 * size)) - 1);
}

void define(std::vector<std::string>& lines, std::uint32_t v, int size) {
  if (size == 1) lines.push_back("        DEFB    " + std::to_string(v & 0xFF));
  if (size >= 2) lines.push_back("        DEFW    " + std::to_string(v & 0xFFFF));
  if (size == 4) lines.push_back("        DEFW    " + std::to_string(v >> 16));
}

// Label j (0 the default) dumps with its own tag and leaves the table.
void labels(std::vector<std::string>& lines, int count) {
  lines.push_back("        JP      end_@K");
  for (int j = 0; j <= count; ++j) {
    lines.push_back("sw_@K_" + std::to_string(j) + ":");
    lines.push_back("        CALL    dump");
    lines.push_back("        DEFW    8000H+@K*256+" + std::to_string(j));
    lines.push_back("        JP      end_@K");
  }
  lines.push_back("end_@K:");
}

std::string label(int j) { return "        DEFW    sw_@K_" + std::to_string(j); }

void load_value(Regs& r, std::uint32_t v, int size) {
  if (size == 1) r.de = static_cast<std::uint16_t>((r.de & 0xFF00) | (v & 0xFF));
  if (size >= 2) r.de = static_cast<std::uint16_t>(v);
  if (size == 4) r.bc = static_cast<std::uint16_t>(v >> 16);
}

// A dense table from `first` with `count` entries; entry i goes to label
// i + 1.
Checked dense_case(const Switch& s, int k, std::int64_t first, int count, std::int64_t value) {
  Checked c;
  c.c.routine = s.routine;
  c.contract = s.routine;
  c.c.in = markers(k);
  define(c.c.after_call, truncated(first, s.size), s.size);
  c.c.after_call.push_back("        DEFW    " + std::to_string(count));
  c.c.after_call.push_back(label(0));
  for (int i = 0; i < count; ++i) c.c.after_call.push_back(label(i + 1));
  labels(c.c.after_call, count);
  load_value(c.c.in, truncated(value, s.size), s.size);
  const std::uint32_t mask = s.size == 4 ? 0xFFFFFFFFu : (1u << (8 * s.size)) - 1;
  const std::uint32_t index = (truncated(value, s.size) - truncated(first, s.size)) & mask;
  c.e.values = {{"LABEL", index < static_cast<std::uint32_t>(count) ? index + 1 : 0}};
  return c;
}

// A value table of the given values (ascending as unsigned numbers); value
// i goes to label i + 1, and the labels stand in reverse order.
Checked value_case(const Switch& s, int k, const std::vector<std::uint32_t>& values, std::int64_t value) {
  Checked c;
  c.c.routine = s.routine;
  c.contract = s.routine;
  c.c.in = markers(k);
  c.c.after_call.push_back("        DEFW    " + std::to_string(values.size()));
  for (std::uint32_t v : values) define(c.c.after_call, v, s.size);
  c.c.after_call.push_back(label(0));
  for (int i = static_cast<int>(values.size()); i >= 1; --i) c.c.after_call.push_back(label(i));
  labels(c.c.after_call, static_cast<int>(values.size()));
  const std::uint32_t v = truncated(value, s.size);
  load_value(c.c.in, v, s.size);
  unsigned expected = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] == v) expected = static_cast<unsigned>(i + 1);
  c.e.values = {{"LABEL", expected}};
  return c;
}

std::vector<Checked> switch_cases() {
  std::vector<Checked> cases;
  int k = 0;
  for (const Switch& s : kSwitches) {
    if (s.dense) {
      // Cases -3..1: below, at both ends, inside, above, far away.
      for (std::int64_t v : std::vector<std::int64_t>{-4, -3, -1, 1, 2, 127, -128, 0x12340000LL})
        cases.push_back(dense_case(s, ++k, -3, 5, v));
      // 40 cases from 10: every tenth value and both ends.
      for (std::int64_t v : std::vector<std::int64_t>{9, 10, 20, 49, 50}) cases.push_back(dense_case(s, ++k, 10, 40, v));
    } else {
      // Ten values in unsigned order, the negative ones last.
      std::vector<std::uint32_t> values;
      for (std::int64_t v : std::vector<std::int64_t>{0, 3, 7, 8, 100, 101, 120, -100, -2, -1}) values.push_back(truncated(v, s.size));
      for (std::int64_t v : std::vector<std::int64_t>{0, 7, 120, -1, -100, 1, 9, -3, 0x10000007LL})
        cases.push_back(value_case(s, ++k, values, v));
      cases.push_back(value_case(s, ++k, {}, 5));  // no cases at all
    }
  }
  return cases;
}

class SwitchRoutines : public ::testing::TestWithParam<int> {};

TEST_P(SwitchRoutines, ReachTheCaseLabelAndKeepEveryRegister) { run_and_check(switch_cases(), kVariants[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Variants, SwitchRoutines, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = kVariants[info.param].library;
                           return name.substr(0, name.find('.'));
                         });

// The disassembler steps over a switch call by the table length it reads
// from the table: count * entry size + fixed bytes, with the count at a
// fixed offset. Those are the layouts the routines read.
TEST(SwitchTables, SimulatorKnowsTheLayoutOfEachRoutine) {
  const struct {
    const char* routine;
    int code;
  } expected[] = {{"?C_S_SWITCH_L06", -2}, {"?S_S_SWITCH_L06", -3}, {"?L_S_SWITCH_L06", -4},
                  {"?C_V_SWITCH_L06", -5}, {"?S_V_SWITCH_L06", -6}, {"?L_V_SWITCH_L06", -7}};
  for (const auto& e : expected) EXPECT_EQ(simulator_inline_code(e.routine), e.code) << e.routine;
}

}  // namespace
}  // namespace c_runtime
