// Tests that make scratch directories and write their paths to the file
// that SCRATCH_RECORD names; the last fails on purpose. The script
// scratch_directory_test.sh runs them and looks at what is left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch/scratch_directory.h"
#include "tests/support/scratch/test_files.h"

namespace {

void record(const std::string& dir) { std::ofstream(std::getenv("SCRATCH_RECORD"), std::ios::app) << dir << '\n'; }

TEST(Scratch, Passes) {
  const std::string dir = test_support::enter_scratch_directory("scratch_check");
  test_support::write_file("sub/a.txt", "text");
  EXPECT_EQ(test_support::read_file(dir + "/sub/a.txt"), "text");
  record(dir);
}

// Runs after Passes: its working directory went back to where the program
// started (the script starts it in SCRATCH_HOME).
TEST(Scratch, WorkingDirectoryIsBack) { EXPECT_EQ(std::filesystem::current_path(), std::getenv("SCRATCH_HOME")); }

TEST(Scratch, Fails) {
  const std::string dir = test_support::make_scratch_directory("scratch_check");
  test_support::write_file(dir + "/kept.txt", "kept");
  record(dir);
  ADD_FAILURE() << "failing on purpose";
}

}  // namespace
