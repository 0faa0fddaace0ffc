// The list file's frame: header, source lines, pages, the echo of a
// diagnostic, and the statistics.
#include <gtest/gtest.h>

#include <cstdlib>

#include "compiler_test_host.h"

namespace compiler_test {
namespace {

std::string list_of(const std::string& source, std::vector<std::string> options) {
  enter_scratch_directory();
  write_file("x.c", source);
  install_test_host();
  options.insert(options.begin(), {"-S", "-l", "x.lst"});
  options.push_back("x.c");
  run_compiler(options);
  return read_file("x.lst");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(CompilerListFile, HeaderFrame) {
  ::setenv("SOURCE_DATE_EPOCH", "1709596800", 1);
  ::setenv("TZ", "UTC", 1);
  std::string list = list_of("int x;\n", {"-v1", "-mb"});
  ::unsetenv("SOURCE_DATE_EPOCH");
  std::vector<std::string> lines = lines_of(list);
  ASSERT_GT(lines.size(), 16u);
  EXPECT_EQ(lines[0], std::string(78, '#'));
  EXPECT_EQ(lines[1], "#" + std::string(76, ' ') + "#");
  EXPECT_EQ(lines[2], "# Vyr Z80/64180 C-Compiler V4.06A/WIN                                        #");
  EXPECT_EQ(lines[4], "#       Compile time  =  05/Mar/2024  00:00:00                               #");
  EXPECT_EQ(lines[5], "#       Target option =  64180                                               #");
  EXPECT_EQ(lines[6], "#       Memory model  =  banked                                              #");
  EXPECT_EQ(lines[7], "#       Source file   =  x.c                                                 #");
  EXPECT_EQ(lines[10], "#       Command line  =  -S -l x.lst -v1 -mb x.c                             #");
  for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(lines[i].size(), 78u) << lines[i];
  EXPECT_EQ(lines[15], "      1            int x;");
  EXPECT_NE(list.find("\nErrors: none\nWarnings: none\nCode size: 0\n"), std::string::npos);
}

TEST(CompilerListFile, LongCommandLinesContinue) {
  std::vector<std::string> options;
  for (int i = 0; i < 8; ++i) options.push_back("-Iinclude_directory_" + std::to_string(i));
  std::vector<std::string> lines = lines_of(list_of("", options));
  int continued = 0;
  for (const std::string& line : lines) {
    if (line.rfind("#" + std::string(25, ' ') + "-I", 0) == 0) ++continued;
    if (line[0] == '#') {
      EXPECT_EQ(line.size(), 78u) << line;
    }
  }
  EXPECT_GE(continued, 2);
}

TEST(CompilerListFile, Pages) {
  std::string source;
  for (int i = 0; i < 30; ++i) source += "int x" + std::to_string(i) + ";\n";
  std::string list = list_of(source, {"-p20"});
  ASSERT_EQ(list.rfind("\f", 0), 0u);
  std::vector<std::string> lines = lines_of(list);
  // 100 characters: the name centred, the page number at the right.
  EXPECT_EQ(lines[0], "\f" + std::string(47, ' ') + "- x -" + std::string(39, ' ') + "Page    1");
  EXPECT_NE(list.find("Page    2\n\n"), std::string::npos);
  // Without paging no form feed at all.
  EXPECT_EQ(list_of(source, {}).find('\f'), std::string::npos);
}

TEST(CompilerListFile, DiagnosticEchoAndActiveLines) {
  std::string list = list_of("int\ty = 089;\n", {});
  EXPECT_NE(list.find("      1            int     y = 089;\n\nint     y = 089;\n------------^\n"
                      "\"x.c\",1  Error[10]: Invalid digits in octal constant\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("\nErrors: 1\nWarnings: none\n\n"), std::string::npos);

  list = list_of("a\n#ifdef X\nb\n#else\nc\n#endif\nd\n", {"-T"});
  EXPECT_NE(list.find("      1            a\n      2            #ifdef X\n      4            #else\n"
                      "      5            c\n      6            #endif\n      7            d\n"),
            std::string::npos)
      << list;
}

}  // namespace
}  // namespace compiler_test
