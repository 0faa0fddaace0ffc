/*
 * Checks the option table from the command-line words to the flags, messages and help text that
 * come out of it. Parsing fills the rows and registers the input files, and the apply pass then
 * acts on those rows, so it must come second. The rows form a linked list that the tests walk from
 * first_row(), and a repeated option adds rows to it. Rows and run state outlive a single call,
 * which is why the error tables take a fresh table and a reset for each case.
 */
#include "linker/driver/option_table.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "linker/driver/input_files.h"
#include "linker/driver/option_flags.h"
#include "run_capture.h"

namespace {

using linker::OptionRow;
using linker::OptionTable;
using linker_test::capture;
using linker_test::kFatalLine;

class OptionTableTest : public linker_test::LinkerRunTest {
 protected:
  linker_test::Captured parse(std::vector<std::string> words) {
    // The program name is word 0, so the first word given by a test has position 1.
    words.insert(words.begin(), "tovik");
    return capture([&] { table.parse(linker::argument_list_from_words(words)); });
  }
  linker_test::Captured parse_and_apply(std::vector<std::string> words) {
    linker_test::Captured parsed = parse(std::move(words));
    // A status of -1 means that parsing returned normally. With any other status the run has
    // already ended, and applying half-filled rows would hide the parse error.
    if (parsed.status != -1) return parsed;
    return capture([&] { table.apply_passes(); });
  }
  // The rows of one option in list order, as "argument@position".
  std::vector<std::string> occurrences(const char* name) {
    std::vector<std::string> out;
    for (const OptionRow* row = table.first_row(); row != nullptr; row = row->next) {
      // The list also holds the rows of options that were not given; their word is null.
      if (row->name == name && row->word != nullptr) {
        out.push_back(std::string(row->argument) + "@" + std::to_string(row->position));
      }
    }
    return out;
  }

  OptionTable table;
};

// A name ends at the first space or at the bracket that opens an optional argument, so
// "--misrac1998[=arg,arg,...]" gives "--misrac1998".
TEST_F(OptionTableTest, NamesComeFromTheHelpTexts) {
  EXPECT_EQ(linker::option_name("-o file          Put object"), "-o");
  EXPECT_EQ(linker::option_name("--misrac1998[=arg,arg,...]"), "--misrac1998");
  EXPECT_EQ(linker::option_name("--misrac_verbose Enable"), "--misrac_verbose");
  EXPECT_EQ(linker::option_name("-:               Enable time"), "-:");
  int rows = 0;
  for (const OptionRow* row = table.first_row(); row != nullptr; row = row->next) ++rows;
  EXPECT_EQ(rows, 55);
  EXPECT_NE(table.find("--disable_overlay_check"), nullptr);
  EXPECT_NE(table.find("--stack_depth_check"), nullptr);
}

// Three ways to pass an argument are covered: in the next word ("-o"), joined to the letter ("-I")
// and after an equals sign ("--image_input"). The position is that of the option word, so "out.a"
// is listed at 2 although it is word 3 itself.
TEST_F(OptionTableTest, ArgumentFormsAndPositions) {
  auto run = parse({"a.r01", "-o", "out.a", "-Iinc/", "--image_input=f,s,seg,2", "--misrac", "-r", "b.r01"});
  ASSERT_EQ(run.status, -1) << run.output;
  EXPECT_EQ(occurrences("-o"), std::vector<std::string>{"out.a@2"});
  EXPECT_EQ(occurrences("-I"), std::vector<std::string>{"inc/@4"});
  EXPECT_EQ(occurrences("--image_input"), std::vector<std::string>{"f,s,seg,2@5"});
  EXPECT_EQ(occurrences("--misrac"), std::vector<std::string>{"@6"});
  EXPECT_EQ(occurrences("-r"), std::vector<std::string>{"@7"});
  // The image file of "--image_input" is an input file too.
  const auto& inputs = linker::registered_input_files();
  // The list follows the order of the words, with the image file "f" in the place of its option
  // between the two object files.
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[0].name, "a.r01");
  EXPECT_EQ(inputs[1].name, "f");
  EXPECT_EQ(inputs[2].name, "b.r01");
}

