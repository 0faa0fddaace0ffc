/*
 * Loading toolbars fills one image list and a map from command to image. When a drop-down opens,
 * Convert makes its items owner-drawn and stores the address of an ItemRecord as their item data;
 * the measure, draw and mnemonic handlers get back from that address to the text, type and image.
 * OnMenuSelect later walks converted_ from the newest menu and restores the strings from the
 * records. Records stay allocated as long as the manager lives, since menus hold their bare
 * addresses.
 */
#include "ide/gui/bmp_menu.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr UINT kFirstSystemCommand = 0xF000;
constexpr UINT kMenuClosed = 0xFFFF;

std::uint16_t Low(std::uintptr_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
std::uint16_t High(std::uintptr_t v) { return static_cast<std::uint16_t>(v >> 16 & 0xFFFF); }

// The item's type, identifier, drop-down, data and state, and its whole
// text however long.
struct MenuItem {
  MENUITEMINFO info;
  std::string text;
};

// The first call has no buffer and yields the text length in cch; the second copies the text and
// needs cch to count the terminator too. "Open" gives 4, so the buffer and cch become 5, and the
// final resize cuts the terminator off again.
bool ReadItem(HMENU menu, UINT position, MenuItem& item) {
  item.info = MENUITEMINFO{};
  item.info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_TYPE | MIIM_STATE;
  if (!GetMenuItemInfoA(menu, position, TRUE, &item.info)) return false;
  item.text.assign(item.info.cch + 1, '\0');
  item.info.dwTypeData = item.text.data();
  item.info.cch += 1;
  if (!GetMenuItemInfoA(menu, position, TRUE, &item.info)) return false;
  item.text.resize(item.info.cch);
  return true;
}

}  // namespace

GwBmpMenuMgr& GwBmpMenuMgr::GetInstance() {
  static GwBmpMenuMgr manager;
  return manager;
}

// Inside a destructor the virtual call reaches this class's own Reset, so an override in a derived
// class does not run here.
GwBmpMenuMgr::~GwBmpMenuMgr() { Reset(); }

void GwBmpMenuMgr::Install(CFrameWnd* frame) {
  // The frame is kept here as well because OnInitMenuPopup asks it for its accelerator table.
  frame_ = frame;
  Attach(frame);
}

// ---------------------------------------------------------------- toolbars

BOOL GwBmpMenuMgr::LoadToolbars(const UINT* ids, int count) {
  BOOL all = TRUE;
  for (int i = 0; i < count; ++i)
    if (!LoadToolbar(ids[i])) all = FALSE;
  return all;
}

BOOL GwBmpMenuMgr::LoadToolbar(UINT id) {
  HINSTANCE module = AfxFindResourceHandle(id, RT_BITMAP);
  HRSRC bitmap_resource = FindResourceA(module, id, RT_BITMAP);
  HBITMAP bitmap = bitmap_resource != nullptr ? AfxLoadSysColorBitmap(module, bitmap_resource, FALSE) : nullptr;
  if (bitmap == nullptr) return FALSE;  // "*** Can't load bitmap for toolbar %d!"
  module = AfxFindResourceHandle(id, RT_TOOLBAR);
  HRSRC toolbar = FindResourceA(module, id, RT_TOOLBAR);
  const auto* words = toolbar != nullptr ? static_cast<const WORD*>(LockResource(LoadResource(module, toolbar))) : nullptr;
  if (words == nullptr) {  // "*** Can't load toolbar %d!"
    DeleteObject(bitmap);
    return FALSE;
  }
  // Words 1 and 2 are the button width and height, word 3 is the number of entries, and the
  // commands start at word 4.
  const SIZE size{words[1], words[2]};
  const WORD count = words[3];
  // The first toolbar to load fixes the image size for later ones, because an image list holds
  // images of a single size. Buttons are 4 larger each way: 16 by 15 images give 20 by 19 buttons.
  if (images_.GetSafeHandle() == nullptr) {
    bitmap_size_ = size;
    button_size_ = SIZE{size.cx + 4, size.cy + 4};
    images_.Create(size.cx, size.cy, ILC_MASK, 0, 10);
  } else if (size.cx != bitmap_size_.cx || size.cy != bitmap_size_.cy) {
    DeleteObject(bitmap);  // "*** Toolbar %d button size differs!"
    return FALSE;
  }
  // The count must be read before Add: it is the index the strip's first image will get. With 10
  // images present, the entries 100, 0, 101 map command 100 to image 10 and command 101 to image
  // 11.
  int next = images_.GetImageCount();
  images_.Add(bitmap, GetSysColor(COLOR_3DFACE));
  DeleteObject(bitmap);
  // Every button takes the next image of the strip, so a command that is on
  // the toolbar twice keeps its first image and the buttons after it keep
  // their own.
  for (WORD i = 0; i < count; ++i) {
    const WORD command = words[4 + i];
    // Zero marks a separator, which has no picture in the strip, so next stays where it is.
    if (command == 0) continue;
    image_by_command_.emplace(command, next);  // a duplicate keeps its first image
    ++next;
  }
  toolbar_ids_.push_back(id);
  return TRUE;
}

