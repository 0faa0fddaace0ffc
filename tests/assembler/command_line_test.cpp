// The command line: option errors, combination checks, command files and
// the warning switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/files.h"
#include "assembler/option_state.h"
#include "assembler/options.h"
#include "assembler/warning_switches.h"
#include "test_host.h"

namespace {

using assembler_test::install_test_host;
using assembler_test::run_assembler;
using assembler_test::write_file;

// Runs the whole assembler through run_assembler with lists of command-line words, then checks the
// exit status, the console text, the option state and the files left on disk. The fixture gives
// its tests a scratch directory with a small t.s01, and a test that makes several runs calls
// install_test_host again before each further one, so the console text it searches belongs to a
// single run. Table tests loop over LineCase rows: words, a piece of text the console must
// contain, and the status. The last test does without the fixture and calls the warning switch
// functions directly.
struct LineCase {
  std::vector<std::string> words;
  std::string expected;  // console text that must appear
  int status;
};

class CommandLineTest : public ::testing::Test {
 protected:
  // The directory change has to come first: t.s01 is written under a relative name and lands in
  // whatever directory is current.
  void SetUp() override {
    assembler_test::enter_scratch_directory();
    install_test_host();
    write_file("t.s01", " NOP\n END\n");
  }
};

TEST_F(CommandLineTest, ErrorsEndTheRunWithStatusThreeAndLeaveNoObject) {
  // Literals such as "\xC8" "Error" are split because a hex escape takes in every hex digit that
  // follows; joined, the E would become part of the escape. Rows that begin with a line break also
  // pin that the message starts on a new line, while the others match the message text alone.
  const LineCase cases[] = {
      {{"-o", "a.r01", "-Op/", "t.s01"},
       "\nError in command line: Option '-o' cannot be combined with the '-O' option\n", 3},
      {{"-x", "t.s01"}, "\nError in command line: Option '-x' also requires the '-l' or the '-L' option\n", 3},
      {{"-v2", "t.s01"}, "\n\xC8" "Error in command line: Invalid argument to option '-v'\n", 3},
      {{"-b", "-b", "t.s01"}, "\n\xC8" "Error in command line option '-b': Option multiply defined\n", 3},
      {{"-w5", "t.s01"}, "\nIllegal warning level '5'\n", 3},
      {{"-MX", "t.s01"}, "\nIllegal argument to -M option 'X' ignored\n", 3},
      {{"-M((", "t.s01"}, "\nIllegal argument to -M option '((' ignored\n", 3},
      {{"nosuch"}, "\n\xC8" "Could not open file: 'nosuch.s01'\n", 3},
      {{"-l", "t.s01", "t.s01"}, "\n\xC8" "Try to overwrite file: 't.s01'\n", 3},
      {{"-b"}, "\nError in command line: No source file specified\n", 3},
      {{"-", "t.s01"}, "Error in command line option '-': '-' not succeeded by character\n", 3},
      {{"-q", "t.s01"}, "Error in command line option '-q': No such option\n", 3},
      {{"-bx", "t.s01"}, "Error in command line option '-bx': Illegal characters specified\n", 3},
      {{"-t", "t.s01"}, "Error in command line option '-t': Argument missing\n", 3},
      {{"t.s01", "-o"}, "Error in command line option '-o': Argument missing\n", 3},
      {{"-o", "-b", "t.s01"}, "Error in command line option '-o': Argument started with '-'\n", 3},
      {{"-UFOO", "t.s01"}, "Invalid argument to option '-U'\n", 3},
      {{"-DA", "-DA", "t.s01"}, "Invalid argument to option '-D'\n", 3},
      {{"-D1A", "t.s01"}, "Invalid argument to option '-D'\n", 3},
      {{"-UA=1", "t.s01"}, "Invalid argument to option '-U'\n", 3},
      {{"-cw", "t.s01"}, "Invalid argument to option '-c'\n", 3},
      {{"-xZ", "-l", "x.lst", "t.s01"}, "Invalid argument to option '-x'\n", 3},
      {{"-p9", "-l", "x.lst", "t.s01"}, "Invalid argument to option '-p'\n", 3},
      {{"-r1", "t.s01"}, "Invalid argument to option '-r'\n", 3},
      {{"-w+-5", "t.s01"}, "\nlower warning limit is negative\n", 3},
      {{"-G", "t.s01"}, "Error in command line option '-G': No such option\n", 3},
  };
  for (const LineCase& c : cases) {
    // Without a new host for each row, text printed by an earlier row could satisfy the search.
    install_test_host();
    EXPECT_EQ(run_assembler(c.words), c.status) << c.expected;
    EXPECT_NE(assembler_test::test_host().console.find(c.expected), std::string::npos)
        << "missing: " << c.expected << "\ngot: " << assembler_test::test_host().console;
    // a.r01 is the name the -o row asks for and t.r01 the one t.s01 gets by default. Both are
    // checked after every row, since a failed run may leave neither behind.
    EXPECT_FALSE(assembler_test::file_exists("a.r01"));
    EXPECT_FALSE(assembler_test::file_exists("t.r01"));
  }
}

// The counterpart of the previous test: these arguments also draw a message, but the run still
// ends with status 0 and writes its object file.
TEST_F(CommandLineTest, IgnoredArgumentsLetTheRunGoOn) {
  // 99999999999 does not fit in 32 bits and is refused like 0. A range must not run downwards, so
  // 20-10 is dropped. A lone 600 is completed with the upper bound 499, which gives the downward
  // range 600-499, dropped for the same reason.
  const LineCase cases[] = {
      {{"-E0", "t.s01"}, "\nIllegal argument to -E option '0' ignored\n", 0},
      {{"-E99999999999", "t.s01"}, "\nIllegal argument to -E option '99999999999' ignored\n", 0},
      {{"-w+20-10", "t.s01"}, "\nIllegal range in -w option: 20-10, ignored\n", 0},
      {{"-w+600", "t.s01"}, "\nIllegal range in -w option: 600-499, ignored\n", 0},
      {{"-d", "t.s01"}, "\nWarning: -d option is not needed anymore and will be removed in a future version\n", 0},
      {{"-T", "-l", "x.lst", "t.s01"}, "\nWarning: -T option is obsolete and will be removed in a future version\n", 0},
  };
  for (const LineCase& c : cases) {
    install_test_host();
    EXPECT_EQ(run_assembler(c.words), c.status) << c.expected;
    EXPECT_NE(assembler_test::test_host().console.find(c.expected), std::string::npos) << c.expected;
    EXPECT_TRUE(assembler_test::file_exists("t.r01"));
  }
}

// The predefined symbols exist before -D and -U act: -U removes them, and
// -D cannot quietly give one a second definition. A second run registers
// them afresh.
TEST_F(CommandLineTest, PredefinedSymbolsExistWhenDefineAndUndefineAct) {
  // A BAD line is assembled only if its #if condition holds, so status 0 shows that the six names
  // are gone. __VER__ is not removed, and must still compare equal to 406.
  write_file("u.s01",
             "#if defined(__FILE__) || defined(__LINE__) || defined(__TIME__) || defined(__DATE__)\n BAD\n#endif\n"
             "#if defined(__TID__) || defined(__VYR_SYSTEMS_ASM)\n BAD\n#endif\n"
             "#if __VER__ != 406\n BAD\n#endif\n NOP\n END\n");
  // Removing a name that does not exist is an error, so the second pass would end with status 3 if
  // the removals of the first were still in force.
  for (int run = 0; run < 2; ++run) {
    install_test_host();
    EXPECT_EQ(run_assembler({"-U__FILE__", "-U__LINE__", "-U__TIME__", "-U__DATE__", "-U__TID__",
                             "-U__VYR_SYSTEMS_ASM", "u.s01"}),
              0)
        << assembler_test::test_host().console;
    EXPECT_TRUE(assembler_test::file_exists("u.r01"));
  }
  // The first element spells out its type so that the element type of the braced list can be
  // deduced. The repeated -U fails because the first one already took the name away; the -D fails
  // because __VER__ is still defined.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-U__FILE__", "-U__FILE__", "t.s01"}, {"-D__VER__=5", "t.s01"}}) {
    install_test_host();
    EXPECT_EQ(run_assembler(words), 3) << words[0];
    // substr(1, 1) picks the option letter out of the word: "-U__FILE__" gives U, "-D__VER__=5"
    // gives D.
    EXPECT_NE(assembler_test::test_host().console.find("Invalid argument to option '-" + words[0].substr(1, 1) + "'"),
              std::string::npos)
        << assembler_test::test_host().console;
  }
}

