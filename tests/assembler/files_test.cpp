// Opening files, the include path and the include stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/diagnostic_seams.h"
#include "assembler/files.h"
#include "assembler/include_stack.h"
#include "assembler/run.h"
#include "test_host.h"

namespace assembler {
// Opens source, list and include files in a scratch directory and checks which name was opened,
// what run_files and current_input then hold, and which failures end the run. The fixture resets
// the run and installs two seams: one hands out the address of a record without fields, the other
// reads and writes conditional_depth. Tests open the source file first, since it supplies the
// directory where the include search may begin, then add prefixes and enter and leave include
// files. TearDown closes the files of the run before it puts neutral seams back.
struct StatementRecord {};
}  // namespace assembler

namespace {

using assembler_test::write_file;

assembler::StatementRecord any_record;
int conditional_depth = 0;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assembler_test::enter_scratch_directory();
    assembler_test::install_test_host();
    assembler::reset_run_A01();
    assembler::RecordSeam records = assembler::empty_record_seam();
    records.nearest_statement = [] { return &any_record; };
    assembler::set_record_seam(records);
    conditional_depth = 0;
    // The first function reads a nesting depth, the second sets it. Only the conditional kind is
    // backed by a variable; the others read as 0 and ignore what is written.
    assembler::set_nesting_seam(assembler::NestingSeam{
        [](assembler::Nesting which) { return which == assembler::Nesting::conditional ? conditional_depth : 0; },
        [](assembler::Nesting which, int depth) {
          if (which == assembler::Nesting::conditional) conditional_depth = depth;
        }});
  }
  void TearDown() override {
    assembler::close_run_files();
    assembler::set_record_seam(assembler::empty_record_seam());
    assembler::set_nesting_seam(assembler::NestingSeam{[](assembler::Nesting) { return 0; },
                                                       [](assembler::Nesting, int) {}});
  }
  // Takes a plain function pointer, so only lambdas without captures fit. The result is -1 when
  // the action returns normally, so a comparison with 3 also proves that the run was ended.
  static int status_of(void (*action)()) {
    try {
      action();
    } catch (const assembler_test::TestExit& exit) {
      return exit.status;
    }
    return -1;
  }
  const std::string& console() { return assembler_test::test_host().console; }
};

TEST_F(FilesTest, DefaultExtensionsAndFinalPoint) {
  struct Case {
    const char* name;
    const char* create;
    const char* recorded;
  };
  // The default extension is added only if the last part of the path has no point: the one in
  // "dir.x/name" belongs to the directory and does not count. A final point, as in "plain.", means
  // no extension and is dropped from the name that is opened.
  const Case cases[] = {
      {"prog", "prog.s01", "prog.s01"},
      {"both", "both.msa", "both.msa"},
      {"plain.", "plain", "plain"},
      {"a.b", "a.b", "a.b"},
      {"dir.x/name", "dir.x/name.msa", "dir.x/name.msa"},
  };
  for (const Case& c : cases) {
    write_file(c.create, "");
    const char* recorded = nullptr;
    std::FILE* f = assembler::open_tool_file(assembler::kTextRead, &recorded, nullptr, c.name, "msa",
                                             assembler::kSilent);
    // prog exists only as prog.s01, so the call with "msa" finds nothing, and silently. The second
    // call tries the other extension.
    if (std::string(c.name) == "prog")
      f = assembler::open_tool_file(assembler::kTextRead, &recorded, nullptr, c.name, "s01", assembler::kSilent);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_STREQ(recorded, c.recorded);
    std::fclose(f);
  }
  // Now both.msa and both.s01 both exist, and the source file opened without an extension is the
  // .msa one.
  write_file("both.s01", "");
  assembler::open_source_file("both");
  EXPECT_STREQ(assembler::current_input().name, "both.msa");
}

TEST_F(FilesTest, SourceNameGivesModuleNameAndDirectory) {
  write_file("dir/sub/prog.s01", " NOP\n END\n");
  assembler::open_source_file("dir\\sub\\prog.s01");
  EXPECT_STREQ(assembler::run_files().module_name, "prog");
  EXPECT_STREQ(assembler::run_files().source_directory, "dir\\sub\\");
  EXPECT_STREQ(assembler::include_path(0), "dir\\sub\\");
  // A second source is refused even when it is the same file, here spelled with forward slashes.
  EXPECT_EQ(status_of([] { assembler::open_source_file("dir/sub/prog.s01"); }), 3);
  EXPECT_NE(console().find("\n\xC8Try to open more than one source file\n"), std::string::npos);
}

TEST_F(FilesTest, IncludePrefixesGetABackslash) {
  // A backslash is added only where the prefix does not already end in one or in a slash. The
  // empty prefix stays empty; turned into a lone backslash it would no longer mean the current
  // directory.
  for (const char* prefix : {"inc", "c:\\inc\\", "c:/inc/", ""}) assembler::add_include_path(prefix);
  std::vector<std::string> stored;
  for (int i = 0; i < assembler::include_path_count(); ++i) stored.emplace_back(assembler::include_path(i));
  EXPECT_EQ(stored, (std::vector<std::string>{"inc\\", "c:\\inc\\", "c:/inc/", ""}));
}