int GwBmpMenuMgr::ImageOf(UINT command) const {
  auto found = image_by_command_.find(command);
  return found != image_by_command_.end() ? found->second : -1;
}

// records_ and converted_ are left alone, because a menu may still be owner-drawn and point at a
// record. Clearing accelerator_table_ makes the next drop-down index the frame's table again.
void GwBmpMenuMgr::Reset() {
  images_.DeleteImageList();
  image_by_command_.clear();
  bitmap_size_ = SIZE{};
  button_size_ = SIZE{};
  toolbar_ids_.clear();
  menu_font_.DeleteObject();
  accelerator_by_command_.clear();
  accelerators_.clear();
  accelerator_table_ = nullptr;
}

void GwBmpMenuMgr::ReloadToolbars() {
  // Reset empties toolbar_ids_ and LoadToolbar fills it again, so the loop needs a copy. A toolbar
  // that fails this time drops out of the list.
  const std::vector<UINT> ids = toolbar_ids_;
  Reset();
  for (UINT id : ids) LoadToolbar(id);
}

GwBmpMenuMgr::ItemRecord& GwBmpMenuMgr::GetItemRecord(UINT command) {
  std::unique_ptr<ItemRecord>& record = records_[command];
  if (record == nullptr) record = std::make_unique<ItemRecord>();
  return *record;
}

// Item data is taken for a record only when it is one of ours: foreign
// owner-drawn data may be any number, so it is never read as a record.
GwBmpMenuMgr::ItemRecord* GwBmpMenuMgr::OwnRecord(std::uintptr_t data) const {
  if (data == 0) return nullptr;
  for (const auto& [command, record] : records_)
    if (reinterpret_cast<std::uintptr_t>(record.get()) == data)
      return record->magic == ItemRecord::kMagic ? record.get() : nullptr;
  return nullptr;
}

// ---------------------------------------------------------------- messages

LRESULT GwBmpMenuMgr::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      // The bitmaps were mapped to the system colours when they were loaded and the menu font is
      // cached, so both are dropped here; the font comes back on its next use.
      ReloadToolbars();
      break;
    case WM_DRAWITEM:
      if (OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lparam))) return TRUE;
      break;
    case WM_MEASUREITEM:
      if (OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam))) return TRUE;
      break;
    case WM_INITMENUPOPUP:
      GwMsgHookDecorator::WindowProc(message, wparam, lparam);  // the frame updates the command states first
      OnInitMenuPopup(CMenu(reinterpret_cast<HMENU>(wparam)), Low(static_cast<std::uintptr_t>(lparam)),
                      High(static_cast<std::uintptr_t>(lparam)));
      // The base class has already had this message, so breaking out of the switch would pass it
      // on a second time.
      return 0;
    case WM_MENUSELECT:
      OnMenuSelect(Low(wparam), High(wparam), reinterpret_cast<HMENU>(lparam));
      break;
    case WM_MENUCHAR:
      if (LRESULT answer = OnMenuChar(wparam & 0xFF, High(wparam), CMenu(reinterpret_cast<HMENU>(lparam))))
        return answer;
      break;
    default:
      break;
  }
  return GwMsgHookDecorator::WindowProc(message, wparam, lparam);
}

void GwBmpMenuMgr::OnInitMenuPopup(CMenu menu, UINT, BOOL system_menu) {
  if (automatic_accelerators && frame_ != nullptr && frame_->GetDefaultAccelerator() != accelerator_table_)
    IndexAccelerators(frame_->GetDefaultAccelerator());
  // With show_buttons off this works the other way and restores items that are still owner-drawn.
  Convert(menu.GetSafeHmenu(), system_menu, show_buttons);
}

void GwBmpMenuMgr::OnMenuSelect(UINT item, UINT, HMENU menu) {
  if (item != kMenuClosed || menu != nullptr) return;
  while (!converted_.empty()) {
    HMENU newest = converted_.back();
    // The entry leaves the list before its menu is touched, and a menu destroyed since its
    // conversion is dropped without being read.
    converted_.pop_back();
    if (IsMenu(newest)) Convert(newest, FALSE, FALSE);
  }
}

