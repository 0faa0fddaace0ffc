#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/tool_library.h"
#include "tests/runtime_host/recording_host.h"

namespace {

using test_support::RecordingHost;
namespace fs = std::filesystem;

const tool_host_table& host() { return runtime::tool_host; }

// The library's agent outlives every test, so its host does too.
RecordingHost& recording() {
  static RecordingHost host;
  return host;
}

// Each test installs its core as a function object; the run calls it.
std::function<int()> core;
int run_core(int, char**) { return core(); }

int run(std::function<int()> body) {
  core = std::move(body);
  char name[] = "tool";
  char* argv[] = {name, nullptr};
  return runtime::run_compiler_dll(run_core, 1, argv);
}

class HostLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    static host_callbacks callbacks = recording().callbacks();
    ASSERT_EQ(runtime::init_dll(1, &callbacks), 1);
    recording() = RecordingHost{};
    dir_ = fs::temp_directory_path() / ("runtime_host_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string file(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

  fs::path dir_;
};

TEST_F(HostLayer, InitRefusesOtherVersions) {
  EXPECT_EQ(runtime::init_dll(2, nullptr), -1);
  EXPECT_EQ(runtime::init_dll(0, nullptr), -1);
}

TEST_F(HostLayer, LineProgressPollsEveryHundredthLine) {
  std::vector<int> results;
  EXPECT_EQ(run([&] {
              for (int line : {150, 199, 1, 200, 300}) results.push_back(host().line_progress(line));
              results.push_back(host().phase(2));
              return 0;
            }),
            0);
  EXPECT_EQ(results, (std::vector<int>{1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(recording().polls, 3);

  recording().poll_answer = 1;
  EXPECT_EQ(run([] { return host().line_progress(400) + 100; }), 9);
  EXPECT_EQ(run([] { return host().phase(1) + 100; }), 9);
}

TEST_F(HostLayer, ExitMappingAndExceptions) {
  struct Case {
    int status;
    int host_status;
  };
  for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 9}, {5, 2}, {6, 4}, {7, 8}, {100, 8},
                 {-1, 2}}) {
    EXPECT_EQ(runtime::map_exit_status(c.status), c.host_status) << c.status;
    EXPECT_EQ(run([&] { host().exit(c.status); return 0; }), c.host_status) << c.status;
  }
  EXPECT_EQ(run([]() -> int { throw std::runtime_error("x"); }), 8);
  EXPECT_EQ(run([]() -> int { throw 42; }), 8);
}

TEST_F(HostLayer, NullFileOperationsEndWithStatusSix) {
  using Call = void (*)();
  const Call calls[] = {
      [] { host().getc(nullptr); },
      [] { char b[4]; host().fread(b, 1, 4, nullptr); },
      [] { host().fseek(nullptr, 0, SEEK_SET); },
      [] { host().ferror(nullptr); },
      [] { host().fflush(nullptr); },
  };
  for (Call call : calls) EXPECT_EQ(run([&] { call(); return 0; }), 4);
  // Closing a null file is not one of them: it is simply not in the table.
  EXPECT_EQ(run([] { return host().fclose(nullptr); }), 0);
}

TEST_F(HostLayer, AllocationsComeFromTheRunArena) {
  EXPECT_EQ(run([] {
              auto* a = static_cast<char*>(host().allocate(10));
              auto* b = static_cast<char*>(host().allocate(3 << 20));  // beyond the first chunk
              if (a == nullptr || b == nullptr || a == b) return 1;
              if (reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t) != 0) return 1;
              std::memset(b, 0x55, 3 << 20);
              return 0;
            }),
            0);
}

TEST_F(HostLayer, MessageSlotKindsAndLimit) {
  run([] {
    for (int kind : {1, 2, 3, 0, 7}) host().message(kind, "k%d", kind);
    host().message(1, "%s", std::string(1500, 'm').c_str());
    return 0;
  });
  auto& sent = recording().messages;
  ASSERT_EQ(sent.size(), 6u);
  std::vector<int> kinds;
  for (int i = 0; i < 5; ++i) kinds.push_back(sent[i].kind);
  EXPECT_EQ(kinds, (std::vector<int>{21, 34, 33, 30, 30}));
  EXPECT_EQ(sent[0].text, "k1");
  EXPECT_FALSE(sent[0].has_tag);
  EXPECT_FALSE(sent[0].has_file);
  EXPECT_EQ(sent[5].text, std::string(1023, 'm'));
}

TEST_F(HostLayer, ConsoleSlotsMeetInOneLine) {
  run([] {
    host().putc('a', nullptr);
    host().printf("%s", "b");
    host().fprintf(nullptr, "%d", 3);
    host().fwrite("de\0ignored", 1, 10, nullptr);  // console data ends at its NUL
    host().printf("\n%s", "pending");
    return 0;
  });
  auto& sent = recording().messages;
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, "ab3de");
  EXPECT_EQ(sent[1].text, "pending");
  EXPECT_EQ(sent[1].kind, 2);
}

