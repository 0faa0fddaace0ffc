// An edit control that captures a key combination as the user presses it
// and shows it as "Ctrl + Shift + A". The edit itself never sees the keys.
#pragma once

#include <cstdint>

#include "platform/fake_menu.h"

class GwAcceleratorEdit : public CEdit {
 public:
  BOOL PreTranslateMessage(MSG* message) override;
  // FALSE when no key is captured; otherwise the flags and the key of the
  // combination, the command left as it was.
  BOOL GetAccel(ACCEL& accel) const;

 private:
  struct KeyState {
    std::uint16_t key = 0;
    std::uint8_t control = 0;
    std::uint8_t alt = 0;
    std::uint8_t shift = 0;
  };
  void Refresh();

  KeyState live_;      // held down now
  KeyState captured_;  // shown
};