// "--misrac" is also the beginning of "--misrac1998", so a match on the beginning alone could give
// the first option's argument to the wrong row.
TEST_F(OptionTableTest, LongNamesMatchOnlyWholeNames) {
  auto run = parse({"x.r01", "--misrac1998=1,2", "--misrac=all"});
  ASSERT_EQ(run.status, -1) << run.output;
  EXPECT_EQ(occurrences("--misrac1998"), std::vector<std::string>{"1,2@2"});
  EXPECT_EQ(occurrences("--misrac"), std::vector<std::string>{"all@3"});
}

TEST_F(OptionTableTest, RepeatsBecomeCopiesAfterTheLastCopy) {
  auto run = parse({"x.r01", "-Z(A)=1", "-P(B)=2", "-Z(C)=3", "-Z(D)=4"});
  ASSERT_EQ(run.status, -1) << run.output;
  // The positions still tell the order on the command line: the gap at 3 is the "-P" word, which
  // is listed under its own option.
  EXPECT_EQ(occurrences("-Z"), (std::vector<std::string>{"(A)=1@2", "(C)=3@4", "(D)=4@5"}));
  // The copies sit between "-Z" and the rows after it in table order.
  std::vector<std::string> order;
  for (const OptionRow* row = table.first_row(); row != nullptr; row = row->next) {
    if (row->word != nullptr) order.emplace_back(row->word);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"-Z(A)=1", "-Z(C)=3", "-Z(D)=4", "-P(B)=2"}));
}

// After a single inversion the end value also shows the start value: a flag that ends at 1 began
// at 0, and one that ends at 0 began as set.
TEST_F(OptionTableTest, FlagOptionsInvertTheirByteOncePerOccurrence) {
  auto run = parse_and_apply({"x.r01", "-B", "-k", "-Fmotorola", "-Fdebug", "-S"});
  ASSERT_EQ(run.status, -1) << run.output;
  EXPECT_EQ(linker::forced_dump_flag, 1);
  EXPECT_EQ(linker::sorted_output_flag, 0);
  // Inverted twice, then set again by the "-F" handler itself.
  EXPECT_EQ(linker::format_option_flag, 1);
  EXPECT_EQ(linker::terminal_output_flag, 0);
  EXPECT_EQ(linker::code_generation_flag, 1);
}

struct ParseError {
  std::vector<std::string> words;
  std::string message;
};

// The same option can fail in different ways. "-o" as the last word has no argument (e40), "-o"
// before a word with a dash is refused (e41), text joined to it is illegal (e39) and a second "-o"
// is a repeat (e38). "-S" alone is a valid option, but the line then names no object file.
TEST_F(OptionTableTest, ParseErrorsStopTheRun) {
  const ParseError cases[] = {
      {{"-T", "x.r01"}, "Error[e36]: Option -T does not exist\n"},
      {{"--", "x.r01"}, "Error[e36]: Option -- does not exist\n"},
      {{"-"}, "Error[e37]: - not succeded by character\n"},
      {{"x.r01", "-o", "a", "-o", "b"}, "Error[e38]: Option -o must not be defined more than once: -o\n"},
      {{"-Gx", "x.r01"}, "Error[e39]: Illegal character specified in option -Gx\n"},
      {{"-ofile", "x.r01"}, "Error[e39]: Illegal character specified in option -ofile\n"},
      {{"x.r01", "-o"}, "Error[e40]: Argument expected after option -o\n"},
      {{"x.r01", "-O"}, "Error[e40]: Argument expected after option -O\n"},
      {{"x.r01", "--disable_overlap_check"},
       "Error[e40]: Argument expected after option --disable_overlap_check\n"},
      {{"-o", "-x", "x.r01"}, "Error[e41]: Unexpected '-' in option -o\n"},
      {{"-S"}, "Error[e29]: No object file specified in command-line\n"},
  };
  for (const ParseError& c : cases) {
    linker::reset_run_state();
    // A table that has already seen "-o" would report the next one as a repeat, so rows must not
    // carry over between cases.
    OptionTable fresh;
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "tovik");
    auto run = capture([&] { fresh.parse(linker::argument_list_from_words(words)); });
    EXPECT_EQ(run.status, 3) << c.message;
    EXPECT_EQ(run.output, c.message + kFatalLine);
  }
}