TEST_F(HostLayer, TextModeReadsDropCrBeforeLf) {
  std::string path = file("crlf.txt", "a\r\nb\rc\r\n");
  auto read_all = [&](const char* mode) {
    std::string text;
    run([&] {
      std::FILE* f = host().fopen(path.c_str(), mode);
      if (f == nullptr) return 1;
      for (int c; (c = host().getc(f)) != EOF;) text += static_cast<char>(c);
      return host().fclose(f);
    });
    return text;
  };
  EXPECT_EQ(read_all("r"), "a\nb\rc\n");
  EXPECT_EQ(read_all("rt"), "a\nb\rc\n");
  EXPECT_EQ(read_all("rb"), "a\r\nb\rc\r\n");
}

TEST_F(HostLayer, OnlyLaterReadFilesAreReported) {
  std::string a = file("a.c", "x"), b = file("b.h", "y"), c = file("c.h", "z");
  std::string out = (dir_ / "out.o").string(), log = (dir_ / "out.log").string();
  run([&] {
    host().fopen(a.c_str(), "r");
    host().fopen(out.c_str(), "wb");
    host().fopen(log.c_str(), "a");
    host().fopen((dir_ / "missing.h").string().c_str(), "r");
    host().fopen(b.c_str(), "rb");
    // Written with the other separator: reported under its full path.
    std::string windows = dir_.string() + "\\c.h";
    host().fopen(windows.c_str(), "r");
    return 0;
  });
  EXPECT_EQ(recording().opened, (std::vector<std::string>{b, c}));
}

TEST_F(HostLayer, FullTableRefusesAndEveryRunStartsEmpty) {
  std::string a = file("a.c", "x");
  std::vector<std::FILE*> files;
  run([&] {
    for (int i = 0; i < 51; ++i) files.push_back(host().fopen(a.c_str(), "r"));
    return 0;
  });
  for (int i = 0; i < 50; ++i) EXPECT_NE(files[i], nullptr) << i;
  EXPECT_EQ(files[50], nullptr);
  EXPECT_EQ(recording().opened.size(), 49u);

  // The files of the last run were closed: the table has room again, and the
  // first read file is the main source once more.
  recording().opened.clear();
  std::FILE* again = nullptr;
  run([&] {
    again = host().fopen(a.c_str(), "r");
    return 0;
  });
  EXPECT_NE(again, nullptr);
  EXPECT_TRUE(recording().opened.empty());
}

TEST_F(HostLayer, ClosingTheTopEntryMakesRoom) {
  std::string a = file("a.c", "x");
  run([&] {
    for (int i = 0; i < 50; ++i) host().fopen(a.c_str(), "rb");
    return 0;
  });
  bool reopened = false;
  run([&] {
    std::FILE* last = nullptr;
    for (int i = 0; i < 50; ++i) last = host().fopen(a.c_str(), "rb");
    if (host().fclose(last) != 0) return 1;
    reopened = host().fopen(a.c_str(), "rb") != nullptr;
    return 0;
  });
  EXPECT_TRUE(reopened);
}

std::vector<int> exits;
std::string console;
int record_console(const char* format, ...) {
  console += format;
  return 0;
}

TEST_F(HostLayer, CallersTableEndsTheRunWithExitZero) {
  exits.clear();
  console.clear();
  tool_host_table table = runtime::tool_host;  // the defaults, then two of our own
  table.exit = [](int status) { exits.push_back(status); };
  table.printf = record_console;
  core = [] { host().printf("hello"); return 5; };
  char name[] = "tool";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(runtime::proc_a_file_dll(run_core, 1, argv, &table), 0);
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_EQ(console, "hello");

  core = []() -> int { throw std::runtime_error("x"); };
  EXPECT_EQ(runtime::proc_a_file_dll(run_core, 1, argv, &table), 8);
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_EQ(runtime::proc_a_file_dll(run_core, 1, argv, nullptr), 3);
}

TEST_F(HostLayer, ProductInformation) {
  char buffer[2 * PROD_INFO_FIELD];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(runtime::get_prod_info(99, buffer, "p", "n"), 100);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(runtime::get_prod_info(100, buffer, " ", std::string(80, 'n').c_str()), 0);
  EXPECT_STREQ(buffer, " ");
  EXPECT_EQ(std::string(buffer + PROD_INFO_FIELD), std::string(63, 'n'));
  EXPECT_EQ(runtime::lib_main(), 1);
  EXPECT_EQ(runtime::wep(), 1);
}

}  // namespace