TEST_F(CommandLineTest, OptionsSetTheirValues) {
  // Options count on either side of the source name: -s-, -ST, -DA, -DB=2 and -N follow t.s01 and
  // still act. -x2D is accepted because -l is present; without it or -L the run would end with
  // status 3.
  ASSERT_EQ(run_assembler({"-v1", "-E5", "-t4", "-p60", "-b", "-M[]", "-cDEW!", "-x2D", "-Ifirst", "-Isecond",
                           "-l", "x.lst", "t.s01", "-s-", "-ST", "-DA", "-DB=2", "-N"}),
            0);
  // The option state outlives the run, so it can be read after run_assembler has returned.
  const assembler::OptionState& o = assembler::options();
  EXPECT_EQ(o.processor, 1);
  EXPECT_STREQ(o.processor_argument, "1");
  EXPECT_EQ(o.error_limit, 5);
  EXPECT_EQ(o.tab_spacing, 4);
  EXPECT_EQ(o.page_length, 60);
  EXPECT_EQ(o.program_module, 0);
  // The two characters after -M become the opening and the closing quote, in that order.
  EXPECT_EQ(o.macro_quote_start, '[');
  EXPECT_EQ(o.macro_quote_end, ']');
  // The comparison is for equality, so an extra listing flag fails the test just as a missing one
  // does.
  EXPECT_EQ(o.listing_flags, assembler::kListRepeatLines | assembler::kListStructuredLines |
                                 assembler::kListSymbolTables);
  EXPECT_TRUE(o.warnings_as_errors);
  EXPECT_TRUE(o.ignore_errors);
  // -x2D switches on two of the three cross-reference flags; the third must stay off.
  EXPECT_TRUE(o.xref_double_spacing && o.xref_all_defines && !o.xref_internal_table);
  EXPECT_TRUE(o.case_insensitive && o.case_given);
  EXPECT_TRUE(o.silent && o.no_console_diagnostics);
  EXPECT_EQ(o.list_header, 0);
  // Source directory first, then the -I prefixes in order, the empty entry last.
  ASSERT_EQ(assembler::include_path_count(), 4);
  // t.s01 was named without a directory, so entry 0 is empty. The -I prefixes are stored with a
  // backslash added.
  EXPECT_STREQ(assembler::include_path(0), "");
  EXPECT_STREQ(assembler::include_path(1), "first\\");
  EXPECT_STREQ(assembler::include_path(2), "second\\");
  EXPECT_STREQ(assembler::include_path(3), "");
  EXPECT_TRUE(assembler_test::file_exists("x.lst"));
}

