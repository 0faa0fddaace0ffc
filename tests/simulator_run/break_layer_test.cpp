// The break layer: kinds on the break list and their FETCH bits in memory,
// the move to single steps when the FETCH limit is passed, and the stop
// check of a run.
#include <gtest/gtest.h>

#include "run_session.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"

namespace {

// Reads the attribute byte from the engine's memory and not from the break list, so tests see
// which bits are really placed. Bit 0 is the FETCH bit.
uint8_t attribute(uint32_t address) { return rimz80::kernel_engine().mem.flat_attr[address]; }

TEST(BreakLayer, FetchBitFollowsTheKindsOfAnAddress) {
  runtest::Session s(runtest::fixture("hello.d01"));
  const uint32_t a = 0x0100;
  rimz80::set_breaks_M50(&a, 1, 1, rimz80::kKindBreakpoint);
  // Both kinds share one entry and one FETCH bit, so the bit may go only with the last kind.
  rimz80::set_breaks_M50(&a, 1, 1, rimz80::kKindGoto);
  EXPECT_EQ(attribute(a) & 1, 1);
  EXPECT_EQ(rimz80::get_break_types(a, 1, 0), rimz80::kKindBreakpoint | rimz80::kKindGoto);
  rimz80::asmClrBreak_M50(&a, 1, 1, rimz80::kKindGoto);
  EXPECT_EQ(attribute(a) & 1, 1) << "one kind is left";
  rimz80::asmClrBreak_M50(&a, 1, 1, rimz80::kKindBreakpoint);
  EXPECT_EQ(attribute(a) & 1, 0) << "the last kind withdraws the FETCH bit";
  EXPECT_EQ(rimz80::find_break_M50(a, 1), nullptr) << "and frees the entry";
}

TEST(BreakLayer, AccessBitsArePlacedAsTheyAre) {
  runtest::Session s(runtest::fixture("hello.d01"));
  const uint32_t a = 0x8000;
  rimz80::set_breaks_M50(&a, 1, 1, rimz80::kAttrWrite);
  // Compared as a whole byte, so a FETCH bit set by mistake would fail here.
  EXPECT_EQ(attribute(a), rimz80::kAttrWrite) << "no kind, no FETCH";
  rimz80::asmClrBreak_M50(&a, 1, 1, rimz80::kAttrWrite);
  EXPECT_EQ(attribute(a), 0);
}

TEST(BreakLayer, PassingTheFetchLimitRunsSingleStepsAndComesBack) {
  runtest::Session s(runtest::fixture("hello.d01"));
  rimz80::set_termio_M50(3);
  rimz80::BreakLayerState& b = rimz80::break_layer();
  // The count is not assumed to be zero, as the session has placed breaks of its own, such as the
  // one at 0x14. The limit is set relative to it: room for two more, and three are added.
  const uint32_t placed = b.fetch_placed;
  b.fetch_limit = placed + 2;
  uint32_t addresses[3] = {0x200, 0x201, 0x202};
  rimz80::set_breaks_M50(addresses, 3, 1, rimz80::kKindBreakpoint);
  EXPECT_EQ(b.exec_mode, rimz80::kModeSingleStep);
  // The count goes on past the limit and keeps all three, even though their bits are no longer in
  // memory.
  EXPECT_EQ(b.fetch_placed, placed + 3);
  EXPECT_EQ(attribute(0x200) & 1, 0) << "FETCH bits leave memory in single steps";
  EXPECT_EQ(attribute(0x14) & 1, 0);
  // Brings the count back under the limit, but the mode changes only when the program is started
  // again.
  rimz80::asmClrBreak_M50(addresses, 3, 1, rimz80::kKindBreakpoint);
  s.go();  // the next go changes back
  EXPECT_EQ(b.exec_mode, rimz80::kModeAttributes);
  EXPECT_EQ(attribute(0x14) & 1, 1);
  EXPECT_EQ(s.terminal, "Hello\n") << "single steps and attribute runs give the same program";
  EXPECT_TRUE(s.diagnostics.empty()) << s.diagnostics.front();
}

TEST(BreakLayer, CollectionInPortionsGoesOn) {
  runtest::Session s(runtest::fixture("hello.d01"));
  std::vector<uint32_t> addresses;
  // 230 addresses take at least three portions with a buffer of 100.
  for (uint32_t a = 0x1000; a < 0x1000 + 230; ++a) addresses.push_back(a);
  rimz80::set_breaks_M50(addresses.data(), static_cast<int>(addresses.size()), 1, rimz80::kKindBreakpoint);
  uint32_t buffer[100];
  int total = 0;
  // The first call passes 40 to begin and the later ones 41 to go on. If those began again, the
  // loop would not end; if they skipped entries, the total would miss 230.
  for (int start = 40;; start = 41) {
    const int n = rimz80::collect_breaks_M50(buffer, 1, rimz80::kKindBreakpoint, 0, start);
    if (n == 0) break;
    total += n;
  }
  EXPECT_EQ(total, 230);
}

TEST(BreakLayer, StopCheckNamesTheKindsAtTheStop) {
  runtest::Session s(runtest::fixture("hello.d01"));
  rimz80::set_termio_M50(3);
  rimz80::RunRecord record{};
  const uint32_t word = rimz80::a_go_M50(record);
  // The word holds the exit kind alone. The terminal breaks on the way were handled without ending
  // the go, so one call runs the program from start to 0x15.
  EXPECT_EQ(word, rimz80::kKindExit) << "terminal output is served inside the go";
  EXPECT_EQ(s.terminal, "Hello\n");
  EXPECT_EQ(rimz80::break_layer().position.stop_address, 0x15u);
}

}  // namespace

namespace {

TEST(BreakLayer, BreakpointAndTerminalBreakAtOneAddress) {
  runtest::Session s(runtest::fixture("hello.d01"));
  rimz80::set_termio_M50(3);
  // 0x14 is ?C_PUTCHAR, which already carries the terminal kind, so the stop finds two kinds at
  // one address. Only the breakpoint may remain in the result.
  s.set_break("0x14");
  rimz80::RunRecord record{};
  const uint32_t word = rimz80::a_go_M50(record);
  EXPECT_EQ(word, rimz80::kKindBreakpoint) << "the terminal kind is served and taken out";
  EXPECT_EQ(s.terminal, "H") << "the character is written once before the stop";
}

}  // namespace
