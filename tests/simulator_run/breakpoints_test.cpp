// Breakpoints: skip counts, conflicts, enabling and disabling, list lines,
// and a breakpoint on a terminal break.
#include <gtest/gtest.h>

#include "run_session.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/run_control.h"

namespace {

// Counts the stops at "loop" (0006h, passed once per character and once at the end).
int stops_until_exit(runtest::Session& s, int limit = 20) {
  int stops = 0;
  // The limit turns a program that does not reach its exit into the result -1, where an open loop
  // would hang.
  for (int i = 0; i < limit; ++i) {
    s.go();
    const std::string t = s.take_texts();
    if (t.find("program EXIT reached") != std::string::npos) return stops;
    if (t.find("Break at loop") != std::string::npos) ++stops;
  }
  return -1;
}

TEST(Breakpoints, SkipCountsStopOnTheNthHitAndEveryLaterOne) {
  struct Case {
    uint32_t skip;
    // There are seven passes, six for the characters of "Hello\n" and one at the end. A skip count
    // of 3 stops at passes 3 to 7, which makes 5; a count of 0 behaves like 1.
    int stops;
  } cases[] = {{1, 7}, {3, 5}, {0, 7}};
  for (const Case& c : cases) {
    runtest::Session s(runtest::fixture("hello.d01"));
    rimz80::set_termio_M50(3);
    s.set_break("0x06", c.skip);
    EXPECT_EQ(stops_until_exit(s), c.stops) << "skip count " << c.skip;
  }
}

TEST(Breakpoints, ResetCountStartsTheSkipAgain) {
  runtest::Session s(runtest::fixture("hello.d01"));
  rimz80::set_termio_M50(3);
  s.set_break("0x06", 3);
  s.go();
  s.go();
  EXPECT_EQ(s.terminal, "Hel") << "stops at the third and fourth pass";
  // Action 20 restarts the count but keeps the skip of 3; the 0 passed here does not replace it.
  // The program stands at pass 4, so the next stop is at pass 7, after the whole text.
  s.set_break("0x06", 0, 20);
  s.take_texts();
  s.go();
  EXPECT_EQ(s.terminal, "Hello\n") << "three passes again before the next stop";
  EXPECT_EQ(s.take_texts(), "Break at loop\n");
}

TEST(Breakpoints, ConflictsNeedASharedAccessBit) {
  runtest::Session s(runtest::fixture("hello.d01"));
  s.take_texts();
  rimz80_command read{};
  read.code = 1;
  read.action = 4;
  read.space = 1;
  read.address = 0x8000;
  // Covers 0x8000 to 0x8003. The write range from 0x8002 overlaps it but shares no access bit, so
  // both are accepted. The third range meets the first at 0x8003 with the same read bit and is
  // refused.
  read.length = 4;
  read.access = 1;  // read
  read.skip_count = 1;
  s.command(read);
  rimz80_command write = read;
  write.address = 0x8002;
  write.access = 2;  // write
  s.command(write);
  EXPECT_EQ(s.take_texts(), "");
  rimz80_command again = read;
  again.address = 0x8003;
  s.command(again);
  EXPECT_EQ(s.take_texts(), "Error[30]: Conflict with breakpoint definition no 1; ignored\n");
  EXPECT_EQ(s.list_line(1, 2), "<null>");
  EXPECT_EQ(s.list_line(1, 0), "+    [4]   Memory, \"R\"");
}

TEST(Breakpoints, DisablingWithoutABreakpointMakesADisabledOne) {
  runtest::Session s(runtest::fixture("hello.d01"));
  // Action 9 disables and 8 enables. The entry is created with a minus sign in its line, and the
  // go below runs past it to the exit.
  s.set_break("0x0B", 1, 9);
  EXPECT_EQ(s.list_line(1, 0), "- 0x0B   [1]   Memory, \"F\"");
  rimz80::set_termio_M50(3);
  s.go();
  EXPECT_NE(s.take_texts().find("program EXIT reached"), std::string::npos);
  s.set_break("0x0B", 1, 8);
  EXPECT_EQ(s.list_line(1, 0), "+ 0x0B   [1]   Memory, \"F\"");
  const rimz80_command* d = rimz80::returnBreakDescription_M40(0);
  ASSERT_NE(d, nullptr);
  // The record shows the action applied last, here the enabling, and access 4 is the "F" of the
  // list line.
  EXPECT_EQ(d->action, 8u);
  EXPECT_EQ(d->access, 4u);
  EXPECT_EQ(d->address, 0x0Bu);
  EXPECT_EQ(rimz80::returnBreakDescription_M40(1), nullptr);
}

TEST(Breakpoints, ClearingTheLastOneFreesItsEntry) {
  runtest::Session s(runtest::fixture("hello.d01"));
  s.take_texts();
  s.set_break("0x0B");
  ASSERT_NE(rimz80::find_break_M50(0x0B, 1), nullptr);
  // Action 5 clears. With no kind left at the address its entry leaves the break list, and a
  // second clear finds nothing to remove.
  s.set_break("0x0B", 1, 5);
  EXPECT_EQ(rimz80::find_break_M50(0x0B, 1), nullptr);
  s.set_break("0x0B", 1, 5);
  EXPECT_EQ(s.take_texts(), "Error[32]: Break point not found; ignored\n");
}

TEST(Breakpoints, BreakOnPutcharStopsAfterTheCharacterIsWritten) {
  runtest::Session s(runtest::fixture("hello.d01"));
  rimz80::set_termio_M50(3);
  s.take_texts();
  // The location is given by symbol name, and the address is one where the terminal output is
  // served too. The character must be written before the stop and not again when the program goes
  // on.
  s.set_break("#?C_PUTCHAR");
  s.go();
  EXPECT_EQ(s.terminal, "H") << "written once before the stop";
  EXPECT_EQ(s.take_texts(), "Break at ?C_PUTCHAR\n");
  s.go();
  EXPECT_EQ(s.terminal, "He") << "going on writes no character twice";
}

}  // namespace
