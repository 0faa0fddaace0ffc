// The fake layer's device context: it draws nothing and records every call
// as one line of text, and it measures text in a fixed-width font of 6 by 13
// pixels (a prefix "&" takes no room when DT_NOPREFIX is not given). Fonts
// are names; system colours and metrics come from tables a test may change.
#pragma once

#include <string>
#include <vector>

#include "platform/fake_window.h"

using COLORREF = DWORD;

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};
struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAveCharWidth = 0;
};

enum : int {
  COLOR_MENU = 4,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_3DFACE = 15,
  COLOR_3DSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_MENUTEXT = 7,
  COLOR_3DHILIGHT = 20,
  COLOR_3DLIGHT = 22,
};
enum : int { SM_CYMENU = 15, SM_CXMENUCHECK = 71 };
enum : UINT {
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_VCENTER = 0x0004,
  DT_SINGLELINE = 0x0020,
  DT_NOCLIP = 0x0100,
  DT_CALCRECT = 0x0400,
  DT_NOPREFIX = 0x0800,
};
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

inline constexpr LONG kFakeCharWidth = 6;
inline constexpr LONG kFakeCharHeight = 13;

COLORREF GetSysColor(int index);
int GetSystemMetrics(int index);

// A font by name; nothing is created.
class CFont {
 public:
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Name() const { return name_; }
  bool IsCreated() const { return !name_.empty(); }
  void DeleteObject() { name_.clear(); }

 private:
  std::string name_;
};

class CDC {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC() = default;

  SIZE GetTextExtent(const CString& text) const;
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
  // The font selected before; null for the stock font.
  CFont* SelectObject(CFont* font);
  int DrawText(const CString& text, RECT* rect, UINT format);
  void FillSolidRect(const RECT& rect, COLORREF colour);
  void Draw3dRect(const RECT& rect, COLORREF top_left, COLORREF bottom_right);
  void DrawEdge(const RECT& rect, UINT edge, UINT flags);
  COLORREF SetTextColor(COLORREF colour);
  int SetBkMode(int mode);
  // Any other drawing: its name and arguments as the caller words them.
  void Record(const std::string& call);

  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
  CFont* font_ = nullptr;
  COLORREF text_colour_ = 0;
  int background_mode_ = OPAQUE;
};

// Device contexts of a window's client area, whole window and paint.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd*) {}
};
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd*) {}
};
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd*) {}
};

namespace fake_window {
// Changes one system colour; ResetSysColors puts every one back.
void SetSysColor(int index, COLORREF colour);
void ResetSysColors();
}  // namespace fake_window
