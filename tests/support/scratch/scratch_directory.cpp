#include "tests/support/scratch/scratch_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace test_support {
namespace {

namespace fs = std::filesystem;

struct Scratch {
  std::vector<fs::path> made;  // since the current test began
  fs::path home;               // the working directory before the first enter
  int counter = 0;
};

// Declared before the registration below, so that it is still there when
// the registration's destructor removes what is left at the program's end.
Scratch scratch;

void finish(bool keep) {
  if (scratch.made.empty()) return;
  std::error_code ignored;
  if (!scratch.home.empty()) fs::current_path(scratch.home, ignored);
  for (const fs::path& dir : scratch.made) {
    if (keep)
      std::fprintf(stderr, "scratch directory kept: %s\n", dir.c_str());
    else
      fs::remove_all(dir, ignored);
  }
  scratch.made.clear();
}

// Runs after the test's fixture is gone, so nothing still has a file open.
class RemoveAtTestEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override { finish(info.result()->Failed()); }
};

// Listeners join before any test runs: this object is built while the
// program starts, whenever a test program uses the directories at all.
struct Registration {
  Registration() { ::testing::UnitTest::GetInstance()->listeners().Append(new RemoveAtTestEnd); }
  ~Registration() { finish(false); }
} registration;

}  // namespace

std::string make_scratch_directory(const std::string& tag) {
  const fs::path dir =
      fs::temp_directory_path() / (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(scratch.counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  scratch.made.push_back(dir);
  return dir.string();
}

std::string enter_scratch_directory(const std::string& tag) {
  if (scratch.home.empty()) scratch.home = fs::current_path();
  const std::string dir = make_scratch_directory(tag);
  fs::current_path(dir);
  return dir;
}

}  // namespace test_support
