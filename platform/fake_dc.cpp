/*
 * Stands in for a drawing surface by turning draw calls into text lines appended to one list, so a
 * test compares strings rather than pixels. Measuring uses constants for character width and
 * height, so results don't depend on the selected font. Font, text colour and background mode are
 * kept per context, and each setter hands back the previous value so a caller can restore it.
 * Changed system colours are shared by the whole process and last until they are reset.
 */
#include "platform/fake_dc.h"

#include <cstdio>
#include <map>

namespace {

// A function-local static is built on first use, so colours can be set even during another unit's
// static initialisation.
std::map<int, COLORREF>& changed_colours() {
  static std::map<int, COLORREF> colours;
  return colours;
}

std::string RectText(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
  return text;
}

}  // namespace

// Each colour distinct, so that a test sees which one was chosen.
COLORREF GetSysColor(int index) {
  auto found = changed_colours().find(index);
  // An unchanged colour repeats the index in its three low bytes: index 15 gives 0x000F0F0F.
  return found != changed_colours().end() ? found->second : 0x00010101u * static_cast<COLORREF>(index);
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CYMENU: return 19;
    case SM_CXMENUCHECK: return 13;
    default: return 0;
  }
}

SIZE CDC::GetTextExtent(const CString& text) const { return SIZE{text.GetLength() * kFakeCharWidth, kFakeCharHeight}; }

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
  metrics->tmHeight = kFakeCharHeight;
  metrics->tmAveCharWidth = kFakeCharWidth;
  return TRUE;
}

CFont* CDC::SelectObject(CFont* font) {
  CFont* old = font_;
  font_ = font;
  Record("font " + (font != nullptr ? font->Name() : std::string("stock")));
  return old;
}

int CDC::DrawText(const CString& text, RECT* rect, UINT format) {
  LONG width = 0;
  const std::string& s = text.str();
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The prefix is skipped and the character after it counted, so "&File" is 4 * 6 = 24 wide. A
    // trailing "&" has nothing to mark and counts as a character.
    if (s[i] == '&' && (format & DT_NOPREFIX) == 0 && i + 1 < s.size()) ++i;  // "&x" shows x, "&&" one "&"
    width += kFakeCharWidth;
  }
  // Measuring only moves the right and bottom edges, and returns before anything is recorded.
  if ((format & DT_CALCRECT) != 0) {
    rect->right = rect->left + width;
    rect->bottom = rect->top + kFakeCharHeight;
    return kFakeCharHeight;
  }
  char flags[16];
  std::snprintf(flags, sizeof flags, "%#x", format);
  Record("text \"" + s + "\" " + RectText(*rect) + " " + flags);
  return kFakeCharHeight;
}

void CDC::FillSolidRect(const RECT& rect, COLORREF colour) {
  char c[16];
  std::snprintf(c, sizeof c, "%#x", colour);
  Record("fill " + RectText(rect) + " " + c);
}

void CDC::Draw3dRect(const RECT& rect, COLORREF top_left, COLORREF bottom_right) {
  char c[32];
  std::snprintf(c, sizeof c, "%#x %#x", top_left, bottom_right);
  Record("frame " + RectText(rect) + " " + c);
}

void CDC::DrawEdge(const RECT& rect, UINT edge, UINT flags) {
  char c[32];
  std::snprintf(c, sizeof c, "%#x %#x", edge, flags);
  Record("edge " + RectText(rect) + " " + c);
}

COLORREF CDC::SetTextColor(COLORREF colour) {
  COLORREF old = text_colour_;
  text_colour_ = colour;
  return old;
}

int CDC::SetBkMode(int mode) {
  int old = background_mode_;
  background_mode_ = mode;
  return old;
}

void CDC::Record(const std::string& call) {
  calls_.push_back(call);
}

namespace fake_window {
void SetSysColor(int index, COLORREF colour) { changed_colours()[index] = colour; }
void ResetSysColors() { changed_colours().clear(); }
}  // namespace fake_window
