// An edit control for an unsigned 32-bit number in decimal, octal (leading 0)
// or hexadecimal (leading 0x or 0X). A keystroke that would make the text
// invalid is refused with a beep.
#pragma once

#include <cstdint>

#include "platform/fake_window.h"

// Reads a number text: blanks around it are trimmed, an empty text is 0 in
// radix 10. A value past 32 bits is invalid.
BOOL ParseNumberText(const CString& text, std::uint32_t& value, int& radix);
// "0%lo", "%lu" or "0x%lX" (hexadecimal digits upper case after a lower-case
// x); FALSE for any other radix. Decimal is unsigned so that every value
// written reads back.
BOOL FormatNumberText(std::uint32_t value, int radix, CString& text);

class CGmNumEdit : public CEdit {
 public:
  explicit CGmNumEdit(std::uint16_t default_radix = 10) : default_radix_(default_radix) {}

  BOOL GetValue(std::uint32_t& value, int& radix) const;
  BOOL GetValue(std::uint32_t& value) const;
  BOOL GetText(CString& text) const;
  BOOL SetValue(std::uint32_t value, int radix);
  BOOL SetValue(std::uint32_t value) { return SetValue(value, default_radix_); }
  void SetText(const char* text) { SetWindowText(text); }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  std::uint16_t default_radix_;
};
