#include "ide/gui/process.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/ide_gui/scratch.h"

namespace {

DWORD WaitForExit(GwProcess& process) {
  DWORD code = 12345;
  for (int i = 0; i < 5000 && !process.GetExitCode(code); ++i) usleep(1000);
  return code;
}

TEST(GuiProcess, CommandLines) {
  struct Case {
    const char* path;
    std::vector<const char*> arguments;
    const char* line;
  };
  const Case cases[] = {
      {"my prog", {"a b", "c"}, "\"my prog\" \"a b\" c"},
      {"\"my prog\"", {"x"}, "\"my prog\" x"},
      {"prog", {"\"q r\"", "s"}, "prog \"q r\" s"},
  };
  for (const Case& c : cases) {
    CStringList list;
    for (const char* a : c.arguments) list.AddTail(a);
    EXPECT_EQ(GwProcess::QuotePath(c.path) + " " + GwProcess::JoinArguments(list), c.line);
  }
}

TEST(GuiProcess, RunsToItsExitCode) {
  GwProcess process;
  CStringList arguments;
  arguments.AddTail("-c");
  arguments.AddTail("exit 3");
  ASSERT_TRUE(process.Launch("sh", arguments));
  EXPECT_EQ(process.CommandLine(), "sh -c \"exit 3\"");
  for (int i = 0; i < 5000 && process.IsRunning(); ++i) usleep(1000);
  // Ended but not yet reaped: Terminate sends nothing, so the code stays 3
  // (a terminated process reports 0).
  EXPECT_TRUE(process.Terminate());
  EXPECT_EQ(WaitForExit(process), 3u);
  EXPECT_FALSE(process.IsRunning());
  try {
    process.Launch("sh", arguments);
    FAIL() << "a second launch was accepted";
  } catch (const CGiMessageException& e) {
    EXPECT_EQ(e.GetMessage(), "Attempting to launch a process a second time");
  }
  EXPECT_TRUE(process.Terminate());  // reaped: no signal either
  DWORD code = 0;
  EXPECT_TRUE(process.GetExitCode(code));
  EXPECT_EQ(code, 3u);
}

TEST(GuiProcess, TextArgumentsSplitWithQuotesAndDirectory) {
  ScratchDirectory dir;
  GwProcess process;
  CString where(dir.path());
  ASSERT_TRUE(process.Launch("sh", "-c \"pwd > 'pwd out'; exit 7\"", &where));
  EXPECT_EQ(WaitForExit(process), 7u);
  std::ifstream in(dir / "pwd out");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(std::filesystem::canonical(line), std::filesystem::canonical(dir.path()));
}

TEST(GuiProcess, TerminateEndsARunningChildWithCodeZero) {
  GwProcess process;
  ASSERT_TRUE(process.Launch("sleep", "30"));
  EXPECT_TRUE(process.IsRunning());
  EXPECT_TRUE(process.Terminate());
  EXPECT_EQ(WaitForExit(process), 0u);
  EXPECT_TRUE(process.Terminate());  // reaped: never signalled again
}

TEST(GuiProcess, KilledChildReportsTheSignal) {
  GwProcess process;
  ASSERT_TRUE(process.Launch("sh", "-c \"kill -TERM $$\""));
  EXPECT_EQ(WaitForExit(process), 128u + SIGTERM);
}

TEST(GuiProcess, Failures) {
  GwProcess process;
  EXPECT_THROW(process.Launch("", "x"), CGiMessageException);
  DWORD error = 0;
  EXPECT_FALSE(process.Launch("no-such-program-here", "", nullptr, &error));
  EXPECT_NE(error, 0u);
  error = 0;
  EXPECT_FALSE(process.IsRunning(&error));
  EXPECT_NE(error, 0u);
  GwProcess killer;
  ASSERT_TRUE(killer.Launch("sleep", "30", nullptr, nullptr, TRUE));
}

TEST(GuiProcess, FindProcessWindowSkipsHiddenOwnedAndEmptyWindows) {
  fake_window::Reset();
  using fake_window::CreateWindowRecord;
  HWND owner = CreateWindowRecord({7, true, nullptr, RECT{0, 0, 10, 10}});
  CreateWindowRecord({8, false, nullptr, RECT{0, 0, 10, 10}});
  CreateWindowRecord({8, true, owner, RECT{0, 0, 10, 10}});
  CreateWindowRecord({8, true, nullptr, RECT{5, 5, 5, 20}});
  EXPECT_EQ(FindProcessWindow(8), nullptr);
  HWND main = CreateWindowRecord({8, true, nullptr, RECT{5, 5, 50, 20}});
  EXPECT_EQ(FindProcessWindow(8), main);
  EXPECT_EQ(FindProcessWindow(7), owner);
}

}  // namespace
