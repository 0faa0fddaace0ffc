// Input files and their load modes, "-D", "-g", "-s", "-e", "-a" and the
// check settings "-z", "-R", "-n", "--stack_depth_check".
#include <string>
#include <vector>

#include "linker/driver/check_options.h"
#include "linker/driver/command_line_symbols.h"
#include "linker/driver/input_files.h"
#include "linker/driver/overlap_settings.h"
#include "linker/driver/overlay_options.h"
#include "linker/driver/symbol_options.h"
#include "tests/linker_placement_options/option_run.h"

namespace {

using placement_options_test::kFatalLine;
using placement_options_test::OptionRunTest;

using InputSymbolTest = OptionRunTest;

// Looks a request up by its file name. A missing name marks the test as failed but does not stop
// it.
const linker::InputFileRequest& input(const std::string& name) {
  for (const auto& request : linker::registered_input_files()) {
    if (request.name == name) return request;
  }
  // Static, because the function returns a reference and a local object would be gone by then.
  // Callers can go on reading fields after the failure.
  static linker::InputFileRequest none;
  ADD_FAILURE() << name << " not registered";
  return none;
}

TEST_F(InputSymbolTest, LoadModesMerge) {
  // Mixes the orders of mention: a.r01 is plain first and forced later, b.r01 is forced first and
  // plain later. Both end up forced, so a plain mention never weakens a mode already given.
  auto result = run({"a.r01", "-A", "a.r01", "-A", "b.r01,c.r01", "b.r01", "-E", "d.r01", "d.r01",
                     "-C", "e.r01", "-N", "f.r01"});
  ASSERT_EQ(result.status, -1) << result.output;
  EXPECT_EQ(input("a.r01").load_mode, linker::kLoadForced);
  EXPECT_EQ(input("b.r01").load_mode, linker::kLoadForced);
  EXPECT_EQ(input("c.r01").load_mode, linker::kLoadForced);
  // -E sets a property and not a load mode, so the mode stays plain, and the second, plain mention
  // of d.r01 does not remove the property.
  EXPECT_EQ(input("d.r01").load_mode, linker::kLoadPlain);
  EXPECT_EQ(input("d.r01").properties, linker::kInputEmptyLoad);
  EXPECT_EQ(input("e.r01").load_mode, linker::kLoadConditional);
  EXPECT_EQ(input("f.r01").properties, linker::kInputForcedRoot);
  // The records follow the requests, in registration order.
  std::vector<std::string> names;
  for (auto* r = linker::input_file_records(); r != nullptr; r = r->next) {
    names.push_back(r->name);
    // The requests and the linked records hold mode and flags separately, so each record is
    // checked against the request of the same name.
    EXPECT_EQ(r->load_mode, input(r->name).load_mode);
    EXPECT_EQ(r->option_flags, input(r->name).properties);
  }
  // x.r01 is not among the options above: the run brings it along and registers it first. Files
  // named twice keep the place of their first mention.
  EXPECT_EQ(names, (std::vector<std::string>{"x.r01", "a.r01", "b.r01", "c.r01", "d.r01", "e.r01", "f.r01"}));
}

TEST_F(InputSymbolTest, InputFileErrors) {
  // Two plain mentions are an error, although a plain and a forced mention of the same file are
  // merged.
  expect_stop({"a.r01", "a.r01"},
              "Error[e62]: File name \"a.r01\" used for multiple files\n" + std::string(kFatalLine));
  SetUp();
  // -A and -C demand different load modes for one file, and neither gives way here. This message
  // has no closing fatal line.
  expect_stop({"-A", "a.r01", "-C", "a.r01"},
              "Error[e153]: The input file 'a.r01' has several forced properties which are "
              "mutually exclusive\n");
  SetUp();
  const std::string long_name(256, 'f');
  expect_stop({long_name}, "Error[e34]: Filename too long: \"" + long_name + "\"\n" + kFatalLine);
  SetUp();
  // The length is checked for names in a comma list too, and the message quotes just the long
  // name, not the whole list.
  expect_stop({"-A", "a.r01," + long_name},
              "Error[e34]: Filename too long: \"" + long_name + "\"\n" + kFatalLine);
}

TEST_F(InputSymbolTest, ForcedModeSurvivesLaterMentions) {
  // The same clash of -A and -C as in InputFileErrors, this time with -B in front: the run goes on
  // and the first forced mode is kept.
  auto result = run({"-B", "-A", "a.r01", "-C", "a.r01", "a.r01"});
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(input("a.r01").load_mode, linker::kLoadForced);
}

TEST_F(InputSymbolTest, CommandLineSymbols) {
  // Values are hexadecimal and may be expressions. One value can serve several names, so A and B
  // both become 3.
  auto result = run({"-DX=10", "-DX=20", "-DA,B=(1+2)"});
  ASSERT_EQ(result.status, -1) << result.output;
  EXPECT_EQ(result.output, "Warning[w2]: Symbol X is redefined in command-line\n");
  linker::CheckedInt64 value;
  ASSERT_TRUE(linker::find_command_line_symbol("X", value));
  // The second definition wins, after a warning and without stopping the run.
  EXPECT_EQ(value.Signed(), 0x20);
  ASSERT_TRUE(linker::find_command_line_symbol("A", value));
  EXPECT_EQ(value.Signed(), 3);
  ASSERT_TRUE(linker::find_command_line_symbol("B", value));
  EXPECT_EQ(value.Signed(), 3);
  EXPECT_FALSE(linker::find_command_line_symbol("Y", value));
  // Newest first, one entry per name.
  std::vector<std::string> names;
  for (auto* e = linker::command_line_entries(); e != nullptr; e = e->next) {
    names.push_back(linker::command_line_entry_name(e));
    EXPECT_EQ(e->value.area, linker::VoArea::FromKind(1));
  }
  // Redefining X changes its entry in place. X therefore stays last, as the oldest, and does not
  // move to the front.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "X"}));
}

TEST_F(InputSymbolTest, SymbolsFeedLaterOptionValues) {
  // TOP is used as the end of a range, so its -D has to come before the -Z that reads it.
  auto result = run({"-DTOP=1FF", "-Z(CODE)A=100-TOP"});
  ASSERT_EQ(result.status, -1) << result.output;
}

TEST_F(InputSymbolTest, OptionErrors) {
  struct Case {
    std::string word;
    std::string output;
  };
  const std::string fatal = kFatalLine;
  // One character more than 256, used as the target of a replacement. The function name in the -a
  // case below is too long at 256.
  const std::string long_target(257, 'T');
  // Similar slips can give different errors. For the stack depth, "1x" starts with a number and
  // fails on the rest with e106, while "x" has no digit at all and gives e51. "-a(m:f:g)" has one
  // colon too many for a module and a function, and "-a#(f)=(g)" lacks the ">" of the arrow.
  const std::vector<Case> cases = {
      {"-DX", "Error[e42]: Faulty symbol definition -DX\n" + fatal},
      {"-DX=1)", "Error[e42]: Faulty symbol definition -DX=1)\n" + fatal},
      {"-D,A=1", "Error[e106]: Syntax error or bad argument in -D,A=1\n" + fatal},
      {"-gA,,B", "Error[e106]: Syntax error or bad argument in -gA,,B\n" + fatal},
      {"-eA", "Error[e65]: Faulty replacement definition -eA\n" + fatal},
      {"-e=B", "Error[e65]: Faulty replacement definition -e=B\n" + fatal},
      {"-eA=", "Error[e65]: Faulty replacement definition -eA=\n" + fatal},
      {"-eA=B,", "Error[e65]: Faulty replacement definition -eA=B,\n" + fatal},
      {"-e" + long_target + "=B", "Error[e65]: Faulty replacement definition -e" + long_target + "=B\n" + fatal},
      {"-ax", "Error[e79]: Faulty allocation definition -ax\n" + fatal},
      {"-a(f", "Error[e79]: Faulty allocation definition -a(f\n" + fatal},
      {"-a(m:f:g)", "Error[e79]: Faulty allocation definition -a(m:f:g)\n" + fatal},
      {"-a()", "Error[e79]: Faulty allocation definition -a()\n" + fatal},
      {"-a#(f)=(g)", "Error[e79]: Faulty allocation definition -a#(f)=(g)\n" + fatal},
      {"-a(" + std::string(256, 'f') + ")", "Error[e80]: Symbol in allocation definition (-a) too long\n" + fatal},
      {"-nx", "Error[e94]: Unknown flag x in local symbols option -nx\n" + fatal},
      {"-zx", "Error[e106]: Syntax error or bad argument in -zx\n" + fatal},
      {"-Rx", "Error[e106]: Syntax error or bad argument in -Rx\n" + fatal},
      {"--stack_depth_check=1x", "Error[e106]: Syntax error or bad argument in --stack_depth_check=1x\n" + fatal},
      {"--stack_depth_check=x", "Error[e51]: Decimal value expected in option --stack_depth_check=x\n" + fatal},
  };
  for (const Case& c : cases) {
    SetUp();
    expect_stop({c.word}, c.output);
  }
}

TEST_F(InputSymbolTest, RequiredSymbolsAndEntryLabel) {
  auto result = run({"-gA,B", "-s", "main", "-eT=S1,S2", "-eU=S3"});
  ASSERT_EQ(result.status, -1) << result.output;
  std::vector<std::string> required(linker::required_symbols().begin(), linker::required_symbols().end());
  // main was not named with -g: -s makes it the entry label and a required symbol as well.
  EXPECT_EQ(required, (std::vector<std::string>{"A", "B", "main"}));
  EXPECT_FALSE(linker::require_all_symbols());
  EXPECT_STREQ(linker::program_entry_label(), "main");
  const linker::external_replacement* first = linker::external_replacements();
  ASSERT_NE(first, nullptr);
  // The name before "=" is the target and the names after it are the sources. The list keeps the
  // order of the options.
  EXPECT_STREQ(first->target, "T");
  ASSERT_EQ(first->sources.size(), 2u);
  EXPECT_STREQ(first->sources[1], "S2");
  ASSERT_NE(first->next, nullptr);
  EXPECT_STREQ(first->next->target, "U");
  EXPECT_EQ(first->next->next, nullptr);
  SetUp();
  // The star asks for every symbol instead of naming one, and sets a flag of its own.
  run({"-g*"});
  EXPECT_TRUE(linker::require_all_symbols());
}

TEST_F(InputSymbolTest, StaticOverlayControl) {
  // The backslash is doubled only for C++, so the option reads {m\g}. Inside the brackets a colon
  // or a backslash can separate module and function.
  auto result = run({"-a", "-aiw(main,isr)[m:f]{m\\g}", "-a#(f)=>(g)", "-a#a,b=>c,d"});
  ASSERT_EQ(result.status, -1) << result.output;
  const linker::overlay_settings& s = linker::static_overlay_settings();
  // Flags add up over several -a options: the bare -a gives the first one, the letters i and w of
  // the next option the other two.
  EXPECT_EQ(s.flags, linker::kOverlayAlone | linker::kOverlayI | linker::kOverlayW);
  ASSERT_EQ(s.parenthesized.size(), 2u);
  EXPECT_STREQ(s.parenthesized[0].function, "main");
  // A function given without a module has a null module, not an empty string.
  EXPECT_EQ(s.parenthesized[0].module, nullptr);
  EXPECT_STREQ(s.parenthesized[1].function, "isr");
  ASSERT_EQ(s.bracketed.size(), 1u);
  EXPECT_STREQ(s.bracketed[0].module, "m");
  EXPECT_STREQ(s.bracketed[0].function, "f");
  ASSERT_EQ(s.braced.size(), 1u);
  EXPECT_STREQ(s.braced[0].module, "m");
  // Each "-a#" makes one declaration with the functions before and after the arrow. The
  // parentheses may be left out, as the second one shows.
  ASSERT_EQ(s.declarations.size(), 2u);
  EXPECT_STREQ(s.declarations[0].first[0].function, "f");
  EXPECT_STREQ(s.declarations[0].second[0].function, "g");
  ASSERT_EQ(s.declarations[1].first.size(), 2u);
  ASSERT_EQ(s.declarations[1].second.size(), 2u);
  EXPECT_STREQ(s.declarations[1].second[1].function, "d");
}

TEST_F(InputSymbolTest, CheckSettings) {
  // These are the values after SetUp, before any option: both checks are on, and a range error
  // counts as an error.
  EXPECT_EQ(linker::overlap_check_on, 1);
  EXPECT_EQ(linker::range_check_level(), linker::kRangeChecksError);
  auto result = run({"-zab", "-Rw", "-nc", "--stack_depth_check=200"});
  ASSERT_EQ(result.status, -1) << result.output;
  // The letters a and b set one bit each, together 0x5, and leave the check itself switched on.
  EXPECT_EQ(linker::overlap_check_settings, 0x5);
  EXPECT_EQ(linker::overlap_check_on, 1);
  EXPECT_EQ(linker::range_check_level(), linker::kRangeChecksWarn);
  EXPECT_EQ(linker::local_symbol_suppression(), 1);
  EXPECT_FALSE(linker::all_locals_suppressed());
  EXPECT_TRUE(linker::stack_depth_check_given());
  // The depth is read as decimal, unlike the values of -D, so 200 stays 200.
  EXPECT_EQ(linker::stack_depth_limit(), 200u);

  SetUp();
  // Without letters the options mean something else: -z and -R switch their checks off, and -n
  // suppresses all local symbols, with 3 in place of the 1 from "-nc".
  run({"-z", "-R", "-n"});
  EXPECT_EQ(linker::overlap_check_on, 0);
  EXPECT_EQ(linker::range_check_level(), linker::kRangeChecksOff);
  EXPECT_EQ(linker::local_symbol_suppression(), 3);
  EXPECT_TRUE(linker::all_locals_suppressed());

  // "o" and "p" take back what the 8051 selection set.
  SetUp();
  // The order matters: -c8051 has to set its bits before "-zop" can clear them and bring the
  // settings back to 0.
  run({"-c8051", "-zop"});
  EXPECT_EQ(linker::overlap_check_settings, 0);
}

}  // namespace
