/*
 * Keeps menus and accelerator tables as in-memory resources behind handles and answers the menu,
 * accelerator and key-name calls from them. Menu and table reads go through Live, which turns a
 * dead handle or one of the wrong kind into null, and each function then returns its own failure
 * value. Menu calls that address one entry go on through Item, by position or by command
 * identifier. Key names come from constant tables, searched from virtual key to scan code and from
 * scan code to name. One flag, shared by the whole process, makes the next table creation fail.
 */
#include "platform/fake_menu.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/fake_resource.h"

namespace {

bool fail_next_table = false;

// The order of the tests matters: the handle is looked up as live before its kind is read, so a
// released handle is not dereferenced.
FakeResource* Live(FakeResource* handle, bool menu) {
  return handle != nullptr && fake_window::IsLiveResource(handle) && handle->menu == menu ? handle : nullptr;
}

// By identifier, only this menu's own entries are searched, not its submenus; entries that open a
// submenu are skipped and the first match wins. The result points into the item vector, so it must
// not be kept across an append, which may move the items.
FakeMenuItem* Item(HMENU menu, UINT item, bool by_position) {
  FakeResource* m = Live(menu, true);
  if (m == nullptr) return nullptr;
  if (by_position) return item < m->items.size() ? &m->items[item] : nullptr;
  for (FakeMenuItem& i : m->items)
    if (i.submenu == nullptr && i.id == item) return &i;
  return nullptr;
}

// One row of the key-name table: a virtual key, its scan code, its name.
struct KeyName {
  UINT vk;
  UINT scan;
  const char* name;
};

// Scan codes of the usual PC keyboard; letters and digits are filled in by
// KeyScan below.
constexpr KeyName kKeys[] = {
    {VK_SHIFT, 0x2A, "Shift"}, {VK_CONTROL, 0x1D, "Ctrl"}, {VK_MENU, 0x38, "Alt"},
    {VK_F1 + 0, 0x3B, "F1"},   {VK_F1 + 1, 0x3C, "F2"},    {VK_F1 + 2, 0x3D, "F3"},
    {VK_F1 + 3, 0x3E, "F4"},   {VK_F1 + 4, 0x3F, "F5"},    {VK_F1 + 5, 0x40, "F6"},
    {VK_F1 + 6, 0x41, "F7"},   {VK_F1 + 7, 0x42, "F8"},    {VK_F1 + 8, 0x43, "F9"},
    {VK_F1 + 9, 0x44, "F10"},  {VK_F1 + 10, 0x57, "F11"},  {VK_F1 + 11, 0x58, "F12"},
};
// The index is the scan code minus 0x10, and the NULs hold places for scan codes that are not
// letters. A is at index 14, giving 0x1E, and Z at 28, giving 0x2C. Removing a NUL would shift
// every later letter.
constexpr char kLetterRows[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
constexpr UINT kFirstLetterScan = 0x10;
// Ordered as on the keyboard, so "1" has scan code 2 and "0", at index 9, has 0x0B.
constexpr char kDigits[] = "1234567890";
constexpr UINT kFirstDigitScan = 0x02;

}  // namespace

// ---------------------------------------------------------------- accelerators

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  // Tested before the arguments, so a call with bad arguments also uses up the ordered failure.
  if (fail_next_table) {
    fail_next_table = false;
    return nullptr;
  }
  if (entries == nullptr || count < 1) return nullptr;
  FakeResource* table = fake_window::detail::NewResource(false);
  // The entries are copied, so the caller may free its array afterwards.
  table->entries.assign(entries, entries + count);
  return table;
}

BOOL DestroyAcceleratorTable(HACCEL table) { return fake_window::detail::ReleaseResource(table, false); }

int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count) {
  FakeResource* t = Live(table, false);
  if (t == nullptr) return 0;
  const int size = static_cast<int>(t->entries.size());
  // A null destination asks for the size, whatever the count; a caller can allocate from that and
  // call again.
  if (entries == nullptr) return size;
  // A negative count is raised to 0 and copies nothing; a count above the table's size copies just
  // the entries there are.
  const int copied = std::min(size, std::max(count, 0));
  std::copy_n(t->entries.begin(), copied, entries);
  return copied;
}

namespace fake_window {
void FailNextAcceleratorTable() { fail_next_table = true; }
}  // namespace fake_window

// ---------------------------------------------------------------- key names

