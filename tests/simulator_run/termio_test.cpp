// Terminal I/O: characters in register C, sign-extended input, carriage
// returns, and a getchar that waits for input across runs.
#include <gtest/gtest.h>

#include "run_session.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/break_layer.h"

namespace {

// echo3: three times getchar, putchar; then ?C_EXIT.
const char* kEcho3 =
    "t_symbol_def b:1 w:1 l:0x0013 s1:?C_GETCHAR w:0 b:0\n"
    "t_symbol_def b:1 w:1 l:0x0014 s1:?C_PUTCHAR w:0 b:0\n"
    "t_symbol_def b:1 w:1 l:0x0015 s1:?C_EXIT w:0 b:0\n"
    "t_org b:1 l:0x0000\n"
    "bytes 31 00 F0 16 03 CD 13 00 CD 14 00 15 20 F7 C3 15 00 00 00 C9 C9 76";

TEST(TerminalIo, EchoesInputAndWritesCarriageReturnAsNewline) {
  runtest::Session s(runtest::one_module(kEcho3));
  EXPECT_EQ(s.flags[1], 1u) << "terminal I/O loaded";
  rimz80::set_termio_M50(3);
  // One host line serves all three getchar calls, one character each; the second, a carriage
  // return, comes out as a newline.
  s.input_lines = {"a\rb"};
  s.go();
  EXPECT_EQ(s.terminal, "a\nb");
  EXPECT_NE(s.take_texts().find("program EXIT reached"), std::string::npos);
}

TEST(TerminalIo, InputIsSignExtendedIntoBC) {
  runtest::Session s(runtest::one_module(kEcho3));
  rimz80::set_termio_M50(3);
  // 0xE9 has its top bit set, so C receives E9 and B is filled with FF.
  s.input_lines = {"\xE9"};
  // Stops at ?C_PUTCHAR, after getchar has filled BC and before the character is written.
  s.set_break("0x14");
  s.go();
  EXPECT_EQ(s.reg("BC"), 0xFFE9u);
}

TEST(TerminalIo, GetcharWithoutInputWaitsAndTheNextGoRetries) {
  runtest::Session s(runtest::one_module(kEcho3));
  rimz80::set_termio_M50(3);
  s.go();  // the host has no line to give
  EXPECT_TRUE(rimz80::break_layer().termio.input_wait);
  // The PC stays on ?C_GETCHAR, so the next go repeats the same call and no character is lost or
  // counted twice.
  EXPECT_EQ(s.reg("PC"), 0x13u);
  EXPECT_EQ(s.terminal, "");
  s.input_lines = {"xyz"};
  s.go();
  EXPECT_EQ(s.terminal, "xyz");
  EXPECT_FALSE(rimz80::break_layer().termio.input_wait);
}

TEST(TerminalIo, EndOfInputSwitchesInputOff) {
  runtest::Session s(runtest::one_module(kEcho3));
  rimz80::set_termio_M50(3);
  // The byte 0xFF sign-extends to 0xFFFF, which is -1, the usual end-of-file value. The two
  // getchar calls that follow must not wait, or the program would never reach its exit.
  s.input_lines = {"\xFF"};
  s.go();
  EXPECT_FALSE(rimz80::break_layer().termio.getchar_active);
  EXPECT_NE(s.take_texts().find("program EXIT reached"), std::string::npos);
}

}  // namespace
