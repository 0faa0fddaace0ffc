/*
 * Drives an application object's idle processing by hand and checks what hangs on it: hooks,
 * chores and file monitors. Activation events set whether the application counts as active, and
 * the next OnIdle(0) acts on that state. The tests therefore change something first, call OnIdle,
 * and only then look at counters or recorded calls.
 */
#include "ide/gui/app_services.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <fstream>

#include <gtest/gtest.h>

#include "tests/ide_gui/scratch.h"

namespace {

// This outlives a single test, so SetUp empties it.
std::vector<bool> hook_calls;
void RecordHook(bool active) { hook_calls.push_back(active); }

class GuiAppServices : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_window::Reset();
    hook_calls.clear();
  }
};

TEST_F(GuiAppServices, IdleHooksRunAtCountZeroOnly) {
  GwWinApp app;
  ASSERT_EQ(GwWinApp::GetApp(), &app);
  app.AddIdleHook(RecordHook);
  // True asks for another idle call and false ends the period, which is why PumpIdle below makes
  // two calls.
  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_FALSE(app.OnIdle(1));
  app.OnIdle(2);
  EXPECT_EQ(hook_calls, std::vector<bool>{true});
  EXPECT_EQ(fake_window::PumpIdle(), 2);  // one idle period: counts 0 and 1
  EXPECT_EQ(hook_calls, (std::vector<bool>{true, true}));
  app.RemoveIdleHook(RecordHook);
  app.RemoveIdleHook(RecordHook);  // absent: nothing
  app.OnIdle(0);
  EXPECT_EQ(hook_calls.size(), 2u);
}

TEST_F(GuiAppServices, MainWindowFiresTheActivationEvent) {
  GwWinApp app;
  GwMainWnd frame;
  app.m_pMainWnd = &frame;
  EXPECT_EQ(GwMainWnd::GetMainWnd(), &frame);
  app.AddIdleHook(RecordHook);
  // The message only changes the state. The hook learns of it at the next OnIdle(0), hence one
  // recorded value for each of the two calls.
  SendWindowMessage(frame.GetSafeHwnd(), WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(app.IsActive());
  app.OnIdle(0);
  SendWindowMessage(frame.GetSafeHwnd(), WM_ACTIVATEAPP, 1);
  app.OnIdle(0);
  EXPECT_EQ(hook_calls, (std::vector<bool>{false, true}));
}

TEST_F(GuiAppServices, LastHandlerDeletesTheList) {
  {
    GwWinApp app;
    EXPECT_TRUE(GwEvent<GwActivateAppEvent>::HasList());
  }
  // The application held the last handler, so the list must go when it is destroyed.
  EXPECT_FALSE(GwEvent<GwActivateAppEvent>::HasList());
  FireActivateApp(GwActivateAppEvent{false});  // reaches nobody
}

class CountingChore : public GwIdleChore {
 public:
  explicit CountingChore(BOOL only_while_active) : GwIdleChore(only_while_active) {}
  void DoChore() override { ++runs; }
  int runs = 0;
};

TEST_F(GuiAppServices, InactiveApplicationSkipsOnlyWhileActiveChores) {
  GwWinApp app;
  CountingChore always(FALSE);
  CountingChore active_only(TRUE);
  app.OnIdle(0);
  FireActivateApp(GwActivateAppEvent{false});
  app.OnIdle(0);
  // Only the second idle call comes while inactive, so the two chores end at 2 and 1.
  EXPECT_EQ(always.runs, 2);
  EXPECT_EQ(active_only.runs, 1);
}

TEST_F(GuiAppServices, ChoresUnderAnotherApplicationNeverRun) {
  CWinApp plain;
  CountingChore chore(FALSE);
  // A plain CWinApp is not a GwWinApp, so GetApp gives null and the chore is not run.
  EXPECT_EQ(GwWinApp::GetApp(), nullptr);
  plain.OnIdle(0);
  EXPECT_EQ(chore.runs, 0);
}

class Monitor : public GwFileMonitor {
 public:
  using GwFileMonitor::GwFileMonitor;
  void OnFileChanged() override { ++changes; }
  int changes = 0;
};

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Fixed times keep the result independent of the clock. A failed ASSERT leaves only this helper,
// not the test that called it.
void SetTimes(const std::string& path, long access_seconds, long modify_seconds) {
  timeval times[2] = {{access_seconds, 0}, {modify_seconds, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

TEST_F(GuiAppServices, FileMonitorReportsEachChangeOnce) {
  ScratchDirectory dir;
  std::string path = dir / "watched.txt";
  Write(path, "one");
  SetTimes(path, 1000, 1000);
  GwWinApp app;
  Monitor monitor(path.c_str());
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 0);

  SetTimes(path, 5000, 1000);  // access time only
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 0);

  Write(path, "three");  // size and modification time
  // The modification time is back at 1000 before the idle call, so the size, now 5 bytes instead
  // of 3, must reveal the change. The second idle call must add nothing.
  SetTimes(path, 5000, 1000);
  app.OnIdle(0);
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 1);

  SetTimes(path, 5000, 2000);
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 2);

  // Taking away write permission alters neither size nor modification time; the read-only
  // attribute alone must count as a change.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 3);
  CFileStatus status;
  ASSERT_TRUE(monitor.GetStatus(status));
  EXPECT_EQ(status.m_attribute & CFileStatus::readOnly, CFileStatus::readOnly);
  EXPECT_EQ(status.m_size, 5);

  FireActivateApp(GwActivateAppEvent{false});  // inactive: not polled
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 3);
  // The change made while inactive is not lost: it is reported once the application is active
  // again.
  FireActivateApp(GwActivateAppEvent{true});
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 4);

  ASSERT_EQ(unlink(path.c_str()), 0);  // gone: not reported
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 4);
  Write(path, "back again");
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 5);
}

TEST_F(GuiAppServices, MonitorOfAFileNotThereYetReportsItsArrival) {
  ScratchDirectory dir;
  std::string path = dir / "later.txt";
  GwWinApp app;
  Monitor monitor(path.c_str());
  CFileStatus status;
  // GetStatus returns false while there is no file.
  EXPECT_FALSE(monitor.GetStatus(status));
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 0);
  Write(path, "x");
  app.OnIdle(0);
  EXPECT_EQ(monitor.changes, 1);
}

}  // namespace