UINT MapVirtualKeyA(UINT code, UINT map_type) {
  // Only map type 0, virtual key to scan code, is supported; 0 also means that the key is unknown.
  if (map_type != 0) return 0;
  for (const KeyName& k : kKeys)
    if (k.vk == code) return k.scan;
  // The limit leaves out the string's own terminator, and the NUL test below keeps code 0 from
  // matching a gap. Letters match in upper case only.
  for (UINT i = 0; i < sizeof kLetterRows - 1; ++i)
    if (kLetterRows[i] != '\0' && static_cast<UINT>(kLetterRows[i]) == code) return kFirstLetterScan + i;
  for (UINT i = 0; i < sizeof kDigits - 1; ++i)
    if (static_cast<UINT>(kDigits[i]) == code) return kFirstDigitScan + i;
  return 0;
}

int GetKeyNameTextA(LONG key_data, char* buffer, int size) {
  if (buffer == nullptr || size < 1) return 0;
  buffer[0] = '\0';
  // Bits 16 to 24 hold the scan code with the extended-key flag on top. 0x001E0000 gives 0x1E, the
  // letter A; with the flag set it would be 0x11E, which no table has, so the name stays empty.
  const UINT scan = (static_cast<std::uint32_t>(key_data) >> 16) & 0x1FF;
  std::string name;
  for (const KeyName& k : kKeys)
    if (k.scan == scan) name = k.name;
  if (scan >= kFirstLetterScan && scan - kFirstLetterScan < sizeof kLetterRows - 1 &&
      kLetterRows[scan - kFirstLetterScan] != '\0')
    name = std::string(1, kLetterRows[scan - kFirstLetterScan]);
  if (scan >= kFirstDigitScan && scan - kFirstDigitScan < sizeof kDigits - 1)
    name = std::string(1, kDigits[scan - kFirstDigitScan]);
  // One byte is reserved for the terminator, so a longer name is cut: "Shift" in a buffer of 4
  // becomes "Shi" and 3 is returned.
  const std::size_t length = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, name.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

// ---------------------------------------------------------------- menus

HMENU CreateMenu() { return fake_window::detail::NewResource(true); }
HMENU CreatePopupMenu() { return fake_window::detail::NewResource(true); }
BOOL IsMenu(HMENU menu) { return Live(menu, true) != nullptr; }

namespace {
// Splits the flags into type and state, and reads the two overloaded arguments by them: the
// identifier is a submenu handle with MF_POPUP, and the text is an opaque value for an owner-drawn
// item, stored without being read. A separator's text is ignored. Fields that do not apply, such
// as the text of a separator, keep their old content.
void SetFromFlags(FakeMenuItem& item, UINT flags, std::uintptr_t id, const char* text) {
  item.type = flags & (MF_OWNERDRAW | MF_SEPARATOR);
  item.state = flags & (MF_GRAYED | MF_CHECKED | MF_HILITE);
  if ((flags & MF_POPUP) != 0) {
    item.submenu = reinterpret_cast<HMENU>(id);
    // The same value GetMenuItemID returns for an entry without a command.
    item.id = 0xFFFFFFFFu;
  } else {
    item.submenu = nullptr;
    item.id = static_cast<UINT>(id);
  }
  if ((flags & MF_OWNERDRAW) != 0) {
    item.data = reinterpret_cast<std::uintptr_t>(text);
  } else if ((flags & MF_SEPARATOR) == 0) {
    item.text = text != nullptr ? text : "";
  }
}
}  // namespace

BOOL AppendMenuA(HMENU menu, UINT flags, std::uintptr_t id, const char* text) {
  FakeResource* m = Live(menu, true);
  if (m == nullptr) return FALSE;
  FakeMenuItem item;
  SetFromFlags(item, flags, id, text);
  m->items.push_back(item);
  return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, std::uintptr_t id, const char* text) {
  FakeMenuItem* item = Item(menu, position, (flags & MF_BYPOSITION) != 0);
  if (item == nullptr) return FALSE;
  // SetFromFlags writes the text of plain items only, so the old string would otherwise survive a
  // change to a separator or an owner-drawn item. The check mark bitmaps are kept.
  item->text.clear();
  SetFromFlags(*item, flags, id, text);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  FakeResource* m = Live(menu, true);
  // An empty menu gives 0, so -1 is reserved for an invalid handle.
  return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  FakeMenuItem* item = position >= 0 ? Item(menu, static_cast<UINT>(position), true) : nullptr;
  // An entry that opens a submenu and a missing position give the same answer.
  return item != nullptr && item->submenu == nullptr ? item->id : 0xFFFFFFFFu;
}

HMENU GetSubMenu(HMENU menu, int position) {
  FakeMenuItem* item = position >= 0 ? Item(menu, static_cast<UINT>(position), true) : nullptr;
  // Null covers both a missing position and an entry that is a plain command.
  return item != nullptr ? item->submenu : nullptr;
}

int GetMenuStringA(HMENU menu, UINT position, char* buffer, int size, UINT flags) {
  FakeMenuItem* item = Item(menu, position, (flags & MF_BYPOSITION) != 0);
  if (item == nullptr) return 0;
  // Without a buffer the full length is returned, not counting the terminator, and the size is
  // ignored.
  if (buffer == nullptr) return static_cast<int>(item->text.size());
  if (size < 1) return 0;
  const std::size_t length = std::min(item->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, item->text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

// Asks for the length first, then fetches into a buffer one longer: "Open" needs 5 bytes and
// copies 4, and the resize drops the terminator. A missing item gives length 0, so the text is set
// to empty and 0 returned.
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  const int length = GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetMenuStringA(m_hMenu, item, buffer.data(), length + 1, flags);
  buffer.resize(static_cast<std::size_t>(copied));
  text = CString(std::move(buffer));
  return copied;
}

UINT GetMenuState(HMENU menu, UINT position, UINT flags) {
  FakeMenuItem* item = Item(menu, position, (flags & MF_BYPOSITION) != 0);
  if (item == nullptr) return 0xFFFFFFFFu;
  // State and type bits are merged into one value, so callers must test single bits rather than
  // compare the whole.
  return item->state | item->type | (item->submenu != nullptr ? UINT{MF_POPUP} : 0u);
}

BOOL GetMenuItemInfoA(HMENU menu, UINT position, BOOL by_position, MENUITEMINFO* info) {
  FakeMenuItem* item = Item(menu, position, by_position != FALSE);
  if (item == nullptr || info == nullptr) return FALSE;
  // Only the fields named in the mask are written; the others keep what the caller put there.
  if ((info->fMask & MIIM_STATE) != 0) info->fState = item->state;
  if ((info->fMask & MIIM_ID) != 0) info->wID = item->id;
  if ((info->fMask & MIIM_SUBMENU) != 0) info->hSubMenu = item->submenu;
  if ((info->fMask & MIIM_DATA) != 0) info->dwItemData = item->data;
  if ((info->fMask & MIIM_CHECKMARKS) != 0) {
    info->hbmpChecked = item->checked;
    info->hbmpUnchecked = item->unchecked;
  }
  if ((info->fMask & MIIM_TYPE) != 0) {
    info->fType = item->type;
    // On entry cch is the buffer size with terminator, on return the length without it, so a
    // caller that asks for the length must add one before fetching. Testing for 0 here also keeps
    // the subtraction below from wrapping around.
    if (info->dwTypeData == nullptr || info->cch == 0) {
      info->cch = static_cast<UINT>(item->text.size());
    } else {
      const std::size_t length = std::min<std::size_t>(item->text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, item->text.data(), length);
      info->dwTypeData[length] = '\0';
      info->cch = static_cast<UINT>(length);
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT position, BOOL by_position, const MENUITEMINFO* info) {
  FakeMenuItem* item = Item(menu, position, by_position != FALSE);
  if (item == nullptr || info == nullptr) return FALSE;
  // Fields outside the mask stay as they are, so a caller can change the state, say, without
  // supplying the text again.
  if ((info->fMask & MIIM_STATE) != 0) item->state = info->fState;
  if ((info->fMask & MIIM_ID) != 0) item->id = info->wID;
  if ((info->fMask & MIIM_SUBMENU) != 0) item->submenu = info->hSubMenu;
  if ((info->fMask & MIIM_DATA) != 0) item->data = info->dwItemData;
  if ((info->fMask & MIIM_CHECKMARKS) != 0) {
    item->checked = info->hbmpChecked;
    item->unchecked = info->hbmpUnchecked;
  }
  if ((info->fMask & MIIM_TYPE) != 0) {
    item->type = info->fType;
    // An owner-drawn item keeps no string: its data stands for it.
    if ((info->fType & (MFT_OWNERDRAW | MFT_SEPARATOR)) == 0)
      item->text = info->dwTypeData != nullptr ? info->dwTypeData : "";
    else
      item->text.clear();
  }
  return TRUE;
}

// The unchecked bitmap comes before the checked one, and both are replaced together; whether the
// item is checked does not change.
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  FakeMenuItem* item = Item(menu, position, (flags & MF_BYPOSITION) != 0);
  if (item == nullptr) return FALSE;
  item->unchecked = unchecked;
  item->checked = checked;
  return TRUE;
}
