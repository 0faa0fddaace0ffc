// Lets an object see the messages of a window that other code owns, by
// subclassing its window procedure. Decorators of one window form a chain in
// front of the window's own procedure; the newest sees a message first.
#pragma once

#include "platform/fake_window.h"

class GwMsgHookDecorator {
 public:
  GwMsgHookDecorator() = default;
  GwMsgHookDecorator(const GwMsgHookDecorator&) = delete;
  GwMsgHookDecorator& operator=(const GwMsgHookDecorator&) = delete;
  // A decorator that goes leaves its chain, so no message reaches it after.
  virtual ~GwMsgHookDecorator() { Attach(nullptr); }

  // Attaches to the window, or detaches with null; TRUE in every case. A
  // decorator attached elsewhere is detached first; detaching one that is in
  // no chain does nothing.
  BOOL Attach(CHandleWnd* window);
  CHandleWnd* Window() const { return window_; }

  // Passes the message on to the next decorator or the window's procedure;
  // a derived decorator calls this for every message it does not consume.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  friend LRESULT HookProcedure(HWND, UINT, WPARAM, LPARAM);
  void Register(HWND window);
  void Unregister(HWND window);

  CHandleWnd* window_ = nullptr;
  HWND handle_ = nullptr;
  WNDPROC previous_ = nullptr;
  GwMsgHookDecorator* next_ = nullptr;
};

// How many windows have decorators (for tests of the registry).
std::size_t HookedWindowCount();
