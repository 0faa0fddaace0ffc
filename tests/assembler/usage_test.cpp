// The usage text and its pager.
#include <gtest/gtest.h>

#include <string>

#include "assembler/run_profile.h"
#include "test_host.h"

namespace {

constexpr const char* kPrompt = "Press <ENTER> for more";

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(Usage, RunWithoutArgumentsPrintsSignOnAndPagedUsage) {
  assembler_test::install_test_host();
  EXPECT_EQ(assembler_test::run_assembler({}), 0);
  const std::string& out = assembler_test::test_host().console;
  EXPECT_EQ(out.rfind("\n    Vyr Z80/64180 Assembler V4.06A/WIN\n", 0), 0u);
  EXPECT_NE(out.find("\nUsage:        qelz80 {<options>} <sourcefile> {<options>}\n"
                     "Sourcefile:   source file with default extension: .msa or .s01\n"
                     "\nEnvironment:  DARO80\nOptions (specified order is of no importance):\n"
                     "-c{DSEAOMCI}   Listing options\n"
                     "                 D: Disable listing,"),
            std::string::npos);
  EXPECT_NE(out.find("-o file       Put object  on: <file> <.r01>\n"), std::string::npos);
  EXPECT_NE(out.find("-v0           Select processor option: z80 (default)\n"
                     "-v1           Select processor option: 64180\n"),
            std::string::npos);
  // Lines are counted from 7: the first prompt follows the 14th line of
  // option texts, the next ones every 20 lines.
  std::size_t prompt = out.find(kPrompt);
  ASSERT_NE(prompt, std::string::npos);
  EXPECT_TRUE(out.substr(0, prompt).ends_with("\n                 range: low_warning_nr<-high_warning_nr>\n"));
  EXPECT_EQ(count(out, kPrompt), 2u);
  // The library has no console to read: the prompt does not wait.
  EXPECT_EQ(assembler_test::test_host().console_reads, 0);
  EXPECT_EQ(out.find("-G            Open standard input as source"), std::string::npos);
}

TEST(Usage, ConsoleProgramWaitsForEnterAndListsStandardInput) {
  assembler_test::install_test_host();
  assembler::RunProfile profile;
  profile.console = true;
  assembler::set_run_profile(profile);
  EXPECT_EQ(assembler_test::run_assembler({}), 0);
  const std::string& out = assembler_test::test_host().console;
  EXPECT_NE(out.find("-Iprefix      Add #include search prefix\n"
                     "-G            Open standard input as source\n"
                     "-s{+|-}       Set case sensitivity for user symbols\n"),
            std::string::npos);
  EXPECT_EQ(count(out, kPrompt), 2u);
  // Each prompt reads until the end of input (a line feed would end it too).
  EXPECT_EQ(assembler_test::test_host().console_reads, 2);
  assembler::set_run_profile(assembler::RunProfile{});
}

}  // namespace