// Covers the three ways an object gets its name: from the module name alone, from an -O prefix put
// before the module name, and from -o, where a name without an extension receives .r01.
TEST_F(CommandLineTest, ObjectNameFromOptionsAndSource) {
  write_file("src/prog.s01", " NOP\n END\n");
  EXPECT_EQ(run_assembler({"src/prog"}), 0);
  EXPECT_TRUE(assembler_test::file_exists("prog.r01"));  // module name, current directory
  // Backslashes in names open as '/'; the stored names keep them.
  install_test_host();
  // The file matters only for its directory: out/ has to exist before the object can be created in
  // it.
  write_file("out/keep", "");
  EXPECT_EQ(run_assembler({"-Oout\\", "src\\prog"}), 0);
  EXPECT_TRUE(assembler_test::file_exists("out/prog.r01"));
  // Put together from the prefix "out\", the module name "prog" and the extension ".r01".
  EXPECT_STREQ(assembler::run_files().object_name, "out\\prog.r01");
  EXPECT_STREQ(assembler::run_files().source_directory, "src\\");
  EXPECT_STREQ(assembler::run_files().module_name, "prog");
  install_test_host();
  EXPECT_EQ(run_assembler({"-o", "named", "t.s01"}), 0);
  EXPECT_TRUE(assembler_test::file_exists("named.r01"));
}