// Here every word is valid by itself and the combination is wrong: "-h" and "-J" need "-H", while
// "-L" with "-l" and "-y" with "-Y" exclude each other.
TEST_F(OptionTableTest, GroupRulesOfTheApplyPass) {
  const ParseError cases[] = {
      {{"x.r01", "-h"}, "Error[e30]: Option -h also requires the -H option\n"},
      {{"x.r01", "-J2,crc16"}, "Error[e30]: Option -J also requires the -H option\n"},
      {{"x.r01", "-Lout", "-l", "map"}, "Error[e31]: Option -L cannot be combined with the -l option\n"},
      {{"x.r01", "-yab", "-Ya"}, "Error[e31]: Option -y cannot be combined with the -Y option\n"},
  };
  for (const ParseError& c : cases) {
    linker::reset_run_state();
    OptionTable fresh;
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "tovik");
    // Both passes share one capture, so the run may end in either of them and the text is still
    // collected.
    auto run = capture([&] {
      fresh.parse(linker::argument_list_from_words(words));
      fresh.apply_passes();
    });
    EXPECT_EQ(run.status, 3) << c.message;
    EXPECT_EQ(run.output, c.message + kFatalLine);
  }
  linker::reset_run_state();
  // "-l" opens the list file at once: it goes to a scratch directory, not
  // into whatever directory the test was started from.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("tovik-option-table-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  // "-HFF" supplies what the first failing case lacked, and "-l" without "-L" is allowed, so the
  // same options now pass.
  auto fine = parse_and_apply({"x.r01", "-HFF", "-h", "-l", (scratch / "map").string()});
  EXPECT_EQ(fine.status, -1) << fine.output;
  // The run that opened the list file is reset before its directory is removed.
  linker::reset_run_state();
  std::filesystem::remove_all(scratch);
}

TEST_F(OptionTableTest, UsageOrder) {
  auto run = capture([&] { table.print_usage(); });
  std::vector<std::string> names;
  // The option lines are looked for after the first blank line; adding 2 steps over both line
  // ends.
  std::size_t at = run.output.find("\n\n") + 2;
  while (at < run.output.size()) {
    std::size_t end = run.output.find('\n', at);
    std::string line = run.output.substr(at, end - at);
    // Lines that do not begin with a dash, such as headings and continued descriptions, name no
    // option and are passed over.
    if (!line.empty() && line[0] == '-') names.emplace_back(linker::option_name(line.c_str()));
    at = end + 1;
  }
  // Stops the test if the list is short, since the next check takes nine elements from it.
  ASSERT_GE(names.size(), 9u);
  // The long names come first, and among the letters case matters only between equals: "-A", "-a",
  // then "-B".
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 9),
            (std::vector<std::string>{"--image_input", "--misrac", "--misrac1998", "--misrac2004",
                                      "--misrac_verbose", "--disable_overlap_check", "-A", "-a",
                                      "-B"}));
  // The table has 55 rows, and the four options checked below are left out of the help, which
  // leaves 51.
  EXPECT_EQ(names.size(), 51u);
  EXPECT_EQ(run.output.find("-@"), std::string::npos);
  EXPECT_EQ(run.output.find("-:"), std::string::npos);
  EXPECT_EQ(run.output.find("--stack_depth_check"), std::string::npos);
  EXPECT_EQ(run.output.find("--disable_overlay_check"), std::string::npos);
}

}  // namespace
