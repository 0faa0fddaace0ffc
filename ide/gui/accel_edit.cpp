/*
 * Keeps two key states: live_ follows the keys held down, captured_ holds the combination on show.
 * PreTranslateMessage updates both from each key message and then has Refresh rewrite the text;
 * GetAccel reads captured_ alone, so the result outlasts the release of the keys.
 */
#include "ide/gui/accel_edit.h"

#include "ide/gui/accel_keys.h"

BOOL GwAcceleratorEdit::PreTranslateMessage(MSG* message) {
  const UINT m = message->message;
  if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP)
    return CEdit::PreTranslateMessage(message);
  const bool down = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  const auto key = static_cast<std::uint16_t>(message->wParam);
  std::uint8_t KeyState::*modifier = nullptr;
  if (key == VK_SHIFT) modifier = &KeyState::shift;
  if (key == VK_CONTROL) modifier = &KeyState::control;
  if (key == VK_MENU) modifier = &KeyState::alt;
  if (modifier != nullptr) {
    live_.*modifier = down ? 1 : 0;
    // Until a main key is captured, letting go of Ctrl also takes it out of the text. Once Ctrl +
    // A is captured, letting go changes live_ only.
    if (captured_.key == 0) captured_.*modifier = live_.*modifier;
    // A modifier pressed with no key held starts a new capture.
    if (down && live_.key == 0) captured_ = live_;
  } else if (down) {
    if (key == live_.key) return TRUE;  // auto-repeat: the text stays as it is
    live_.key = key;
    captured_ = live_;
  } else {
    live_.key = 0;
  }
  Refresh();
  return TRUE;
}

void GwAcceleratorEdit::Refresh() {
  CString text;
  CString name;
  if (captured_.control) {
    GetKeyDisplayName(VK_CONTROL, name);
    text += name + " + ";
  }
  if (captured_.shift) {
    GetKeyDisplayName(VK_SHIFT, name);
    text += name + " + ";
  }
  if (captured_.alt) {
    GetKeyDisplayName(VK_MENU, name);
    text += name + " + ";
  }
  GetKeyDisplayName(captured_.key, name);
  text += name;
  // Selecting everything first makes ReplaceSel replace the whole text; FALSE keeps the change out
  // of the undo buffer.
  SetSel(0, -1);
  ReplaceSel(text, FALSE);
}

BOOL GwAcceleratorEdit::GetAccel(ACCEL& accel) const {
  // Modifiers alone make no accelerator.
  if (captured_.key == 0) return FALSE;
  accel.fVirt = FVIRTKEY | FNOINVERT;
  if (captured_.alt) accel.fVirt |= FALT;
  if (captured_.control) accel.fVirt |= FCONTROL;
  if (captured_.shift) accel.fVirt |= FSHIFT;
  accel.key = captured_.key;
  return TRUE;
}
