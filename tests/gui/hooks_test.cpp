#include "ide/gui/msg_hook.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string trace;

class Window : public CHandleWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    trace += "W";
    if (message == WM_NCDESTROY) saw_destroy_unhooked = HookedWindowCount() == 0;
    return CHandleWnd::WindowProc(message, wparam, lparam) + 100;
  }
  bool saw_destroy_unhooked = false;
};

class Tracer : public GwMsgHookDecorator {
 public:
  explicit Tracer(char name) : name_(name) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    trace += name_;
    seen_message = AfxGetCurrentMessage()->message;
    return GwMsgHookDecorator::WindowProc(message, wparam, lparam);
  }
  UINT seen_message = 0;

 private:
  char name_;
};

class GuiHooks : public ::testing::Test {
 protected:
  void SetUp() override { trace.clear(); }
};

TEST_F(GuiHooks, NewestDecoratorSeesMessagesFirst) {
  Window window;
  HWND handle = window.GetSafeHwnd();
  const std::intptr_t own = GetWindowLongA(handle, GWL_WNDPROC);
  Tracer a('a'), b('b'), c('c');
  a.Attach(&window);
  const std::intptr_t hook = GetWindowLongA(handle, GWL_WNDPROC);
  EXPECT_NE(hook, own);
  b.Attach(&window);
  c.Attach(&window);
  EXPECT_EQ(SendWindowMessage(handle, 0x400), 100);
  EXPECT_EQ(trace, "cbaW");
  EXPECT_EQ(c.seen_message, 0x400u);
  EXPECT_EQ(AfxGetCurrentMessage()->message, 0u);  // put back after the message

  b.Attach(nullptr);
  EXPECT_EQ(GetWindowLongA(handle, GWL_WNDPROC), hook);
  trace.clear();
  SendWindowMessage(handle, 0x401);
  EXPECT_EQ(trace, "caW");

  c.Attach(nullptr);
  a.Attach(nullptr);
  EXPECT_EQ(GetWindowLongA(handle, GWL_WNDPROC), own);
  EXPECT_EQ(HookedWindowCount(), 0u);
  b.Attach(nullptr);  // in no chain: nothing
}

TEST_F(GuiHooks, DestroyingTheWindowDetachesEveryDecorator) {
  Tracer a('a'), b('b');
  {
    Window window;
    a.Attach(&window);
    b.Attach(&window);
    trace.clear();
    window.DestroyWindow();
    EXPECT_TRUE(window.saw_destroy_unhooked);
    EXPECT_EQ(trace, "W");
  }
  EXPECT_EQ(HookedWindowCount(), 0u);
  EXPECT_EQ(a.Window(), nullptr);
  EXPECT_EQ(b.Window(), nullptr);
}

TEST_F(GuiHooks, DestroyedDecoratorLeavesItsChain) {
  Window window;
  Tracer a('a');
  {
    Tracer b('b');
    a.Attach(&window);
    b.Attach(&window);
  }
  SendWindowMessage(window.GetSafeHwnd(), 0x400);
  EXPECT_EQ(trace, "aW");
  a.Attach(nullptr);
}

TEST_F(GuiHooks, AttachingElsewhereDetachesFirst) {
  Window one, two;
  Tracer a('a');
  a.Attach(&one);
  a.Attach(&two);
  EXPECT_EQ(HookedWindowCount(), 1u);
  SendWindowMessage(one.GetSafeHwnd(), 0x400);
  EXPECT_EQ(trace, "W");
  SendWindowMessage(two.GetSafeHwnd(), 0x400);
  EXPECT_EQ(trace, "WaW");
  a.Attach(nullptr);
}

}  // namespace
