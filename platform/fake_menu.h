// Menus with items, accelerator tables over ACCEL arrays and the key-name
// table of the fake window layer. A menu is a list of items (identifier,
// type, text, item data, state, drop-down); an accelerator table is a copy
// of the ACCEL array it was made from. The key names stand in for the
// keyboard layout: VK_CONTROL "Ctrl", VK_SHIFT "Shift", VK_MENU "Alt",
// letters and digits as themselves, F1 to F12 as "F1" to "F12"; other keys
// have no name.
#pragma once

#include <cstdint>

#include "platform/fake_window.h"

using WORD = std::uint16_t;
struct FakeBitmap;
using HBITMAP = FakeBitmap*;

// ---------------------------------------------------------------- accelerators

struct ACCEL {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};
enum : BYTE { FVIRTKEY = 1, FNOINVERT = 2, FSHIFT = 4, FCONTROL = 8, FALT = 16 };

// A table of the entries; null for a count below 1, or when the test
// driver ordered a failure.
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// With a null buffer the entry count; otherwise the entries copied, at most
// count of them.
int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count);

// ---------------------------------------------------------------- key names

enum : UINT {
  VK_CANCEL = 3,
  VK_CLEAR = 12,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,
  VK_PAUSE = 19,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_UP = 38,
  VK_DOWN = 40,
  VK_DECIMAL = 110,
  VK_DIVIDE = 111,
  VK_F1 = 112,
  VK_NUMLOCK = 144,
};
// Map type 0 only: the scan code of a virtual key, 0 when it has none.
UINT MapVirtualKeyA(UINT code, UINT map_type);
// The name of the scan code in bits 16 to 24 of the key data (bit 24 the
// extended-key flag); its length, 0 when the key has no name.
int GetKeyNameTextA(LONG key_data, char* buffer, int size);

// ---------------------------------------------------------------- menus

enum : UINT {
  MF_STRING = 0x0000,
  MF_BYCOMMAND = 0x0000,
  MF_GRAYED = 0x0001,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_HILITE = 0x0080,
  MF_OWNERDRAW = 0x0100,
  MF_BYPOSITION = 0x0400,
  MF_SEPARATOR = 0x0800,
  MFT_STRING = 0x0000,
  MFT_OWNERDRAW = 0x0100,
  MFT_SEPARATOR = 0x0800,
  MFT_RADIOCHECK = 0x0200,
  MFS_GRAYED = 0x0003,
  MFS_CHECKED = 0x0008,
  MFS_HILITE = 0x0080,
  MIIM_STATE = 0x0001,
  MIIM_ID = 0x0002,
  MIIM_SUBMENU = 0x0004,
  MIIM_CHECKMARKS = 0x0008,
  MIIM_TYPE = 0x0010,
  MIIM_DATA = 0x0020,
};

struct MENUITEMINFO {
  UINT cbSize = sizeof(MENUITEMINFO);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  HBITMAP hbmpChecked = nullptr;
  HBITMAP hbmpUnchecked = nullptr;
  std::uintptr_t dwItemData = 0;
  char* dwTypeData = nullptr;
  UINT cch = 0;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL IsMenu(HMENU menu);
// Appends a string, separator or drop-down (MF_POPUP: id is the HMENU).
BOOL AppendMenuA(HMENU menu, UINT flags, std::uintptr_t id, const char* text);
// Rewrites an item found by position (MF_BYPOSITION) or by identifier.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, std::uintptr_t id, const char* text);
int GetMenuItemCount(HMENU menu);
// The identifier; all bits set for a drop-down or a missing position.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// With a null buffer the text's length; otherwise the text copied, cut to
// size - 1 characters, and the number copied. 0 for a missing item.
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// MIIM_TYPE with a null dwTypeData answers the length in cch; with a buffer
// the text is copied, cut to cch - 1 characters.
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL by_position, MENUITEMINFO* info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL by_position, const MENUITEMINFO* info);
BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked);

// A menu handle as the framework wraps it. It does not own the menu.
class CMenu {
 public:
  CMenu() = default;
  explicit CMenu(HMENU menu) : m_hMenu(menu) {}
  HMENU GetSafeHmenu() const { return m_hMenu; }
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  // A menu without a handle when there is no drop-down at the position.
  CMenu GetSubMenu(int position) const { return CMenu(::GetSubMenu(m_hMenu, position)); }
  // The item's whole text, however long.
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  BOOL ModifyMenu(UINT position, UINT flags, std::uintptr_t id, const char* text) {
    return ModifyMenuA(m_hMenu, position, flags, id, text);
  }

  HMENU m_hMenu = nullptr;
};

// ---------------------------------------------------------------- owner-drawn items

class CDC;

enum : UINT {
  WM_SYSCOLORCHANGE = 0x0015,
  WM_SETTINGCHANGE = 0x001A,
  WM_DRAWITEM = 0x002B,
  WM_MEASUREITEM = 0x002C,
  WM_INITMENUPOPUP = 0x0117,
  WM_MENUSELECT = 0x011F,
  WM_MENUCHAR = 0x0120,
};
enum : UINT {
  ODT_MENU = 1,
  ODA_DRAWENTIRE = 1,
  ODA_SELECT = 2,
  ODS_SELECTED = 1,
  ODS_GRAYED = 2,
  ODS_CHECKED = 8,
  MNC_EXECUTE = 2,
  MNC_SELECT = 3,
};

struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  std::uintptr_t itemData = 0;
};

// The device context comes as the layer's own object.
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HMENU hwndItem = nullptr;
  CDC* hDC = nullptr;
  RECT rcItem;
  std::uintptr_t itemData = 0;
};

namespace fake_window {
// The next CreateAcceleratorTableA fails.
void FailNextAcceleratorTable();
}  // namespace fake_window