// ---------------------------------------------------------------- accelerators

void GwBmpMenuMgr::IndexAccelerators(HACCEL table) {
  accelerators_.clear();
  accelerator_by_command_.clear();
  accelerator_table_ = table;
  const int count = CopyAcceleratorTableA(table, nullptr, 0);
  if (count <= 0) return;
  accelerators_.resize(static_cast<std::size_t>(count));
  accelerators_.resize(static_cast<std::size_t>(CopyAcceleratorTableA(table, accelerators_.data(), count)));
  // Each cmd becomes a step back to the previous entry of the same command, with 0 ending the
  // chain. Commands 5, 7, 5 become 0, 0, 2, and the map gives 2 as the last index for command 5;
  // from there a step of 2 leads to entry 0.
  for (std::size_t i = 0; i < accelerators_.size(); ++i) {
    const UINT command = accelerators_[i].cmd;
    auto [latest, first] = accelerator_by_command_.try_emplace(command, static_cast<int>(i));
    accelerators_[i].cmd = first ? 0 : static_cast<WORD>(i - static_cast<std::size_t>(latest->second));
    latest->second = static_cast<int>(i);
  }
}

int GwBmpMenuMgr::LastAccelerator(UINT command) const {
  auto found = accelerator_by_command_.find(command);
  return found != accelerator_by_command_.end() ? found->second : -1;
}

// ---------------------------------------------------------------- converting drop-downs

void GwBmpMenuMgr::Convert(HMENU menu, BOOL system_menu, BOOL owner_drawn) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MenuItem item;
    if (!ReadItem(menu, static_cast<UINT>(position), item)) continue;
    MENUITEMINFO& info = item.info;
    ItemRecord* record = OwnRecord(info.dwItemData);
    if (info.dwItemData != 0 && record == nullptr) continue;  // "ignoring foreign owner-draw item"
    if (system_menu && info.wID >= kFirstSystemCommand) continue;  // "ignoring sys menu item"
    // Items with a drop-down share no command, so one record cannot keep
    // each one's text: they stay strings.
    if (info.hSubMenu != nullptr) continue;
    MENUITEMINFO change{};
    change.fMask = MIIM_TYPE | MIIM_DATA;
    if (owner_drawn) {
      // An item still owner-drawn from an earlier opening keeps its record, whose text must not be
      // overwritten.
      if ((info.fType & MFT_OWNERDRAW) != 0) continue;
      if (record == nullptr) {
        record = &GetItemRecord(info.wID);
        record->type = info.fType | MFT_OWNERDRAW;
        record->image = ImageOf(info.wID);
      }
      // The record has to keep the text, because it is the source for drawing, for mnemonics and
      // for restoring the string.
      record->text = CString(item.text);
      change.fType = info.fType | MFT_OWNERDRAW;
      change.dwItemData = reinterpret_cast<std::uintptr_t>(record);
      if (std::find(converted_.begin(), converted_.end(), menu) == converted_.end()) converted_.push_back(menu);
    } else {
      if ((info.fType & MFT_OWNERDRAW) == 0 || record == nullptr) continue;
      change.fType = info.fType & ~MFT_OWNERDRAW;
      change.dwTypeData = const_cast<char*>(record->text.GetString());
      // With its data cleared the item counts as new at the next opening, so its image is looked
      // up again and follows a toolbar reload.
      change.dwItemData = 0;
    }
    SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &change);  // "Converting '%s' to %s"
  }
}

// ---------------------------------------------------------------- measuring and drawing

CFont& GwBmpMenuMgr::MenuFont() {
  if (!menu_font_.IsCreated()) menu_font_.SetName("menu");  // the system's menu font
  return menu_font_;
}

