/*
 * Converts between text and unsigned 32-bit numbers, and uses the parser as the filter of an edit
 * control. Reads of the control and typed characters both go through ParseNumberText, so a text
 * that passes while typing can also be read later. The exception is an empty text, which may be
 * left in the control but yields no value.
 */
#include "ide/gui/num_edit.h"

#include <cstdio>

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above every radix used here, so one test rejects both foreign characters and digits too
  // large for the radix.
  return 99;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

BOOL ParseNumberText(const CString& text, std::uint32_t& value, int& radix) {
  const std::string& s = text.str();
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && IsBlank(s[first])) ++first;
  while (last > first && IsBlank(s[last - 1])) --last;
  std::uint64_t result = 0;
  radix = 10;
  // A prefix needs two characters, so a lone "0" stays decimal. "010" gives 8 in radix 8, and "0x"
  // alone passes as 0, which lets "0x1F" be typed one character at a time.
  if (last - first >= 2 && s[first] == '0') {
    if (s[first + 1] == 'x' || s[first + 1] == 'X') {
      radix = 16;
      first += 2;
    } else {
      radix = 8;
      first += 1;
    }
  }
  for (std::size_t i = first; i < last; ++i) {
    int digit = DigitValue(s[i]);
    if (digit >= radix) return FALSE;
    result = result * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    // Checked at each digit: result is at most 0xFFFFFFFF before the next step, so times 16 plus
    // 15 stays within 64 bits.
    if (result > 0xFFFFFFFFu) return FALSE;
  }
  value = static_cast<std::uint32_t>(result);
  return TRUE;
}

BOOL FormatNumberText(std::uint32_t value, int radix, CString& text) {
  const unsigned long v = value;
  switch (radix) {
    case 8: text.Format("0%lo", v); return TRUE;
    case 10: text.Format("%lu", v); return TRUE;
    case 16: text.Format("0x%lX", v); return TRUE;
    default: return FALSE;
  }
}

BOOL CGmNumEdit::GetValue(std::uint32_t& value, int& radix) const {
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return FALSE;
  std::uint32_t v = 0;
  int r = 10;
  if (!ParseNumberText(text, v, r)) return FALSE;
  value = v;
  radix = r;
  return TRUE;
}

BOOL CGmNumEdit::GetValue(std::uint32_t& value) const {
  int radix = 10;
  return GetValue(value, radix);
}

BOOL CGmNumEdit::GetText(CString& text) const {
  GetWindowText(text);
  if (text.IsEmpty()) return FALSE;
  std::uint32_t value = 0;
  int radix = 10;
  return ParseNumberText(text, value, radix);
}

BOOL CGmNumEdit::SetValue(std::uint32_t value, int radix) {
  CString text;
  if (!FormatNumberText(value, radix, text)) return FALSE;
  SetWindowText(text);
  return TRUE;
}

LRESULT CGmNumEdit::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_CHAR) return CEdit::WindowProc(message, wparam, lparam);
  CString before;
  GetWindowText(before);
  // The edit applies the key first, so the parser judges the real outcome, with caret, selection
  // and backspace taken into account.
  LRESULT result = DefWindowProc(message, wparam, lparam);
  CString after;
  GetWindowText(after);
  std::uint32_t value = 0;
  int radix = 10;
  if (!ParseNumberText(after, value, radix)) {
    SetWindowText(before);
    SetSel(0, -1);
    MessageBeep(static_cast<UINT>(-1));
  }
  return result;
}
