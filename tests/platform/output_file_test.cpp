#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh directory per test, named by process so parallel runs never meet.
class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("output_file_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    platform::discard_outputs();
    fs::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  void write(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string read(const char* name) const { return read(path(name)); }
  // Every entry of the directory, hidden ones too: a temporary file left
  // behind shows up here.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::FILE* open(const char* name, const std::string& bytes) const {
    std::FILE* f = platform::open_output(path(name).c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) std::fputs(bytes.c_str(), f);
    return f;
  }
  fs::path dir;
};

TEST_F(OutputFile, TargetKeepsItsOldBytesUntilTheRunFinishes) {
  write("a.r01", "old");
  std::FILE* f = open("a.r01", "new");
  std::fflush(f);
  EXPECT_EQ(read("a.r01"), "old");
  EXPECT_TRUE(platform::is_pending_output(path("a.r01").c_str()));
  EXPECT_EQ(read(platform::written_file(path("a.r01").c_str())), "new");
  EXPECT_EQ(platform::close_output(f), 0);
  EXPECT_EQ(platform::finish_outputs(), "");
  EXPECT_EQ(read("a.r01"), "new");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.r01"});
}

TEST_F(OutputFile, StreamsStillOpenAreClosedAndCommittedAtTheEnd) {
  open("b.lst", "listing");
  EXPECT_EQ(platform::finish_outputs(), "");
  EXPECT_EQ(read("b.lst"), "listing");
}

// A debugging session reads back what it closed.
TEST_F(OutputFile, CommittedOutputIsInPlaceAtOnce) {
  write("m.log", "old");
  for (const char* bytes : {"first", "second"}) {
    EXPECT_EQ(platform::commit_output(open("m.log", bytes)), 0);
    EXPECT_EQ(read("m.log"), bytes);
    EXPECT_FALSE(platform::is_pending_output(path("m.log").c_str()));
    EXPECT_EQ(entries(), std::vector<std::string>{"m.log"});
  }
  platform::discard_outputs();
  EXPECT_EQ(read("m.log"), "second");
}

TEST_F(OutputFile, DiscardedRunLeavesEveryTargetAsItWas) {
  write("a.r01", "old object");
  open("a.r01", "half");
  open("new.lst", "half");
  platform::discard_outputs();
  EXPECT_EQ(read("a.r01"), "old object");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.r01"});
}

// A failed output must not leave last run's good file looking current.
TEST_F(OutputFile, RemovedOutputTakesItsTargetWithIt) {
  write("a.r01", "old");
  platform::close_output(open("a.r01", "bad"));
  EXPECT_EQ(platform::remove_output(path("a.r01").c_str()), 0);
  EXPECT_EQ(platform::finish_outputs(), "");
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(OutputFile, AbandonedOutputNeverTouchesItsTargetAnInput) {
  write("a.s01", "source");
  // Given up while the tool still writes it: the tool closes it later.
  std::FILE* f = open("a.s01", "list text");
  platform::abandon_output(path("a.s01").c_str());
  EXPECT_EQ(platform::remove_output(path("a.s01").c_str()), 0);
  EXPECT_EQ(platform::close_output(f), 0);
  platform::finish_outputs();
  EXPECT_EQ(read("a.s01"), "source");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.s01"});
}

TEST_F(OutputFile, LinkStaysALinkAndItsFileGetsTheBytes) {
  write("h2.bin", "old image");
  fs::create_symlink("h2.bin", dir / "link.bin");
  open("link.bin", "new image");
  platform::finish_outputs();
  EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
  EXPECT_EQ(read("h2.bin"), "new image");
  EXPECT_EQ(entries(), (std::vector<std::string>{"h2.bin", "link.bin"}));
}

TEST_F(OutputFile, ReplacedFileKeepsItsPermissions) {
  write("run.sh", "old");
  fs::permissions(path("run.sh"), fs::perms(0750));
  open("run.sh", "new");
  platform::finish_outputs();
  EXPECT_EQ(fs::status(path("run.sh")).permissions() & fs::perms::all, fs::perms(0750));
}

// A rename could replace a file the user may not write: the open fails as
// fopen's would.
TEST_F(OutputFile, ReadOnlyFileIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  write("ro.r01", "kept");
  fs::permissions(path("ro.r01"), fs::perms(0444));
  errno = 0;
  EXPECT_EQ(platform::open_output(path("ro.r01").c_str(), "wb"), nullptr);
  EXPECT_EQ(errno, EACCES);
  platform::finish_outputs();
  EXPECT_EQ(read("ro.r01"), "kept");
}

TEST_F(OutputFile, DevicesAreWrittenInPlaceAndNeverRemoved) {
  std::FILE* f = platform::open_output("/dev/null", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(platform::written_file("/dev/null").empty());
  platform::close_output(f);
  EXPECT_EQ(platform::remove_output("/dev/null"), 0);
  platform::finish_outputs();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A write error on the device still shows on the stream.
  f = platform::open_output("/dev/full", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("x", f);
  EXPECT_NE(std::fflush(f), 0);
  platform::close_output(f);
  platform::finish_outputs();
}

TEST_F(OutputFile, UnwritableDirectoryIsAnOpenFailure) {
  EXPECT_EQ(platform::open_output(path("no/such/dir.r01").c_str(), "wb"), nullptr);
  EXPECT_EQ(platform::finish_outputs(), "");
}

TEST_F(OutputFile, SameFileSeesThroughSpellingsAndLinks) {
  write("a.s01", "x");
  write("b.s01", "x");
  fs::create_symlink("a.s01", dir / "l.s01");
  fs::create_hard_link(dir / "a.s01", dir / "h.s01");
  std::string a = path("a.s01");
  for (std::string other : {path("./a.s01"), path("l.s01"), path("h.s01"), dir.string() + "/../" +
                                                                              dir.filename().string() + "/a.s01"})
    EXPECT_TRUE(platform::same_file(a.c_str(), other.c_str())) << other;
  EXPECT_FALSE(platform::same_file(a.c_str(), path("b.s01").c_str()));
  EXPECT_FALSE(platform::same_file(a.c_str(), path("missing").c_str()));
  // Outputs not written yet: by their absolute paths.
  EXPECT_TRUE(platform::same_file(path("new.r01").c_str(), path("./new.r01").c_str()));
  EXPECT_FALSE(platform::same_file(path("new.r01").c_str(), path("new.lst").c_str()));
}

// The handler removes the temporary files and ends with the tool's status;
// the old target survives.
TEST_F(OutputFile, InterruptRemovesTemporaryFilesAndKeepsTargets) {
  write("a.r01", "old");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::install_interrupt_cleanup(3);
      std::FILE* f = platform::open_output(path("a.r01").c_str(), "wb");
      std::FILE* g = platform::open_output(path("new.lst").c_str(), "w");
      if (f == nullptr || g == nullptr) ::_exit(99);
      std::fputs("half", f);
      std::fflush(f);
      ::raise(sig);
      ::_exit(98);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << sig;
    EXPECT_EQ(WEXITSTATUS(status), 3) << sig;
    EXPECT_EQ(read("a.r01"), "old") << sig;
    EXPECT_EQ(entries(), std::vector<std::string>{"a.r01"}) << sig;
  }
}

}  // namespace
