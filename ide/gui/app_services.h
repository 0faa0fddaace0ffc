// Application services: an event that tells interested objects when the
// application becomes active or inactive, hooks run in the application's
// idle time, idle chores built on them, and a chore that watches one file.
#pragma once

#include <vector>

#include "platform/fake_window.h"
#include "platform/file_status.h"

struct GwActivateAppEvent {
  bool active;
};

template <typename Event>
class GwEvent {
 public:
  // A receiver of the event: registered while it lives.
  class Handler {
   public:
    Handler() {
      if (handlers_ == nullptr) handlers_ = new std::vector<Handler*>;
      handlers_->push_back(this);
    }
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;
    virtual ~Handler() {
      std::erase(*handlers_, this);
      if (handlers_->empty()) {
        delete handlers_;
        handlers_ = nullptr;
      }
    }
    virtual void OnEvent(const Event& event) = 0;
  };

  static void Fire(const Event& event) {
    if (handlers_ == nullptr) return;
    std::vector<Handler*> snapshot = *handlers_;  // a handler may leave while it runs
    for (Handler* h : snapshot) h->OnEvent(event);
  }
  // Whether any handler lives (the list exists exactly then).
  static bool HasList() { return handlers_ != nullptr; }

 private:
  static inline std::vector<Handler*>* handlers_ = nullptr;
};

void FireActivateApp(const GwActivateAppEvent& event);

using GwIdleHook = void (*)(bool active);

class GwWinApp : public CWinApp, public GwEvent<GwActivateAppEvent>::Handler {
 public:
  // The current application when it is a GwWinApp, else null.
  static GwWinApp* GetApp();
  void AddIdleHook(GwIdleHook hook);
  void RemoveIdleHook(GwIdleHook hook);
  // At count 0 every idle hook runs with the active flag.
  BOOL OnIdle(long count) override;
  void OnEvent(const GwActivateAppEvent& event) override { active_ = event.active; }
  bool IsActive() const { return active_; }

 private:
  std::vector<GwIdleHook> hooks_;
  bool active_ = true;
};

class GwMainWnd : public CMDIFrameWnd {
 public:
  // The main window of the current thread when it is a GwMainWnd, else null.
  static GwMainWnd* GetMainWnd();
  // WM_ACTIVATEAPP is handled by default first, then fired as an event.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
};

// A task run in idle time. Chores run only under a GwWinApp; under another
// application they are kept but never run.
class GwIdleChore {
 public:
  explicit GwIdleChore(BOOL only_while_active);
  GwIdleChore(const GwIdleChore&) = delete;
  GwIdleChore& operator=(const GwIdleChore&) = delete;
  virtual ~GwIdleChore();
  virtual void DoChore() = 0;
  BOOL OnlyWhileActive() const { return only_while_active_; }

 private:
  BOOL only_while_active_;
};

// Watches one file in idle time while the application is active and reports
// a change of its modification time, size or read-only bit.
class GwFileMonitor : public GwIdleChore {
 public:
  explicit GwFileMonitor(const char* path);
  BOOL GetStatus(CFileStatus& status);
  BOOL Refresh();
  void DoChore() override;
  virtual void OnFileChanged() = 0;

 private:
  CString path_;
  CFileStatus last_;
  BOOL valid_;
};
