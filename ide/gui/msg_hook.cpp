/*
 * Puts one shared window procedure in front of a window's own and routes its messages through a
 * chain of decorators. A map from window handle to newest decorator ties the two together: the
 * first to attach installs the procedure and adds the entry, the last to leave removes both. A
 * message walks from that head along next_ until a decorator consumes it or the window's own
 * procedure gets it.
 */
#include "ide/gui/msg_hook.h"

#include <map>

namespace {

// The head of each hooked window's chain.
std::map<HWND, GwMsgHookDecorator*>& registry() {
  static std::map<HWND, GwMsgHookDecorator*> heads;
  return heads;
}

GwMsgHookDecorator* Head(HWND window) {
  auto found = registry().find(window);
  return found != registry().end() ? found->second : nullptr;
}

}  // namespace

LRESULT HookProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG* current = AfxGetCurrentMessage();
  // A handler may cause further messages, so the record is set for this call and put back
  // afterwards.
  MSG saved = *current;
  current->hwnd = window;
  current->message = message;
  current->wParam = wparam;
  current->lParam = lparam;
  LRESULT result = 0;
  GwMsgHookDecorator* head = Head(window);
  if (head == nullptr) {
    result = 0;
  } else if (message != WM_NCDESTROY) {
    result = head->WindowProc(message, wparam, lparam);
  } else {
    // The window goes: every decorator lets go of it first, which puts its
    // own procedure back, and then that procedure sees the message.
    WNDPROC previous = head->previous_;
    while (GwMsgHookDecorator* d = Head(window)) d->Attach(nullptr);
    // previous was read before the loop, because Attach clears previous_ in each decorator it
    // detaches.
    result = CallWindowProcA(previous, window, message, wparam, lparam);
  }
  *current = saved;
  return result;
}

// Attaching again to the same window takes the decorator out and puts it back as the head.
BOOL GwMsgHookDecorator::Attach(CHandleWnd* window) {
  if (handle_ != nullptr) {
    Unregister(handle_);
    previous_ = nullptr;
    handle_ = nullptr;
    window_ = nullptr;
  }
  if (window != nullptr && window->GetSafeHwnd() != nullptr) {
    Register(window->GetSafeHwnd());
    window_ = window;
    handle_ = window->GetSafeHwnd();
  }
  return TRUE;
}

LRESULT GwMsgHookDecorator::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (next_ != nullptr) return next_->WindowProc(message, wparam, lparam);
  return CallWindowProcA(previous_, handle_, message, wparam, lparam);
}

// Only the first decorator swaps the procedure; later ones copy previous_. With A then B attached,
// B is the head, B's next_ is A and both hold the window's own procedure, so either may leave
// first.
void GwMsgHookDecorator::Register(HWND window) {
  GwMsgHookDecorator* head = Head(window);
  next_ = head;
  registry()[window] = this;
  if (head == nullptr)
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(&HookProcedure)));
  else
    previous_ = head->previous_;
}

void GwMsgHookDecorator::Unregister(HWND window) {
  GwMsgHookDecorator* head = Head(window);
  if (head == nullptr) return;
  if (head != this) {
    GwMsgHookDecorator* before = head;
    while (before->next_ != nullptr && before->next_ != this) before = before->next_;
    if (before->next_ == this) before->next_ = next_;
  } else if (next_ != nullptr) {
    registry()[window] = next_;
  } else {
    registry().erase(window);
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(previous_));
  }
  next_ = nullptr;
}

std::size_t HookedWindowCount() { return registry().size(); }