TEST_F(FilesTest, OutputsMayNotOverwriteFilesOfTheRun) {
  write_file("t.s01", "");
  assembler::open_source_file("t.s01");
  const char* name = nullptr;
  std::FILE* again = assembler::open_tool_file(assembler::kTextRead, &name, nullptr, "t.s01", nullptr, assembler::kSilent);
  ASSERT_NE(again, nullptr);  // two reads are fine
  std::fclose(again);
  // Opening a file for output that the run already has open for reading ends the run, while the
  // second read above was allowed.
  EXPECT_EQ(status_of([] { assembler::open_list_file("t.s01"); }), 3);
  EXPECT_NE(console().find("\n\xC8Try to overwrite file: 't.s01'\n"), std::string::npos);
}

TEST_F(FilesTest, LongPathsAreNotOpened) {
  // One character above the limit. With kReportAndReturn the failure is printed and a null pointer
  // comes back, so no exit is involved.
  std::string name(assembler::kMaxPathLength + 1, 'a');
  EXPECT_EQ(assembler::open_tool_file(assembler::kTextRead, nullptr, nullptr, name.c_str(), nullptr,
                                      assembler::kReportAndReturn),
            nullptr);
  EXPECT_NE(console().find("Could not open file: '" + name + "'"), std::string::npos);
}

TEST_F(FilesTest, IncludeSearchOrder) {
  write_file("src/main.s01", "");
  write_file("src/x.inc", "");
  write_file("inc/x.inc", "");
  write_file("cwd.inc", "");
  assembler::open_source_file("src/main.s01");
  assembler::add_include_path("inc");
  assembler::add_include_path("");

  // With true the search begins in the directory of the source file, so src/x.inc wins over
  // inc/x.inc. It gets file number 1, the source itself being 0.
  assembler::include_file("x.inc", true);
  EXPECT_STREQ(assembler::current_input().name, "src/x.inc");
  EXPECT_EQ(assembler::current_input().file_number, 1);
  assembler::leave_include_file();
  // Leaving the include file makes the source current again, together with its file number.
  EXPECT_STREQ(assembler::current_input().name, "src/main.s01");
  EXPECT_EQ(assembler::current_input().file_number, 0);

  // With false the source directory is passed over, although src/x.inc exists, and the prefix
  // "inc\" is the first to match. Numbers are not reused: this file gets 2 although number 1 has
  // been left.
  assembler::include_file("x.inc", false);
  EXPECT_STREQ(assembler::current_input().name, "inc\\x.inc");
  EXPECT_EQ(assembler::current_input().file_number, 2);
  assembler::leave_include_file();

  assembler::include_file("cwd.inc", false);  // found through the empty prefix
  EXPECT_STREQ(assembler::current_input().name, "cwd.inc");
  assembler::leave_include_file();

  // A file found under no prefix is a fatal error, not a skipped include.
  EXPECT_EQ(status_of([] { assembler::include_file("none.inc", true); }), 3);
  EXPECT_NE(console().find("Error[2]: Failed to open #include file 'none.inc'\n"), std::string::npos);
}

TEST_F(FilesTest, TenNestedIncludesWorkTheEleventhIsFatal) {
  write_file("main.s01", "");
  write_file("n.inc", "");
  assembler::open_source_file("main.s01");
  assembler::add_include_path("");
  // The same file is entered ten times without being left, so the depth counts open levels and not
  // different files.
  for (int i = 0; i < assembler::kMaxIncludeDepth; ++i) assembler::include_file("n.inc", true);
  EXPECT_EQ(assembler::include_depth(), 10);
  EXPECT_EQ(status_of([] { assembler::include_file("n.inc", true); }), 3);
  EXPECT_NE(console().find("Error[1]: Too deep #include nesting (max is 10)\n"), std::string::npos);
}

TEST_F(FilesTest, LeavingAnIncludeChecksBalanceAndComments) {
  write_file("main.s01", "");
  write_file("n.inc", "");
  assembler::open_source_file("main.s01");
  assembler::current_input().line = 17;
  assembler::current_input().comment_depth = 1;
  assembler::include_file("n.inc", true);
  // Each include file starts with its own line and comment counts at zero.
  EXPECT_EQ(assembler::current_input().comment_depth, 0);
  EXPECT_EQ(assembler::current_input().line, 0);
  conditional_depth = 1;  // an IF opened inside the include file is still open
  assembler::current_input().comment_depth = 1;
  // Compares the state at the end of the include file with that at its start: the comment left
  // open draws warning 1, the conditional left open draws error 57.
  assembler::leave_include_file();
  EXPECT_EQ(assembler::current_input().line, 17);
  EXPECT_EQ(assembler::current_input().comment_depth, 1);
  // The depth is set back, through the nesting seam, to the 0 it had on entry, so the open IF does
  // not carry over into main.s01.
  EXPECT_EQ(conditional_depth, 0);
  EXPECT_NE(console().find("Warning[1]: Nested comment\n"), std::string::npos);
  EXPECT_NE(console().find("Error[57]: Unbalanced conditional assembly directives\n"), std::string::npos);
}

}  // namespace
