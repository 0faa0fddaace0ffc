// The character sources: physical lines, push-back, generated lines and
// the line readers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "assembler/char_sources.h"
#include "assembler/generated_lines.h"
#include "assembler/line_skippers.h"
#include "assembler/option_state.h"
#include "assembler/registration.h"
#include "assembler/source_reader.h"
#include "scanner_harness.h"
#include "test_host.h"

namespace {

using scanner_test::Harness;

// Reads up to and including the new line. At the end of input it returns what it has, which is an
// empty string if nothing was left.
std::string read_line() {
  std::string line;
  for (int c = assembler::get_char_A05(); c != -1; c = assembler::get_char_A05()) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return line;
}

TEST(LineInput, LineOfMaximumLengthIsKept) {
  Harness h;
  // 2047 characters and the new line make exactly the 2048 of the limit.
  h.open(std::string(2047, 'a') + "\nB\n");
  EXPECT_EQ(read_line(), std::string(2047, 'a') + "\n");
  EXPECT_EQ(read_line(), "B\n");
  EXPECT_EQ(h.take_notes(), "");
}

TEST(LineInput, LongerLineIsTruncatedWithMessage5) {
  Harness h;
  h.open(std::string(2048, 'a') + "xyz\nB\n");
  EXPECT_EQ(read_line(), std::string(2047, 'a') + "\n");
  EXPECT_EQ(h.take_notes(), "Error[5]: Too long source line (max is 2048 characters); truncated");
  EXPECT_EQ(read_line(), "B\n");
  EXPECT_EQ(assembler::position_line(), 2);
}

TEST(LineInput, TabsExpandToTheTabWidth) {
  Harness h;
  h.open("abc\tX\n\tY\n");
  EXPECT_EQ(read_line(), "abc     X\n");
  EXPECT_EQ(read_line(), "        Y\n");
  Harness four;
  assembler::options().tab_spacing = 4;
  four.open("ab\tX\n");
  EXPECT_EQ(read_line(), "ab  X\n");
}

TEST(LineInput, BackslashNewlineJoinsTheNextLine) {
  Harness h;
  h.open("AB\\\nCD\nE\n");
  EXPECT_EQ(assembler::get_char_A05(), 'A');
  EXPECT_EQ(assembler::get_char_A05(), 'B');
  // The position moves on when the first character behind the join is read, not when the B before
  // it is.
  EXPECT_EQ(assembler::position_line(), 1);
  EXPECT_EQ(assembler::get_char_A05(), 'C');
  EXPECT_EQ(assembler::position_line(), 2);
  EXPECT_EQ(read_line(), "D\n");
  EXPECT_EQ(read_line(), "E\n");
}

TEST(LineInput, LastLineGetsANewLineAndEmptyFileEndsAtOnce) {
  Harness h;
  h.open("END");
  EXPECT_EQ(read_line(), "END\n");
  EXPECT_EQ(assembler::get_char_A05(), -1);
  // Reading again after the end must go on giving -1.
  EXPECT_EQ(assembler::get_char_A05(), -1);
  Harness empty;
  empty.open("");
  EXPECT_EQ(assembler::get_char_A05(), -1);
}

TEST(PushBack, HundredCharactersComeBackLastFirst) {
  Harness h;
  h.open("Z\n");
  // Fills the push-back store to its limit. The characters return in reverse order, and the file's
  // own Z follows them.
  for (int i = 0; i < assembler::kPushBackLimit; ++i) assembler::unget_char_A05('0' + i % 10);
  for (int i = assembler::kPushBackLimit - 1; i >= 0; --i) ASSERT_EQ(assembler::get_char_A05(), '0' + i % 10);
  EXPECT_EQ(assembler::get_char_A05(), 'Z');
  EXPECT_EQ(h.take_notes(), "");
}

TEST(PushBack, HundredAndFirstCharacterEndsTheRun) {
  Harness h;
  h.open("Z\n");
  for (int i = 0; i < assembler::kPushBackLimit; ++i) assembler::unget_char_A05('x');
  // Under the test host an ending run arrives as a TestExit exception, so the status can be
  // checked and the test goes on.
  try {
    assembler::unget_char_A05('y');
    FAIL() << "the run went on";
  } catch (const assembler_test::TestExit& exit) {
    EXPECT_EQ(exit.status, 3);
  }
  EXPECT_EQ(h.take_notes(), "Diagnostic: buffer full");
  EXPECT_NE(assembler_test::test_host().console.find("In function: unget_char_A05"), std::string::npos);
}

// Each N yields a separate function. The level test needs that, because a source already holding a
// level would not take another.
template <int N>
int constant_source() {
  // The value tells which level is being read.
  return 'a' + N;
}

template <int... N>
constexpr std::array<assembler::CharSource, sizeof...(N)> make_sources(std::integer_sequence<int, N...>) {
  return {constant_source<N>...};
}

TEST(InputLevels, TwentyFirstLevelEndsTheRun) {
  Harness h;
  h.open("Z\n");
  constexpr auto sources = make_sources(std::make_integer_sequence<int, assembler::kInputLevels>{});
  // Level 0 belongs to the source reader.
  for (int i = 1; i < assembler::kInputLevels; ++i) assembler::redirect_input_A05(sources[i]);
  // The source pushed last is the one read, so its letter shows that all levels were taken.
  EXPECT_EQ(assembler::get_char_A05(), 'a' + assembler::kInputLevels - 1);
  // A source that holds a level already takes no new one.
  assembler::redirect_input_A05(sources[1]);
  EXPECT_EQ(h.take_notes(), "");
  try {
    // This source holds no level yet, so it needs a new one, and there is none left.
    assembler::redirect_input_A05(sources[0]);
    FAIL() << "the run went on";
  } catch (const assembler_test::TestExit& exit) {
    EXPECT_EQ(exit.status, 3);
  }
  EXPECT_EQ(h.take_notes(), "Diagnostic: array too small");
}

TEST(GeneratedLines, NestedLinesRestoreTheirOptionsWords) {
  Harness h;
  h.open("Z\n");
  assembler::options().listing_flags = 0x1;
  // The first flag puts a blank before the text: A is read as " A", while B below, with false,
  // starts at once.
  assembler::push_generated_line("A", true, true, 0x10);
  EXPECT_EQ(assembler::get_char_A05(), ' ');
  // B cuts into the line of A after its blank. When B is used up, A continues with its own flags
  // 0x10, and the first 0x1 returns once the file is read again.
  assembler::push_generated_line("B", false, true, 0x20);
  EXPECT_EQ(assembler::options().listing_flags, 0x20u);
  EXPECT_EQ(read_line(), "B\n");
  EXPECT_EQ(assembler::get_char_A05(), 'A');
  EXPECT_EQ(assembler::options().listing_flags, 0x10u);
  EXPECT_EQ(assembler::get_char_A05(), '\n');
  EXPECT_EQ(assembler::get_char_A05(), 'Z');
  EXPECT_EQ(assembler::options().listing_flags, 0x1u);
}

TEST(ReadLine, StopsAtATwoCharacterTerminator) {
  Harness h;
  h.open("x  y */z\n");
  // The line reader begins with the current character, so one has to be fetched first.
  assembler::advance_char();
  char buffer[64];
  assembler::read_line_A05(buffer, sizeof buffer, "*/");
  // The two blanks inside shrink to one. The terminator is left out of the text, and reading stops
  // on its second character.
  EXPECT_STREQ(buffer, "x y ");
  EXPECT_EQ(assembler::current_char(), '/');
}

TEST(ReadLine, KeepsTheNewLine) {
  Harness h;
  h.open("ab\t\tc\n");
  assembler::advance_char();
  char buffer[64];
  // The terminator does not occur here, so the new line ends the read and is kept; the two tabs
  // become one blank.
  assembler::read_line_A05(buffer, sizeof buffer, ";");
  EXPECT_STREQ(buffer, "ab c\n");
}

}  // namespace