BOOL GwBmpMenuMgr::OnMeasureItem(MEASUREITEMSTRUCT* measure) {
  if (measure == nullptr || measure->CtlType != ODT_MENU) return FALSE;
  const ItemRecord* record = OwnRecord(measure->itemData);
  if (record == nullptr) return FALSE;
  const int menu_height = GetSystemMetrics(SM_CYMENU);
  if ((record->type & MFT_SEPARATOR) != 0) {
    measure->itemHeight = static_cast<UINT>(menu_height / 2);
    measure->itemWidth = 0;
    return TRUE;
  }
  // A null window gives a screen DC, enough for measuring; the font must be the one OnDrawItem
  // selects, or the width would not fit the drawn text.
  CWindowDC dc(nullptr);
  CFont* old = dc.SelectObject(&MenuFont());
  RECT text{};
  dc.DrawText(record->text, &text, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
  dc.SelectObject(old);
  measure->itemHeight = static_cast<UINT>(std::max<LONG>(text.bottom - text.top, menu_height));
  // Windows adds the check mark width to an owner-drawn menu item, so it is taken off here. Text
  // 60 wide, buttons 20 wide and a check mark of 15 give 60 + 4 + 1 + 40 + 1 - 15 = 91. The clamp
  // to 0 below keeps a negative width from turning into a huge unsigned one.
  const LONG width = text.right - text.left + 4 + 1 + 2 * button_size_.cx + 1 - GetSystemMetrics(SM_CXMENUCHECK);
  measure->itemWidth = static_cast<UINT>(std::max<LONG>(width, 0));  // "OnMeasureItem for '%s':\tw=%d h=%d"
  return TRUE;
}

BOOL GwBmpMenuMgr::OnDrawItem(DRAWITEMSTRUCT* draw) {
  if (draw == nullptr || draw->CtlType != ODT_MENU || draw->hDC == nullptr) return FALSE;
  const ItemRecord* record = OwnRecord(draw->itemData);
  if (record == nullptr) return FALSE;
  MenuItemState state;
  state.item = draw->rcItem;
  state.state = draw->itemState;
  state.action = draw->itemAction;
  state.separator = (record->type & MFT_SEPARATOR) != 0;
  state.image = record->image;
  state.button = button_size_;
  state.bitmap = bitmap_size_;
  state.use_draw_state = use_draw_state;
  state.text = record->text;
  // The item's own check mark bitmaps matter just for a command without a button image. For a
  // menu, hwndItem carries the menu handle.
  if (state.image < 0) {
    MENUITEMINFO marks{};
    marks.fMask = MIIM_CHECKMARKS;
    if (GetMenuItemInfoA(draw->hwndItem, draw->itemID, FALSE, &marks)) state.has_unchecked_bitmap = marks.hbmpUnchecked != nullptr;
  }
  CFont* old = draw->hDC->SelectObject(&MenuFont());
  PaintMenuItem(*draw->hDC, PlanMenuItem(state), images_, state.image);
  draw->hDC->SelectObject(old);
  return TRUE;
}

// ---------------------------------------------------------------- mnemonics

LRESULT GwBmpMenuMgr::OnMenuChar(UINT character, UINT, CMenu menu) {
  const int typed = std::toupper(static_cast<unsigned char>(character));
  std::vector<int> matches;
  int highlighted = -1;
  const int count = GetMenuItemCount(menu.GetSafeHmenu());
  for (int position = 0; position < count; ++position) {
    MENUITEMINFO info{};
    info.fMask = MIIM_TYPE | MIIM_DATA | MIIM_STATE;
    if (!GetMenuItemInfoA(menu.GetSafeHmenu(), static_cast<UINT>(position), TRUE, &info)) continue;
    // The highlight is noted before the record test, so an item that is not ours still counts as
    // the place to search on from.
    if ((info.fState & MFS_HILITE) != 0) highlighted = position;
    const ItemRecord* record = (info.fType & MFT_OWNERDRAW) != 0 ? OwnRecord(info.dwItemData) : nullptr;
    if (record == nullptr) continue;
    const std::string& text = record->text.str();
    for (std::size_t at = text.find('&'); at != std::string::npos && at + 1 < text.size(); at = text.find('&', at + 1))
      if (std::toupper(static_cast<unsigned char>(text[at + 1])) == typed) {
        matches.push_back(position);
        // One hit is enough; a second push would make a single item look like two matches and
        // select it instead of executing it.
        break;
      }
  }
  if (matches.empty()) return 0;
  // Both codes are nonzero, so even a match at position 0 differs from the 0 that means no match.
  // Position 3 with MNC_EXECUTE, which is 2, gives 0x20003.
  auto answer = [](int position, UINT code) { return static_cast<LRESULT>(static_cast<UINT>(position) | code << 16); };
  if (matches.size() == 1) return answer(matches.front(), MNC_EXECUTE);
  // Positions were collected in ascending order, so the first one past the highlight is the next
  // match. Matches 1, 4 and 6 with 4 highlighted give 6; with 6 highlighted the search wraps to 1.
  for (int position : matches)
    if (highlighted >= 0 && position > highlighted) return answer(position, MNC_SELECT);
  return answer(matches.front(), MNC_SELECT);
}
