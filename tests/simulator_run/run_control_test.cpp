// Run control over a C program: the call stack follows function entries
// and returns, go-to breaks stop once, steps count, and a reset starts over.
#include <gtest/gtest.h>

#include "run_session.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/run_control.h"

namespace {

// cmain.d01: start-up at 0000h calls main (0100h), which calls f (0107h).
TEST(CallStack, FollowsEntriesAndReturns) {
  // Each Session starts a kernel of its own, so the stack is empty here and no breakpoint is
  // carried over from another test.
  runtest::Session s(runtest::fixture("cmain.d01"));
  EXPECT_EQ(s.list_line(3, 0), "No functions active");
  s.set_break("0x107");
  s.go();
  EXPECT_EQ(s.reg("PC"), 0x107u);
  EXPECT_EQ(rimz80::run_control().stack.size(), 2u) << "main and f";
  EXPECT_NE(s.list_line(3, 0).find("f"), std::string::npos);
  EXPECT_NE(s.list_line(3, 1).find("main"), std::string::npos);
  EXPECT_EQ(s.list_line(3, 2), "<null>");
  EXPECT_EQ(s.list_line(3, -1), "<null>") << "the query above cleared the changed flag";
  EXPECT_EQ(s.list_line(4, -1), " ") << "ident 4 has its own flag";
  // The same location with action 5 instead of the default 4: the next run goes through to the
  // program's exit.
  s.set_break("0x107", 1, 5);
  s.go();
  EXPECT_NE(s.take_texts().find("program EXIT reached"), std::string::npos);
  EXPECT_EQ(rimz80::run_control().stack.size(), 0u) << "both frames left";
  EXPECT_EQ(rimz80::run_status_M40(), RIMZ80_RUN_EXIT);
}

TEST(GotoBreak, StopsOnceAndIsGoneAfterwards) {
  runtest::Session s(runtest::fixture("cmain.d01"));
  rimz80_command go_to{};
  go_to.code = 2;
  go_to.action = 12;
  // The target is passed as a number here, not as a location text as in set_break.
  go_to.number = 0x103;
  // Drops the start-up messages, so that the search below sees only what this command reports.
  s.take_texts();
  s.command(go_to);
  EXPECT_EQ(s.reg("PC"), 0x103u);
  EXPECT_NE(s.take_texts().find("Stop at"), std::string::npos);
  s.go();  // the pending go-to break is removed before the command
  EXPECT_NE(s.take_texts().find("program EXIT reached"), std::string::npos);
}

TEST(Steps, AssemblerLevelStepsCountInstructions) {
  runtest::Session s(runtest::fixture("hello.d01"));
  // Two steps over two three-byte loads: 0 + 3 + 3 = 6.
  rimz80::step_M40(15, 2, 0, 0);
  EXPECT_EQ(s.reg("PC"), 0x06u) << "LD SP, LD HL and nothing more";
  s.take_texts();
  // The step goes over one byte, from 6 to 7, and the report shows the instruction at the new PC,
  // not the one just executed.
  rimz80::step_M40(15, 1, 1, 0);
  EXPECT_EQ(s.reg("PC"), 0x07u);
  const std::string report = s.take_texts();
  EXPECT_NE(report.find("0007  B7            OR      A"), std::string::npos) << report;
}

TEST(Steps, StepOverACallStopsAfterIt) {
  runtest::Session s(runtest::fixture("hello.d01"));
  rimz80::set_termio_M50(3);
  s.set_reg("PC", 0x0B);
  // Setting PC directly skips the program's own LD SP, so the call needs a stack pointer set by
  // hand for its return address. The call takes three bytes: 0x0B + 3 = 0x0E.
  s.set_reg("SP", 0xF000);
  s.set_reg("C", 'x');
  rimz80::step_M40(14, 1, 0, 0);
  EXPECT_EQ(s.reg("PC"), 0x0Eu);
  EXPECT_EQ(s.terminal, "x");
}

TEST(Reset, StartsOverWithTheCallStackEmpty) {
  runtest::Session s(runtest::fixture("cmain.d01"));
  s.set_break("0x107");
  s.go();
  // Without two frames here, the empty stack after the reset would prove nothing.
  ASSERT_EQ(rimz80::run_control().stack.size(), 2u);
  s.take_texts();
  rimz80_command reset{};
  reset.code = 6;
  reset.action = 27;
  s.command(reset);
  EXPECT_NE(s.take_texts().find("CPU reset executed\n"), std::string::npos);
  EXPECT_EQ(s.reg("PC"), 0u);
  EXPECT_EQ(rimz80::run_control().stack.size(), 0u);
  EXPECT_EQ(s.list_line(1, 0), "+ 0x107   [1]   Memory, \"F\"") << "a reset keeps the breakpoints";
}

TEST(StackCheck, OverflowLabelWithoutAddressLabelIsFatal37) {
  runtest::Session s(runtest::one_module(
      "t_symbol_def b:1 w:1 l:0x0003 s1:?C_STACK_OVERFLOW w:0 b:0\n"
      "t_org b:1 l:0x0000\nbytes 18 FE C9 C9"));
  // The error is raised while the constructor starts the kernel, so no run is needed. The check
  // must be fatal to the test because front() on an empty vector is undefined.
  ASSERT_FALSE(s.diagnostics.empty());
  EXPECT_EQ(s.diagnostics.front(), "Fatal error[37]: ?C_OVERFLOW_ADDR label missing");
}

TEST(StackCheck, ReachingTheLabelGivesWarning19WithTheLocation) {
  // The warning's address is read from memory at ?C_OVERFLOW_ADDR: the bytes 1A 00 at 0x0020, low
  // byte first, give 1A. The PC stays at the other label, 0x11.
  runtest::Session s(runtest::one_module(
      "t_symbol_def b:1 w:1 l:0x0011 s1:?C_STACK_OVERFLOW w:0 b:0\n"
      "t_symbol_def b:1 w:1 l:0x0020 s1:?C_OVERFLOW_ADDR w:0 b:0\n"
      "t_org b:1 l:0x0000\nbytes 31 00 F0 CD 11 00 76\n"
      "t_org b:1 l:0x0011\nbytes C9\n"
      "t_org b:1 l:0x0020\nbytes 1A 00"));
  s.take_texts();
  s.go();
  EXPECT_EQ(s.take_texts(), "Warning[19]: Possible stack overflow at address 1A\n");
  EXPECT_EQ(s.reg("PC"), 0x11u);
  EXPECT_EQ(rimz80::run_status_M40(), RIMZ80_RUN_STOPPED);
}

}  // namespace
