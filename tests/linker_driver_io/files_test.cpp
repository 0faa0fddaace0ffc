#include "linker/driver/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "linker/driver/diagnostics.h"
#include "linker/driver/input_files.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/option_handlers.h"
#include "linker/driver/option_table.h"
#include "linker/driver/output_check.h"
#include "platform/output_file.h"
#include "temp_dir.h"
#include "tests/linker_driver/run_capture.h"

namespace {

using linker_io_test::TempDir;
using linker_test::capture;
using linker_test::kFatalLine;

class FilesTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    unsetenv("TOVIK_DFLTDIR");
  }
  TempDir dir;
};

TEST_F(FilesTest, NamesInUseAreExactTexts) {
  auto run = capture([] {
    linker::register_file_name("/a/B.r01");
    linker::register_file_name("/a/b.r01");
  });
  EXPECT_EQ(run.status, -1);
  EXPECT_TRUE(linker::file_name_in_use("/a/B.r01"));
  run = capture([] { linker::register_file_name("/a/b.r01"); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, std::string("Error[e62]: File name \"/a/b.r01\" used for multiple files\n") +
                            kFatalLine);
}

TEST_F(FilesTest, CommandFileThatCannotBeOpened) {
  auto run = capture([] { linker::open_command_file("nofile", nullptr); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e12]: Unable to open file 'nofile.xcl'\n");
  // "-B" lets error 12 alone go on; a command file stops the run anyway.
  linker::reset_run_state();
  linker::forced_dump_flag = 1;
  run = capture([] { linker::open_command_file("nofile", nullptr); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e12]: Unable to open file 'nofile.xcl'\n");
}

TEST_F(FilesTest, CommandFileReadTwiceIsError62) {
  dir.write("a.xcl", "-S");
  std::string full;
  auto run = capture([&] { std::fclose(linker::open_command_file("a", &full)); });
  ASSERT_EQ(run.status, -1) << run.output;
  EXPECT_EQ(full, dir.path() + "/a.xcl");
  run = capture([&] { linker::open_command_file("./a.xcl", &full); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e62]: File name \"" + full + "\" used for multiple files\n" + kFatalLine);
}

// A command file whose words end the run (here: it has none) is closed
// before the end; the run must leave no descriptor behind.
TEST_F(FilesTest, CommandFileIsClosedWhenItsWordsEndTheRun) {
  dir.write("e.xcl", " // nothing\n");
  auto open_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  auto before = open_descriptors();
  auto run = capture([] {
    linker::OptionTable options;
    options.parse(linker::argument_list_from_words({"tovik", "-f", "e", "x.r01"}));
  });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Error[e54]"), std::string::npos) << run.output;
  EXPECT_EQ(open_descriptors(), before);
}

TEST_F(FilesTest, ListFileOnAFullDeviceIsError74AtClose) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  linker::set_list_file(full, false, "/dev/full");
  std::fputs("a line\n", full);
  auto run = capture([] { linker::close_files_at_exit(); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e74]: There was an error when writing to file /dev/full\n");
  EXPECT_EQ(linker::list_file(), nullptr);
}

TEST_F(FilesTest, ListFileNameIsRegistered) {
  dir.write("x.r01", "keep");
  auto run = capture([] { linker::open_list_file("m", false); });
  ASSERT_EQ(run.status, -1);
  EXPECT_STREQ(linker::list_file_name(), "m.lst");
  EXPECT_FALSE(linker::list_file_is_html());
  run = capture([] { linker::close_files_at_exit(); });
  EXPECT_EQ(run.status, -1);
  // Outputs are put in place when the run ends.
  EXPECT_FALSE(std::filesystem::exists("m.lst"));
  platform::finish_outputs();
  EXPECT_TRUE(std::filesystem::exists("m.lst"));
  // An input of the run is never opened for writing.
  linker::register_input_file("x.r01", 1, 0);
  run = capture([] {
    linker::resolve_input_files();
    linker::open_list_file(nullptr, "x.r01", true);
  });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e62]: File name \"" + dir.path() + "/x.r01\" used for multiple files\n" +
                            kFatalLine);
  EXPECT_EQ(TempDir::read("x.r01"), "keep");
}

TEST_F(FilesTest, InputFilesAreResolvedWithTheObjectExtension) {
  dir.write("lib/a.r01", "");
  dir.write("b.r01", "");
  linker::set_object_file_extension("r01");
  linker::register_input_file("a", 1, 0);
  linker::register_input_file("b", 1, 0);
  linker::register_input_file("missing", 1, 0);
  auto run = capture([] {
    linker::handle_search_prefix_option("lib");
    linker::resolve_input_files();
  });
  ASSERT_EQ(run.status, -1) << run.output;
  const auto& files = linker::registered_input_files();
  EXPECT_EQ(files[0].resolved_name, dir.path() + "/lib/a.r01");
  EXPECT_EQ(files[1].resolved_name, dir.path() + "/b.r01");
  EXPECT_STREQ(files[2].resolved_name, "missing");
}

TEST_F(FilesTest, OneFileUnderTwoSpellingsIsError62) {
  dir.write("a.r01", "");
  linker::register_input_file("a.r01", 1, 0);
  linker::register_input_file((dir.path() + "/a.r01").c_str(), 1, 0);
  auto run = capture([] { linker::resolve_input_files(); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e62]: File name \"" + dir.path() + "/a.r01\" used for multiple files\n" +
                            kFatalLine);
}

TEST_F(FilesTest, TestModeAppendsTheMarkerAndChecksTheValue) {
  std::FILE* probe = std::tmpfile();
  std::fputs("123456789", probe);
  std::rewind(probe);
  bool found = true;
  EXPECT_EQ(linker::self_check_crc(probe, &found), 0xBCDD);
  EXPECT_FALSE(found);
  std::fclose(probe);

  linker::set_output_test_mode(0xBCDD);
  auto run = capture([] {
    std::fputs("123456789", linker::open_output_file("o.hex", linker::kWriteText));
    linker::check_output_crc();
  });
  EXPECT_EQ(run.status, -1) << run.output;
  platform::finish_outputs();
  EXPECT_EQ(TempDir::read("o.hex"), "123456789&&&&IMAF&&\n");

  linker::reset_run_state();
  linker::set_output_test_mode(0x1234);
  run = capture([] {
    std::fputs("123456789", linker::open_output_file("p.bin", linker::kWriteBinary));
    linker::check_output_crc();
  });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Checked to bcdd (you supplied 1234)\n");
}

TEST_F(FilesTest, BrokenMarkerBytesCountInTheChecksum) {
  // "&&&&X" breaks a match: the held-back "&&&&" and the "X" are checksummed.
  std::FILE* probe = std::tmpfile();
  std::fputs("&&&&X&&&&IMAF&&\n", probe);
  std::rewind(probe);
  bool found = false;
  std::uint16_t with_marker = linker::self_check_crc(probe, &found);
  EXPECT_TRUE(found);
  std::fclose(probe);
  probe = std::tmpfile();
  std::fputs("&&&&X", probe);
  std::rewind(probe);
  EXPECT_EQ(linker::self_check_crc(probe, nullptr), with_marker);
  std::fclose(probe);
}

TEST_F(FilesTest, OutputOfARunWithErrorsIsRemoved) {
  auto run = capture([] {
    std::fputs("data", linker::open_output_file("o.bin", linker::kWriteBinary));
    linker::forced_dump_flag = 1;
    linker::report_error(12);  // goes on under "-B"
    linker::forced_dump_flag = 0;
    linker::check_output_crc();
  });
  EXPECT_EQ(run.status, -1);
  EXPECT_FALSE(std::filesystem::exists("o.bin"));
}

TEST_F(FilesTest, FatalStopRemovesAPartOutput) {
  auto run = capture([] {
    std::fputs("part", linker::open_output_file("o.bin", linker::kWriteBinary));
    linker::report_error(58);
  });
  EXPECT_EQ(run.status, 3);
  EXPECT_FALSE(std::filesystem::exists("o.bin"));
}

TEST_F(FilesTest, OutputThatCannotBeWrittenIsError74) {
  std::filesystem::create_symlink("/dev/full", "o.bin");
  auto run = capture([] {
    std::FILE* out = linker::open_output_file("o.bin", linker::kWriteBinary);
    std::fputs("data", out);
    linker::check_output_crc();
  });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e74]: There was an error when writing to file o.bin\n");
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
