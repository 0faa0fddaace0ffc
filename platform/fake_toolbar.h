// Toolbar resources, bitmaps and image lists of the fake window layer. A
// toolbar resource is data a test adds: its button size, its command
// identifiers (0 for a separator) and how many images its bitmap holds;
// the layer answers it through the resource calls, as a bitmap (a strip of
// images of the button size) and as the toolbar record of 16-bit words
// (version, width, height, count, the commands).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fake_controls.h"
#include "platform/fake_dc.h"
#include "platform/fake_menu.h"

struct FakeBitmap {
  LONG width = 0;
  LONG height = 0;
};
struct FakeResourceBlock;
using HINSTANCE = const void*;
using HRSRC = const FakeResourceBlock*;
using HGLOBAL = const FakeResourceBlock*;

enum : UINT { RT_BITMAP = 2, RT_TOOLBAR = 241 };

// The module whose resources hold the identifier of the type, or null.
HINSTANCE AfxFindResourceHandle(UINT id, UINT type);
HRSRC FindResourceA(HINSTANCE module, UINT id, UINT type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
// The resource's data: for a toolbar its words.
const void* LockResource(HGLOBAL data);
// A bitmap resource as a new bitmap; DeleteObject releases it.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE module, HRSRC resource, BOOL monochrome);
BOOL DeleteObject(HBITMAP bitmap);

enum : UINT { ILC_MASK = 0x0001, ILD_TRANSPARENT = 0x0001 };

// An image list counts its images; drawing one records it.
class CImageList {
 public:
  CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  BOOL Create(int width, int height, UINT flags, int initial, int grow);
  // Adds the bitmap's images (its width in image widths); the index of the
  // first, -1 when the list is not created.
  int Add(HBITMAP bitmap, COLORREF mask);
  int GetImageCount() const { return count_; }
  SIZE ImageSize() const { return size_; }
  BOOL DeleteImageList();
  const void* GetSafeHandle() const { return created_ ? this : nullptr; }
  BOOL Draw(CDC* dc, int image, POINT at, UINT style) const;

 private:
  bool created_ = false;
  SIZE size_;
  int count_ = 0;
};

// ---------------------------------------------------------------- toolbars

enum : UINT {
  WM_CREATE = 0x0001,
  WM_PAINT = 0x000F,
  WM_NCCALCSIZE = 0x0083,
  WM_NCPAINT = 0x0085,
  WM_MOUSEMOVE = 0x0200,
  TB_ISBUTTONENABLED = 0x0409,
  TB_GETBUTTON = 0x0417,
  TB_BUTTONCOUNT = 0x0418,
  TB_GETITEMRECT = 0x041D,
  TB_SETBUTTONSIZE = 0x041F,
  TB_SETBITMAPSIZE = 0x0420,
  TB_GETIMAGELIST = 0x0431,
};
enum : BYTE {
  TBSTATE_CHECKED = 0x01,
  TBSTATE_PRESSED = 0x02,
  TBSTATE_ENABLED = 0x04,
  TBSTATE_HIDDEN = 0x08,
  TBSTATE_WRAP = 0x20,
  TBSTYLE_SEP = 0x01,
  TBSTYLE_CHECK = 0x02,
};
enum : DWORD {
  CBRS_FLOATING = 0x0001,
  CBRS_ALIGN_TOP = 0x2000,
  CBRS_ALIGN_BOTTOM = 0x8000,
  CBRS_ORIENT_HORZ = 0xA000,
};
enum : DWORD {
  CDDS_PREPAINT = 0x00001,
  CDDS_POSTPAINT = 0x00002,
  CDDS_ITEMPREPAINT = 0x10001,
  CDDS_ITEMPOSTPAINT = 0x10002,
  CDRF_DODEFAULT = 0x00,
  CDRF_SKIPDEFAULT = 0x04,
  CDRF_NOTIFYPOSTPAINT = 0x10,
  CDRF_NOTIFYITEMDRAW = 0x20,
  CDIS_DISABLED = 0x04,
  CDIS_CHECKED = 0x08,
};
inline constexpr int NM_CUSTOMDRAW = -12;

struct TBBUTTON {
  int iBitmap = 0;  // a separator's width
  int idCommand = 0;
  BYTE fsState = TBSTATE_ENABLED;
  BYTE fsStyle = 0;
  std::uintptr_t dwData = 0;
  std::intptr_t iString = 0;
};

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  CDC* hdc = nullptr;
  RECT rc;
  std::uintptr_t dwItemSpec = 0;
  UINT uItemState = 0;
  LPARAM lItemlParam = 0;
};

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
};

