// The diagnostics engine over fake source positions and statement records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assembler/diagnostic_seams.h"
#include "assembler/diagnostics.h"
#include "assembler/files.h"
#include "assembler/option_state.h"
#include "assembler/options.h"
#include "assembler/run.h"
#include "assembler/run_profile.h"
#include "assembler/run_state.h"
#include "assembler/warning_switches.h"
#include "test_host.h"

namespace assembler {
// Calls the error and warning functions directly and checks the console text, the counters, the
// lines added to statement records and the way a run ends. Two seams made of lambdas supply source
// positions and records from the globals position, record and in_macro, which SetUp restores
// before each test. StatementRecord is defined in namespace assembler because the seams pass
// pointers to that type; here it simply remembers the highest severity and the added lines. A stop
// of the run reaches the tests as a TestExit exception carrying the exit status.
struct StatementRecord {
  int severity = 0;
  std::vector<std::string> lines;
};
}  // namespace assembler

namespace {

using assembler::SourcePosition;
using assembler::StatementRecord;

// The seam lambdas capture nothing, so whatever they share with the tests has to live at namespace
// scope.
StatementRecord record;
SourcePosition position{"  LD A,(", "t.s01", 3, 7};
bool in_macro = false;

assembler::PositionSeam fake_positions() {
  // Starting from the empty seam leaves the members not assigned here with their empty behaviour.
  assembler::PositionSeam seam = assembler::empty_position_seam();
  seam.current_line_position = [] { return position; };
  // Column 4 instead of 7, so the output shows which of the two positions a diagnostic used.
  seam.previous_token_position = [] { return SourcePosition{"  LD A,(", "t.s01", 3, 4}; };
  // The position is written only when a macro call is active; otherwise the caller's variable is
  // left as it was.
  seam.current_macro_call = [](SourcePosition* call) {
    if (in_macro) *call = SourcePosition{" CALLM 1", "m.s01", 9, 2};
    return in_macro;
  };
  seam.innermost_block = [](std::int32_t* line) {
    *line = 12;
    return assembler::OpenBlock::conditional;
  };
  return seam;
}

assembler::RecordSeam fake_records() {
  assembler::RecordSeam seam = assembler::empty_record_seam();
  seam.nearest_statement = [] { return &record; };
  seam.highest_severity = [](StatementRecord* r) { return r->severity; };
  // The severity only ever rises, so a later, milder diagnostic cannot hide an earlier error on
  // the same statement.
  seam.raise_severity = [](StatementRecord* r, int level) {
    if (level > r->severity) r->severity = level;
  };
  seam.add_diagnostic_line = [](StatementRecord* r, const char* text) { r->lines.emplace_back(text); };
  seam.position_of = [](StatementRecord*) { return SourcePosition{" DEFB 1", "r.s01", 40, 0}; };
  // Makes the column depend on the column type, so a test can see which type was passed: type 2
  // yields column 20.
  seam.column_of = [](StatementRecord*, int type) { return type * 10; };
  return seam;
}

class DiagnosticsTest : public ::testing::Test {
 protected:
  // TearDown does not undo the options a test changes, such as error_limit or ignore_errors, so
  // every test relies on the resets made here.
  void SetUp() override {
    assembler_test::install_test_host();
    assembler::reset_run_A01();
    assembler::set_position_seam(fake_positions());
    assembler::set_record_seam(fake_records());
    record = StatementRecord{};
    position = SourcePosition{"  LD A,(", "t.s01", 3, 7};
    in_macro = false;
  }
  void TearDown() override {
    assembler::set_position_seam(assembler::empty_position_seam());
    assembler::set_record_seam(assembler::empty_record_seam());
    assembler::set_run_profile(assembler::RunProfile{});
    // A fatal stop has closed it already.
    if (assembler::run_files().list != nullptr) std::fclose(assembler::run_files().list);
    // The pointer is cleared after the close so that nothing later writes to, or closes, a stream
    // that is gone.
    assembler::run_files().list = nullptr;
  }
  // Tests that look at record.lines call this first. The temporary file is removed by the C
  // library when it is closed.
  void open_list() {
    list_ = std::tmpfile();
    assembler::run_files().list = list_;
  }
  const std::string& console() { return assembler_test::test_host().console; }
  std::FILE* list_ = nullptr;
};

TEST_F(DiagnosticsTest, TemplatesInsertTheirArguments) {
  struct Case {
    bool error;
    int number;
    const char* text;
    std::int32_t value;
    const char* expected;
  };
  // Error 66 prints its number in hexadecimal as an unsigned 32-bit value, so -1 comes out as
  // ffffffff; 22 and 70 print decimal. Error 57 takes no number from here but asks the position
  // seam for the open block.
  const Case cases[] = {
      {true, 66, nullptr, 0xFFFFFF, "Error[66]: Segment too long (max is ffffff)\n"},
      {false, 22, nullptr, 3, "Warning[22]: Set segment alignment the same (3) or larger\n"},
      {true, 70, "X", 9, "Error[70]: Limit exceeded: 'X', value is: 9 (decimal)\n"},
      {true, 66, nullptr, -1, "Error[66]: Segment too long (max is ffffffff)\n"},
      {true, 57, nullptr, 0,
       "Error[57]: Unbalanced conditional assembly directives\nIn conditional assembly started in line 12\n\n"},
  };
  for (const Case& c : cases) {
    assembler_test::test_host().console.clear();
    // The number is not a parameter of the error call; it has to be set beforehand, and the
    // template fetches it from there.
    assembler::set_number_argument_A01(c.value);
    if (c.error)
      assembler::user_error_A01(c.number, c.text);
    else
      assembler::user_warning_A01(c.number, c.text);
    EXPECT_NE(console().find(c.expected), std::string::npos) << c.expected << "\ngot: " << console();
  }
}

TEST_F(DiagnosticsTest, LibraryFormHasMarkerLinesAndEchoesAPositionOnce) {
  assembler::user_error_A01(0, nullptr);
  // The 7 after the first marker byte is the column from the position seam. It stands in a literal
  // of its own because a hex escape would otherwise take it in as a digit.
  EXPECT_EQ(console(), "\xC1" "7\n\xC0\"t.s01\",3  Error[0]: Invalid syntax\n");
  assembler::user_error_A01(6, nullptr);
  // The position has not changed, so the second error adds only its message line and no new column
  // line.
  EXPECT_EQ(console(), "\xC1" "7\n\xC0\"t.s01\",3  Error[0]: Invalid syntax\n"
                       "\xC0\"t.s01\",3  Error[6]: Bad constant\n");
  EXPECT_EQ(assembler::counters().module_errors, 2);
  // user_error_A01 raises the nearest statement to severity 2 through the record seam.
  EXPECT_EQ(record.severity, 2);
  // A template starting with 0x01 points at the previous token.
  assembler::user_error_A01(16, nullptr);
  // The previous token lies at column 4, not 7, so this position counts as new and a column line
  // is printed again.
  EXPECT_NE(console().find("\xC1" "4\n\xC0\"t.s01\",3  Error[16]: Identifier expected\n"), std::string::npos);
}

TEST_F(DiagnosticsTest, ConsoleProgramEchoesTheLineWithoutMarkers) {
  assembler::RunProfile profile;
  profile.console = true;
  assembler::set_run_profile(profile);
  assembler::user_error_A01(0, nullptr);
  // The caret is the seventh character, after six dashes, to match column 7.
  EXPECT_EQ(console(), "\n  LD A,(\n------^\n\"t.s01\",3  Error[0]: Invalid syntax\n");
}

TEST_F(DiagnosticsTest, ErrorLimitStopsAfterTheErrorThatReachesIt) {
  assembler::options().error_limit = 5;
  int status = -1;
  try {
    // With a limit of 5 the fifth error is still printed in full, then error 9 follows and the run
    // stops, so the sixth call is never made.
    for (int i = 0; i < 6; ++i) assembler::user_error_A01(0, nullptr);
  } catch (const assembler_test::TestExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 3);
  std::string expected_tail = "Error[0]: Invalid syntax\n\xC0\"t.s01\",3  Error[9]: Too many errors encountered (>5).\n";
  EXPECT_TRUE(console().ends_with(expected_tail)) << console();
  std::size_t errors = 0;
  for (std::size_t at = console().find("Error[0]"); at != std::string::npos; at = console().find("Error[0]", at + 1))
    ++errors;
  EXPECT_EQ(errors, 5u);
}

TEST_F(DiagnosticsTest, WarningsAsErrorsAndWarningsOff) {
  assembler::options().warnings_as_errors = true;
  // The warning keeps its number and text but is labelled Error and counted in module_errors
  // alone.
  assembler::user_warning_A01(17, "M");
  EXPECT_NE(console().find("Error[17]: Empty module 'M', module skipped\n"), std::string::npos);
  EXPECT_EQ(assembler::counters().module_errors, 1);
  EXPECT_EQ(assembler::counters().module_warnings, 0);

  assembler::options().warnings_as_errors = false;
  assembler::warning_A01(1);
  EXPECT_EQ(assembler::counters().module_warnings, 1);

  assembler_test::test_host().console.clear();
  // Once warnings are switched off, a warning is neither printed nor counted: module_warnings
  // stays at the 1 from before.
  assembler::set_warning_switches_A01("");  // a bare -w
  assembler::warning_A01(1);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(assembler::counters().module_warnings, 1);
}

TEST_F(DiagnosticsTest, FatalTemplatesStopUnlessErrorsAreIgnored) {
  int status = -1;
  try {
    assembler::set_number_argument_A01(10);
    assembler::user_error_A01(1, nullptr);
  } catch (const assembler_test::TestExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 3);
  EXPECT_NE(console().find("Error[1]: Too deep #include nesting (max is 10)\n"), std::string::npos);

  assembler::options().ignore_errors = true;
  // Error 1 ended the run a few lines earlier. With ignore_errors set the same call comes back; a
  // TestExit here would leave the test uncaught and fail it.
  assembler::user_error_A01(1, nullptr);  // returns
  SUCCEED();
}

TEST_F(DiagnosticsTest, ListLinesStayWithinTheBufferAndKeepTheWholeText) {
  open_list();
  // The message is 40 characters, the name 255 and a closing quote 1, together 296, so lines of at
  // most 128 need at least three pieces. XYZ at offset 100 breaks the uniform run of n, so lost or
  // shifted text shows up in the comparison.
  std::string name(255, 'n');
  name.replace(100, 3, "XYZ");
  assembler::user_error_A01(50, name.c_str());
  std::string joined;
  for (const std::string& line : record.lines) {
    EXPECT_LE(line.size(), 128u);
    joined += line;
  }
  EXPECT_EQ(record.lines.front(), "  LD A,(");
  EXPECT_EQ(record.lines[1], "------^");
  // Joining the lines must restore the text exactly, which means that a split adds no character
  // and drops none.
  EXPECT_NE(joined.find("\"t.s01\",3  Error[50]: Undefined symbol:'" + name + "'"), std::string::npos);
  // The console line carries the whole text in one piece.
  EXPECT_NE(console().find("Undefined symbol:'" + name + "'\n"), std::string::npos);
}

TEST_F(DiagnosticsTest, FatalMarkIsListedAndCountedWithoutConsole) {
  open_list();
  assembler::options().no_console_diagnostics = true;
  int status = -1;
  try {
    assembler::user_error_A01(3, nullptr);
  } catch (const assembler_test::TestExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(console().find("Error[3]"), std::string::npos);
  // Guards the index size() - 2 below; after a shorter list the test stops here.
  ASSERT_GE(record.lines.size(), 4u);
  EXPECT_EQ(record.lines[record.lines.size() - 2], "");
  EXPECT_EQ(record.lines.back(), "Fatal!\a Execution terminated...");
}

TEST_F(DiagnosticsTest, MacroCallPositionFollowsTheDiagnostic) {
  in_macro = true;
  assembler::user_error_A01(40, nullptr);
  // The diagnostic itself comes first, then the line of the macro call with its own caret: column
  // 2 means one dash.
  EXPECT_NE(console().find("Error[40]: Bad instruction\n CALLM 1\n-^\n\"m.s01\",9 <- macro line location\n"),
            std::string::npos)
      << console();
}

TEST_F(DiagnosticsTest, PassTwoReportsPointAtRecordColumns) {
  StatementRecord other;
  // Pass two names its record explicitly, so the position comes from position_of and column_of,
  // not from the current line. The severity is raised on that same record, as the check on other
  // shows.
  assembler::user_error_pass2_A01(2, &other, 43, assembler::kOperandColumn);
  EXPECT_NE(console().find("\xC1" "20\n\xC0\"r.s01\",40  Error[43]: Illegal effective address\n"),
            std::string::npos)
      << console();
  EXPECT_EQ(other.severity, 2);
  // Column type 7 is not a known one and ends the run as an internal error.
  EXPECT_THROW(assembler::user_error_pass2_A01(2, &other, 43, 7), assembler_test::TestExit);
  EXPECT_NE(console().find("In function: user_error_pass2_A01\nDiagnostic: Illegal error type"), std::string::npos);
}

TEST_F(DiagnosticsTest, SkipLetterDropsDiagnosticsOfFailedStatements) {
  assembler::options().skip_errored = true;
  assembler::user_error_A01(0, nullptr);
  // Has to be a copy: console() returns a reference to the live text, which would be equal to
  // itself whatever was added.
  std::string after_first = console();
  assembler::user_error_A01(6, nullptr);
  EXPECT_EQ(console(), after_first);
  // The second error is kept off the console because the record already has an error, yet it still
  // counts.
  EXPECT_EQ(assembler::counters().module_errors, 2);
}

// An internal error ends the library's run as it ends the console's: the
// code that found the broken state never gets control back.
TEST_F(DiagnosticsTest, UnknownNumberIsAnInternalErrorThatEndsTheRun) {
  EXPECT_THROW(assembler::user_error_A01(89, nullptr), assembler_test::TestExit);
  EXPECT_EQ(console(), "<message 0>In function: print_problem\nDiagnostic: unknown error number\nLine: 0   P0: 89    P1: 0\n");
  // The vector must hold exactly one entry, so the exit was requested once, with status 3.
  EXPECT_EQ(assembler_test::test_host().exits, std::vector<int>{3});
}

}  // namespace
