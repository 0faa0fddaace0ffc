#include "linker/driver/file_lookup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "linker/driver/option_handlers.h"
#include "temp_dir.h"
#include "tests/linker_driver/run_capture.h"

namespace {

using linker_io_test::TempDir;
using linker_test::capture;
using linker_test::kFatalLine;

class FileLookupTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    unsetenv("TOVIK_DFLTDIR");
    unsetenv("VYR_INTERNAL__NO_PATH_NORMALIZATION");
  }
  void TearDown() override {
    unsetenv("TOVIK_DFLTDIR");
    LinkerRunTest::TearDown();
  }
  // The found path as text, or "-" plus the plain name when not found.
  std::string resolve(const char* name, const char* extension = "xcl") {
    linker::heap_path result;
    bool found = linker::resolve_default_dir_path(result, name, extension, false);
    std::string text = linker::path_to_string(result);
    return found ? text : "-" + text;
  }
  TempDir dir;
};

TEST_F(FileLookupTest, ComposeAddsTheDefaultExtension) {
  struct Case {
    const char* directory;
    const char* name;
    const char* extension;
    const char* path;
  } cases[] = {
      {"", "prog", "xcl", "prog.xcl"},
      {"", "prog.", "xcl", "prog.xcl"},
      {"", "prog.txt", "xcl", "prog.txt"},
      {"", "prog", nullptr, "prog"},
      {"", "prog", "", "prog"},
      {"inc", "prog", "r01", "inc/prog.r01"},
      {"inc/", "sub\\prog", "lst", "inc/sub/prog.lst"},
      {"", "dir.d/prog", "xcl", "dir.d/prog.xcl"},
  };
  for (const Case& c : cases) {
    linker::heap_path path = linker::compose_path(linker::make_path(c.directory), c.name, c.extension);
    EXPECT_EQ(linker::path_to_string(path), c.path) << c.name;
  }
  EXPECT_EQ(linker::path_to_string(linker::make_output_path("out", "a01")), "out.a01");
}

TEST_F(FileLookupTest, EmptyNameIsError159) {
  auto run = capture([] { linker::compose_path(linker::heap_path(), "", "xcl"); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, std::string("Error[e159]: The file name \"\" is not valid.\n") + kFatalLine);
}

TEST_F(FileLookupTest, DisplayStringIsTheFullPath) {
  EXPECT_EQ(linker::path_display_string(linker::make_path("a/../b.xcl")), dir.path() + "/b.xcl");
  EXPECT_EQ(linker::path_display_string(linker::make_path("/x//y")), "/x/y");
  std::string long_name(400, 'n');
  EXPECT_EQ(linker::path_display_string(linker::make_path(long_name.c_str())),
            dir.path() + "/" + long_name);
}

// Names already in normal form take a short way; every other form is
// normalised in full. "@" stands for the working directory.
TEST_F(FileLookupTest, DisplayStringOfEveryForm) {
  struct Case {
    const char* name;
    const char* full;
  } cases[] = {
      {"a.r01", "@/a.r01"},   {"d/e/a.r01", "@/d/e/a.r01"}, {"/x/y", "/x/y"},
      {".a", "@/.a"},         {"a..b", "@/a..b"},           {"...", "@/..."},
      {"a/", "@/a/"},         {"a/.", "@/a/"},              {"./a", "@/a"},
      {"a//b", "@/a/b"},      {"a\\b", "@/a/b"},          {"/x/y/", "/x/y/"},
      {"/x/../y", "/y"},      {"../a", "@/../a"},           {"/", "/"},
      {"//x", "/x"},          {"a/b/..", "@/a"},           {"a:b", "@/a:b"},
  };
  const std::string parent = dir.path().substr(0, dir.path().rfind('/'));
  for (const Case& c : cases) {
    std::string want = c.full;
    if (want[0] == '@') want = dir.path() + want.substr(1);
    if (want == dir.path() + "/../a") want = parent + "/a";
    EXPECT_EQ(linker::path_display_string(linker::make_path(c.name)), want) << c.name;
  }
}

TEST_F(FileLookupTest, LookupOrderIsGivenThenPrefixesThenDefaultDirectory) {
  dir.write("P1/a.xcl", "");
  dir.write("P2/a.xcl", "");
  dir.write("P2/b.xcl", "");
  dir.write("D/a.xcl", "");
  dir.write("D/c.xcl", "");
  EXPECT_EQ(resolve("a"), "-a");  // nothing in the working directory, no prefixes yet
  setenv("TOVIK_DFLTDIR", "D", 1);
  EXPECT_EQ(resolve("a"), dir.path() + "/D/a.xcl");
  linker::reset_run_state();
  linker::handle_search_prefix_option("P1");
  linker::handle_search_prefix_option("P2");
  EXPECT_EQ(resolve("a"), dir.path() + "/P1/a.xcl");
  EXPECT_EQ(resolve("b"), dir.path() + "/P2/b.xcl");
  EXPECT_EQ(resolve("c"), dir.path() + "/D/c.xcl");
  EXPECT_EQ(resolve("d"), "-d");
  dir.write("a.xcl", "");
  EXPECT_EQ(resolve("a"), dir.path() + "/a.xcl");
  // An absolute name is only looked for where it says.
  EXPECT_EQ(resolve((dir.path() + "/x/b").c_str()), "-" + dir.path() + "/x/b");
  EXPECT_EQ(resolve((dir.path() + "/P2/b").c_str()), dir.path() + "/P2/b.xcl");
}

TEST_F(FileLookupTest, RegisteredLookupsClash) {
  dir.write("a.xcl", "");
  auto run = capture([&] {
    linker::heap_path result;
    linker::resolve_default_dir_path(result, "a", "xcl", true);
    linker::resolve_default_dir_path(result, (dir.path() + "/./a.xcl").c_str(), "xcl", true);
  });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e62]: File name \"" + dir.path() + "/a.xcl\" used for multiple files\n" +
                            kFatalLine);
}

TEST_F(FileLookupTest, NormalizationCanBeSwitchedOff) {
  EXPECT_EQ(linker::path_to_string(linker::make_path("a/./b/../c")), "a/c");
  setenv("VYR_INTERNAL__NO_PATH_NORMALIZATION", "1", 1);
  // Read once per run: the setting stays until the next run starts.
  EXPECT_EQ(linker::path_to_string(linker::make_path("a/./b/../c")), "a/c");
  linker::reset_run_state();
  EXPECT_EQ(linker::path_to_string(linker::make_path("a/./b/../c")), "a/./b/../c");
  unsetenv("VYR_INTERNAL__NO_PATH_NORMALIZATION");
}

TEST_F(FileLookupTest, ExistenceTestsThatFailAreFalse) {
  EXPECT_FALSE(linker::path_exists(linker::make_path(std::string(5000, 'z').c_str())));
  EXPECT_TRUE(linker::path_exists(linker::make_path(".")));
}

}  // namespace