// A control bar: its bar style and the framework's idle update of command
// states.
class CControlBar : public CHandleWnd {
 public:
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style) { m_dwStyle = style; }
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) {}

  DWORD m_dwStyle = CBRS_ALIGN_TOP;
  int m_cyTopBorder = 2;
};

// A toolbar with buttons laid out in one row from (0, 0): a button is the
// button size wide, a separator its own width (8 when it gives none). Its
// base painting and non-client handling only count their calls. The update
// rectangle is what was invalidated since the last paint, the whole bar at
// first.
class CToolBar : public CControlBar {
 public:
  // WM_CREATE with the parent in the creation record; FALSE when it fails.
  BOOL Create(CHandleWnd* parent, DWORD style, UINT id);
  void SetButtons(const std::vector<TBBUTTON>& buttons);
  TBBUTTON& Button(int index) { return buttons_[static_cast<std::size_t>(index)]; }
  int GetCount() const { return static_cast<int>(buttons_.size()); }
  void GetItemRect(int index, RECT* rect) const;
  // The button's style in the low word and its state in the high word.
  DWORD GetButtonStyle(int index) const;
  void SetImageList(CImageList* images) { images_ = images; }
  void SetBitmap(HBITMAP bitmap) { m_hbmImageWell = bitmap; }
  // Button texts: when any is given, the string map exists.
  void SetButtonTexts(std::vector<std::string> texts) { texts_ = std::move(texts); }
  const std::vector<std::string>& ButtonTexts() const { return texts_; }
  SIZE ButtonSize() const { return button_size_; }
  SIZE ImageSize() const { return image_size_; }

  void InvalidateRect(const RECT* rect, BOOL erase);
  // Each InvalidateRect with its erase flag, oldest first.
  struct Invalidation {
    RECT rect;
    BOOL erase;
  };
  const std::vector<Invalidation>& Invalidations() const { return invalidations_; }
  void ClearInvalidations() { invalidations_.clear(); }
  BOOL GetUpdateRect(RECT* rect) const;
  void ValidateRect() { update_ = RECT{}; }

  // The base handling: the TB_ messages above, WM_CREATE, and counted
  // WM_PAINT and WM_NCPAINT.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Applies the states of SetPendingState to the buttons of their commands.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;

  // Test driver.
  void SetPendingState(int command, BYTE state) { pending_.emplace_back(command, state); }
  int BasePaints() const { return base_paints_; }
  int BaseNonClientPaints() const { return base_nc_paints_; }
  static void FailNextCreate();

  HBITMAP m_hbmImageWell = nullptr;

 private:
  void Layout();

  std::vector<TBBUTTON> buttons_;
  std::vector<RECT> rects_;
  std::vector<std::string> texts_;
  std::vector<std::pair<int, BYTE>> pending_;
  CImageList* images_ = nullptr;
  SIZE button_size_{23, 22};
  SIZE image_size_{16, 15};
  RECT update_;
  std::vector<Invalidation> invalidations_;
  int base_paints_ = 0;
  int base_nc_paints_ = 0;
};

namespace fake_window {

struct ToolbarResource {
  UINT id = 0;
  WORD width = 16;
  WORD height = 15;
  std::vector<WORD> commands;
  int images = -1;  // -1: one per command that is not a separator
  bool has_bitmap = true;
  bool has_toolbar = true;
};
// Adds or replaces the resources of the identifier.
void AddToolbarResource(const ToolbarResource& resource);
void ClearToolbarResources();
// Bitmaps made and not yet deleted.
int LiveBitmapCount();

}  // namespace fake_window
