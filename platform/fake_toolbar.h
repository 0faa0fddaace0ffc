// Toolbar resources, bitmaps and image lists of the fake window layer. A
// toolbar resource is data a test adds: its button size, its command
// identifiers (0 for a separator) and how many images its bitmap holds;
// the layer answers it through the resource calls, as a bitmap (a strip of
// images of the button size) and as the toolbar record of 16-bit words
// (version, width, height, count, the commands).
#pragma once

#include <cstdint>
#include <vector>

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