TEST_F(CommandLineTest, CommandFilesInsertTheirWords) {
  // Words may be parted by blanks, tabs and line ends, CR LF included. Inside a quoted word a
  // doubled quote stands for one quote character, so "-Ix""y" is read as -Ix"y and gives the
  // include prefix x"y followed by a backslash.
  write_file("ok.xcl", "-b\r\n  \"t.s01\"\t\"-Ix\"\"y\"\n");
  // "ok" gets the extension .xcl. The words of the file go in before -v1, which is still processed
  // after them.
  ASSERT_EQ(run_assembler({"-f", "ok", "-v1"}), 0);
  EXPECT_EQ(assembler::options().program_module, 0);
  EXPECT_EQ(assembler::options().processor, 1);
  EXPECT_STREQ(assembler::include_path(1), "x\"y\\");
  // The inserted words sit behind the file name, framed by their flags.
  const toolshared::ArgumentWord* w = assembler::argument_list_A01().first;
  std::vector<std::pair<std::string, int>> seen;
  for (; w != nullptr; w = w->next) seen.emplace_back(w->text, w->flags);
  // The first inserted word, -b, carries 4 and the last, -Ix"y, carries 8. The word between them
  // has 0, like the words given on the command line itself.
  std::vector<std::pair<std::string, int>> expected = {
      {"qelz80", 0}, {"-f", 0}, {"ok", 0}, {"-b", 4}, {"t.s01", 0}, {"-Ix\"y", 8}, {"-v1", 0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(CommandLineTest, CommandFileErrors) {
  write_file("blank.xcl", "   \n\t\n");
  // A quote inside an unquoted word, a quoted word still open at the line end, and text directly
  // after a closing quote are three separate errors. The xyz in their messages is fixed text, not
  // taken from the file.
  write_file("mid.xcl", "a\"b\n");
  write_file("open.xcl", "\"abc\n");
  write_file("after.xcl", "\"a\"x\n");
  // Each reading inserts another -f self.xcl, so only the limit of 64 command files ends the
  // recursion.
  write_file("self.xcl", "-f self.xcl\n");
  // One character more than the 1024 a parameter may have.
  write_file("long.xcl", std::string(1025, 'a') + "\n");
  const LineCase cases[] = {
      {{"-f", "blank.xcl", "t.s01"}, "\nCommand file empty\n", 3},
      {{"-f", "mid.xcl", "t.s01"}, "\nBad argument (xyz\") in command file\n", 3},
      {{"-f", "open.xcl", "t.s01"}, "\nBad argument (\"xyz) in command file\n", 3},
      {{"-f", "after.xcl", "t.s01"}, "\nBad argument (\"xyz\"xyz) in command file\n", 3},
      {{"-f", "long.xcl", "t.s01"}, "\nParameter exceeded 1024 characters\ncommand file\n", 3},
      {{"-f", "self.xcl", "t.s01"},
       "\n\xC8" "Error in command line option '-f': Too many command files (max is 64)\n", 3},
      {{"-f", "none", "t.s01"}, "Could not open file: 'none.xcl'\n", 3},
  };
  for (const LineCase& c : cases) {
    install_test_host();
    EXPECT_EQ(run_assembler(c.words), c.status) << c.expected;
    // The console text is cut to 300 characters to keep the failure message short.
    EXPECT_NE(assembler_test::test_host().console.find(c.expected), std::string::npos)
        << c.expected << "\ngot: " << assembler_test::test_host().console.substr(0, 300);
  }
}

TEST(WarningSwitches, RangesSignsAndLevels) {
  install_test_host();
  // A run with no words at all returns 0, whereas -b alone fails for lack of a source file.
  ASSERT_EQ(run_assembler({}), 0);  // registers and resets
  assembler::reset_warning_switches_A01();
  // The items act from left to right: the bare minus switches everything off, then 10 to 12 and 20
  // come back on. The probes 9, 13, 19 and 21 sit just outside those ranges.
  assembler::set_warning_switches_A01("-,+10-12,+20");
  for (int n : {0, 9, 13, 19, 21, 499}) EXPECT_FALSE(assembler::warning_enabled(n)) << n;
  for (int n : {10, 11, 12, 20}) EXPECT_TRUE(assembler::warning_enabled(n)) << n;

  assembler::reset_warning_switches_A01();
  assembler::set_warning_switches_A01("+,-400,-401");
  EXPECT_FALSE(assembler::warning_enabled(400));
  EXPECT_FALSE(assembler::warning_enabled(401));
  EXPECT_TRUE(assembler::warning_enabled(402));

  // There is no reset here, so the level acts on the switches left by the call before. Level 0
  // turns warning 5 off but leaves the overall switch on, and level 9 brings warning 5 back.
  assembler::set_warning_switches_A01("0");
  EXPECT_FALSE(assembler::warning_enabled(5));
  EXPECT_TRUE(assembler::warnings_on());
  assembler::set_warning_switches_A01("9");
  EXPECT_TRUE(assembler::warning_enabled(5));

  assembler::set_warning_switches_A01("+600");  // upper bound taken as 499
  EXPECT_NE(assembler_test::test_host().console.find("Illegal range in -w option: 600-499, ignored"),
            std::string::npos);

  assembler::set_warning_switches_A01("s");
  EXPECT_TRUE(assembler::options().warnings_exit_status);
  EXPECT_TRUE(assembler::warnings_on());
  // An empty argument clears the overall switch, and warning_enabled then answers false even for
  // warning 5, which level 9 had enabled.
  assembler::set_warning_switches_A01("");
  EXPECT_FALSE(assembler::warnings_on());
  EXPECT_FALSE(assembler::warning_enabled(5));
}

}  // namespace
