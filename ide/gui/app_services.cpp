/*
 * Spreads idle time and activation changes to the parts of the program that ask for them. GwWinApp
 * calls its hooks when idling begins; one hook, RunChores, goes through the registered GwIdleChore
 * objects, and GwFileMonitor is a chore that watches one file. Chores enter the shared list when
 * built and leave it when destroyed; the first one adds the hook and the last one removes it.
 */
#include "ide/gui/app_services.h"

#include <algorithm>

void FireActivateApp(const GwActivateAppEvent& event) { GwEvent<GwActivateAppEvent>::Fire(event); }

// ---------------------------------------------------------------- application

GwWinApp* GwWinApp::GetApp() { return dynamic_cast<GwWinApp*>(AfxGetApp()); }

void GwWinApp::AddIdleHook(GwIdleHook hook) { hooks_.push_back(hook); }

void GwWinApp::RemoveIdleHook(GwIdleHook hook) {
  auto found = std::find(hooks_.begin(), hooks_.end(), hook);
  if (found != hooks_.end()) hooks_.erase(found);
}

BOOL GwWinApp::OnIdle(long count) {
  // The count starts at 0 in each idle period, so hooks run once per period and not on every
  // further round.
  if (count == 0) {
    // A hook may add or remove hooks while it runs, which would upset a loop over hooks_ itself.
    std::vector<GwIdleHook> snapshot = hooks_;
    for (GwIdleHook hook : snapshot) hook(active_);
  }
  return CWinApp::OnIdle(count);
}

GwMainWnd* GwMainWnd::GetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread != nullptr ? dynamic_cast<GwMainWnd*>(thread->m_pMainWnd) : nullptr;
}

LRESULT GwMainWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The frame handles the message first, so listeners to the event find its work done.
  LRESULT result = CMDIFrameWnd::WindowProc(message, wparam, lparam);
  if (message == WM_ACTIVATEAPP) FireActivateApp(GwActivateAppEvent{wparam != 0});
  return result;
}

// ---------------------------------------------------------------- chores

namespace {

std::vector<GwIdleChore*>& chores() {
  // Being built on first use, the list is ready even for a chore that is a static object of
  // another file.
  static std::vector<GwIdleChore*> list;
  return list;
}

// The application the idle hook was added to, so that it is removed from
// the same one.
GwWinApp*& hooked_app() {
  static GwWinApp* app = nullptr;
  return app;
}

void RunChores(bool active) {
  std::vector<GwIdleChore*> snapshot = chores();
  for (GwIdleChore* chore : snapshot) {
    // An earlier chore may have destroyed this one, so the pointer is looked up by address before
    // it is followed. A chore added during the round waits for the next.
    if (std::find(chores().begin(), chores().end(), chore) == chores().end()) continue;  // gone meanwhile
    if (chore->OnlyWhileActive() && !active) continue;
    chore->DoChore();
  }
}

}  // namespace

GwIdleChore::GwIdleChore(BOOL only_while_active) : only_while_active_(only_while_active) {
  if (chores().empty()) {
    // The hook is added only along with the first chore, so the GwWinApp must exist by then.
    hooked_app() = GwWinApp::GetApp();
    if (hooked_app() != nullptr) hooked_app()->AddIdleHook(RunChores);
  }
  chores().push_back(this);
}

GwIdleChore::~GwIdleChore() {
  std::erase(chores(), this);
  if (chores().empty() && hooked_app() != nullptr) {
    // The application may have gone first; only a living one is touched.
    if (GwWinApp::GetApp() == hooked_app()) hooked_app()->RemoveIdleHook(RunChores);
    hooked_app() = nullptr;
  }
}

// ---------------------------------------------------------------- file monitor

GwFileMonitor::GwFileMonitor(const char* path) : GwIdleChore(TRUE), path_(path) {
  valid_ = GetFileStatus(path_, last_);
}

BOOL GwFileMonitor::GetStatus(CFileStatus& status) {
  // A known status is returned as last recorded, without looking at the disk; only a monitor that
  // has none yet tries again.
  if (!valid_) valid_ = GetFileStatus(path_, last_);
  if (!valid_) return FALSE;
  status = last_;
  return TRUE;
}

BOOL GwFileMonitor::Refresh() {
  // This sets a new baseline without calling OnFileChanged, so a change picked up here is not
  // reported by the next chore.
  valid_ = GetFileStatus(path_, last_);
  return valid_;
}

void GwFileMonitor::DoChore() {
  CFileStatus now;
  // While the file cannot be read, the old baseline stays. If it comes back with another time or
  // size, that is reported as one change.
  if (!GetFileStatus(path_, now)) return;
  // Without a valid baseline, a file that appears counts as changed. Of the attributes only the
  // read-only bit matters.
  if (valid_ && now.m_mtime == last_.m_mtime && now.m_size == last_.m_size &&
      (now.m_attribute & CFileStatus::readOnly) == (last_.m_attribute & CFileStatus::readOnly))
    return;
  // The baseline moves before the call, so OnFileChanged already gets the new status from
  // GetStatus and the same change is not reported twice.
  last_ = now;
  valid_ = TRUE;
  OnFileChanged();
}
