/*
 * Checks the manager that puts toolbar images beside menu commands. LoadToolbar collects images by
 * command, and Install ties the manager to a frame, whose menu messages then reach it. Opening a
 * menu makes its items owner-drawn, each pointing to a record with its text and image, and closing
 * turns them back into strings. The tests send those messages by hand or call the handlers
 * directly. PlanMenuItem is checked on its own, as a function from an item's state to colours,
 * rectangles and button style.
 */
#include "ide/gui/bmp_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using fake_window::ToolbarResource;

class GuiBmpMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each entry gives the id, the image width and height, and the commands in button order. A
    // command of 0 takes no image: 11 comes third here but gets image 1.
    fake_window::AddToolbarResource({100, 16, 15, {10, 0, 11, 12}});
    fake_window::AddToolbarResource({200, 16, 15, {20, 11, 21}});
    fake_window::AddToolbarResource({300, 24, 24, {30}});
    fake_window::AddToolbarResource({400, 16, 15, {40, 40, 41}});
    ToolbarResource no_toolbar{500, 16, 15, {50}};
    no_toolbar.has_toolbar = false;
    fake_window::AddToolbarResource(no_toolbar);
  }
  // Toolbar resources and system colours are shared by all tests, so changes must not reach the
  // next one.
  void TearDown() override {
    fake_window::ClearToolbarResources();
    fake_window::ResetSysColors();
  }

  static std::string Text(HMENU menu, UINT position) {
    CString text;
    CMenu(menu).GetMenuString(position, text, MF_BYPOSITION);
    return text.str();
  }
  static UINT Type(HMENU menu, UINT position) {
    MENUITEMINFO info;
    info.fMask = MIIM_TYPE;
    GetMenuItemInfoA(menu, position, TRUE, &info);
    return info.fType;
  }
  static std::uintptr_t Data(HMENU menu, UINT position) {
    MENUITEMINFO info;
    info.fMask = MIIM_DATA;
    GetMenuItemInfoA(menu, position, TRUE, &info);
    return info.dwItemData;
  }
  // The high word of lParam tells whether the popup is the window's system menu, so 1 << 16 sets
  // that flag with position 0 in the low word.
  void Popup(HMENU menu, bool system = false) {
    SendWindowMessage(frame.GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), system ? 1 << 16 : 0);
  }
  // One such message ends the whole menu session, so all menus opened before it are converted back
  // together.
  void Close() { SendWindowMessage(frame.GetSafeHwnd(), WM_MENUSELECT, 0xFFFF, 0); }

  CFrameWnd frame;
  // Declared after the frame, the manager is destroyed first, while the frame it was installed on
  // still exists.
  GwBmpMenuMgr manager;
};

TEST_F(GuiBmpMenu, ToolbarsGiveEveryButtonItsOwnImage) {
  // Taken before any load, so the later comparison shows that the bitmaps used while loading are
  // released.
  const int bitmaps = fake_window::LiveBitmapCount();
  EXPECT_TRUE(manager.LoadToolbar(100));
  EXPECT_TRUE(manager.LoadToolbar(200));
  EXPECT_EQ(manager.BitmapSize().cx, 16);
  EXPECT_EQ(manager.ButtonSize().cy, 19);
  struct Case {
    UINT command;
    int image;
  };
  // Toolbar 200 repeats command 11, which keeps image 1 from toolbar 100. The repeated button
  // still uses up image 4, so 21 gets 5. Command 99 is on no toolbar and gives -1.
  const Case images[] = {{10, 0}, {11, 1}, {12, 2}, {20, 3}, {21, 5}, {99, -1}};
  for (const Case& c : images) EXPECT_EQ(manager.ImageOf(c.command), c.image) << c.command;
  EXPECT_EQ(manager.Images().GetImageCount(), 6);

  EXPECT_FALSE(manager.LoadToolbar(300));  // another button size: refused, no images
  EXPECT_FALSE(manager.LoadToolbar(500));  // no toolbar resource
  EXPECT_FALSE(manager.LoadToolbar(999));  // nothing at all
  // A refused toolbar must leave images, commands and the id list untouched.
  EXPECT_EQ(manager.Images().GetImageCount(), 6);
  EXPECT_EQ(manager.ImageOf(30), -1);
  EXPECT_EQ(manager.ToolbarIds(), (std::vector<UINT>{100, 200}));

  EXPECT_TRUE(manager.LoadToolbar(400));  // 40 twice: 41 keeps its own image
  EXPECT_EQ(manager.ImageOf(40), 6);
  EXPECT_EQ(manager.ImageOf(41), 8);
  EXPECT_EQ(fake_window::LiveBitmapCount(), bitmaps);

  manager.Install(&frame);
  // A change of system colours must keep the number of images and their indices, because commands
  // refer to images by index.
  SendWindowMessage(frame.GetSafeHwnd(), WM_SYSCOLORCHANGE);
  EXPECT_EQ(manager.Images().GetImageCount(), 9);
  EXPECT_EQ(manager.ImageOf(41), 8);

  GwBmpMenuMgr other;
  const UINT ids[] = {100, 999, 200};
  // One bad id makes the result false but does not stop the loop: 200 comes after 999 and is still
  // loaded.
  EXPECT_FALSE(other.LoadToolbars(ids, 3));
  EXPECT_EQ(other.ToolbarIds(), (std::vector<UINT>{100, 200}));
  const UINT good[] = {100, 200};
  GwBmpMenuMgr third;
  EXPECT_TRUE(third.LoadToolbars(good, 2));
}

TEST_F(GuiBmpMenu, DropDownsAreOwnerDrawnWhileOpenAndStringsAfter) {
  manager.LoadToolbar(100);
  manager.Install(&frame);
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 10, "&Open\tCtrl+O");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, 13, "&Save");
  AppendMenuA(file, MF_OWNERDRAW, 14, reinterpret_cast<const char*>(0x1234));  // someone else's
  AppendMenuA(file, MF_POPUP, reinterpret_cast<std::uintptr_t>(recent), "&Recent");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, 11, "&Copy");
  const std::string long_text = "&Long " + std::string(300, 'x');  // past any fixed buffer
  AppendMenuA(edit, MF_STRING, 15, long_text.c_str());

  // Two menus are open at the same time, as with a submenu, so the manager has to keep track of
  // both.
  Popup(file);
  Popup(edit);
  EXPECT_EQ(manager.ConvertedMenuCount(), 2u);
  EXPECT_NE(Type(file, 0) & MFT_OWNERDRAW, 0u);
  EXPECT_EQ(Text(file, 0), "");  // the record holds the text now
  auto* open = reinterpret_cast<GwBmpMenuMgr::ItemRecord*>(Data(file, 0));
  // The menu item holds the record's address. Records for 13, 11 and 15 were added after this one,
  // so adding records must not move those already there.
  EXPECT_EQ(open, &manager.GetItemRecord(10));
  EXPECT_EQ(open->text, "&Open\tCtrl+O");
  EXPECT_EQ(open->image, 0);
  // Command 13 is on no loaded toolbar: it is converted too, but without an image.
  EXPECT_EQ(manager.GetItemRecord(13).image, -1);
  EXPECT_NE(Type(file, 1) & MFT_OWNERDRAW, 0u);
  // The item that was owner-drawn beforehand keeps its own data, since that value is not a record
  // of the manager.
  EXPECT_EQ(Data(file, 3), 0x1234u);
  EXPECT_EQ(Text(file, 4), "&Recent");

  Close();
  EXPECT_EQ(manager.ConvertedMenuCount(), 0u);
  for (HMENU menu : {file, edit})
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
      // Position 3 was owner-drawn before the menu opened and has to stay so.
      if (menu == file && position == 3) continue;
      EXPECT_EQ(Type(menu, static_cast<UINT>(position)) & MFT_OWNERDRAW, 0u) << position;
      // The data must go back to 0, or a closed menu would still point into the manager's records.
      EXPECT_EQ(Data(menu, static_cast<UINT>(position)), 0u) << position;
    }
  EXPECT_EQ(Text(file, 0), "&Open\tCtrl+O");
  EXPECT_EQ(Text(file, 2), "&Save");
  EXPECT_EQ(Text(edit, 0), "&Copy");
  EXPECT_EQ(Text(edit, 1), long_text);
  EXPECT_NE(Type(file, 1) & MFT_SEPARATOR, 0u);

  // With buttons switched off, opening a menu leaves its items as plain strings.
  manager.show_buttons = FALSE;
  Popup(file);
  EXPECT_EQ(Type(file, 0) & MFT_OWNERDRAW, 0u);
  DestroyMenu(file);
  DestroyMenu(edit);
}

TEST_F(GuiBmpMenu, SystemMenuCommandsStayStrings) {
  manager.Install(&frame);
  HMENU system = CreatePopupMenu();
  // Commands from 0xF000 up belong to Windows in a system menu, so this item stays a string, while
  // 50 is converted as usual.
  AppendMenuA(system, MF_STRING, 0xF060, "&Close\tAlt+F4");
  AppendMenuA(system, MF_STRING, 50, "&Custom");
  Popup(system, true);
  EXPECT_EQ(Type(system, 0) & MFT_OWNERDRAW, 0u);
  EXPECT_EQ(Text(system, 0), "&Close\tAlt+F4");
  EXPECT_NE(Type(system, 1) & MFT_OWNERDRAW, 0u);
  Close();
  DestroyMenu(system);
}

TEST_F(GuiBmpMenu, AcceleratorsAreIndexedByCommand) {
  const ACCEL entries[] = {{FVIRTKEY, 'A', 5}, {FVIRTKEY, 'B', 6}, {FVIRTKEY, 'C', 5}, {FVIRTKEY, 'D', 5}};
  HACCEL table = CreateAcceleratorTableA(entries, 4);
  frame.m_hAccelTable = table;
  manager.Install(&frame);
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 5, "&Five");
  Popup(menu);
  std::vector<WORD> distances;
  for (const ACCEL& a : manager.AcceleratorIndex()) distances.push_back(a.cmd);
  // In the index, cmd no longer holds the command but the distance back to the previous entry with
  // the same command, and 0 ends the chain. For command 5 the walk starts at LastAccelerator, 3,
  // goes back 1 to entry 2, then 2 to entry 0.
  EXPECT_EQ(distances, (std::vector<WORD>{0, 0, 2, 1}));
  EXPECT_EQ(manager.LastAccelerator(5), 3);
  EXPECT_EQ(manager.LastAccelerator(6), 1);
  EXPECT_EQ(manager.GetItemRecord(5).text, "&Five");  // no key text added
  // With the automatic update off, opening a menu must not rebuild the index, even though the
  // frame has lost its table. The old answer, 3, remains.
  manager.automatic_accelerators = FALSE;
  frame.m_hAccelTable = nullptr;
  Popup(menu);
  EXPECT_EQ(manager.LastAccelerator(5), 3);
  Close();
  DestroyMenu(menu);
  DestroyAcceleratorTable(table);
}

TEST_F(GuiBmpMenu, MnemonicsSelectTheNextOrExecuteTheOnlyMatch) {
  struct Case {
    char typed;
    int highlighted;
    std::vector<const char*> texts;
    LRESULT answer;
  };
  // A WM_MENUCHAR answer carries the item's position in the low word and the action in the high
  // word. The shift binds tighter than the bitwise or, so no brackets are needed.
  auto select = [](int p) { return static_cast<LRESULT>(p | MNC_SELECT << 16); };
  auto execute = [](int p) { return static_cast<LRESULT>(p | MNC_EXECUTE << 16); };
  // With several matches the search starts after the highlighted item and wraps: from item 1, 'O'
  // goes back to 0, and case does not matter. A single match is executed at once, and no match
  // gives 0. In the last case the second & comes after the tab, and the item still counts as one
  // match.
  const Case cases[] = {
      {'o', 0, {"&Open", "&Options", "E&xit"}, select(1)},
      {'O', 1, {"&Open", "&Options", "E&xit"}, select(0)},
      {'o', -1, {"&Open", "&Options", "E&xit"}, select(0)},
      {'x', -1, {"&Open", "&Options", "E&xit"}, execute(2)},
      {'q', -1, {"&Open"}, 0},
      {'p', -1, {"O&pen\tCtrl+&P"}, execute(0)},
  };
  manager.Install(&frame);
  for (const Case& c : cases) {
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < c.texts.size(); ++i) AppendMenuA(menu, MF_STRING, 100 + i, c.texts[i]);
    // Once the items are owner-drawn, Windows has no strings to search for mnemonics and asks
    // through WM_MENUCHAR.
    Popup(menu);
    if (c.highlighted >= 0) {
      MENUITEMINFO state;
      state.fMask = MIIM_STATE;
      state.fState = MFS_HILITE;
      SetMenuItemInfoA(menu, static_cast<UINT>(c.highlighted), TRUE, &state);
    }
    // The cast to unsigned char keeps a character above 127 from being sign-extended into the high
    // word of wParam.
    const LRESULT answer = SendWindowMessage(frame.GetSafeHwnd(), WM_MENUCHAR, static_cast<unsigned char>(c.typed),
                                             reinterpret_cast<LPARAM>(menu));
    EXPECT_EQ(answer, c.answer) << c.typed << " " << c.highlighted;
    Close();
    DestroyMenu(menu);
  }
}

TEST_F(GuiBmpMenu, MeasuredSizes) {
  manager.LoadToolbar(100);  // buttons 20 by 19
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 10, "&Open\tCtrl+O");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_OWNERDRAW, 14, reinterpret_cast<const char*>(0x1234));
  // The manager is not installed on the frame here, so its handlers are called directly in the
  // order Windows would use: open, measure, draw.
  manager.OnInitMenuPopup(CMenu(menu), 0, FALSE);
  MEASUREITEMSTRUCT measure;
  measure.CtlType = ODT_MENU;
  measure.itemData = Data(menu, 0);
  ASSERT_TRUE(manager.OnMeasureItem(&measure));
  EXPECT_EQ(measure.itemHeight, 19u);                      // the menu bar's height beats the text's 13
  // The 11 characters are Open, the tab and Ctrl+O, at 6 each. With the other terms the width is
  // 66 + 33 = 99.
  EXPECT_EQ(measure.itemWidth, 11u * 6 + 4 + 1 + 40 + 1 - 13);  // the prefix takes no room
  measure.itemData = Data(menu, 1);
  ASSERT_TRUE(manager.OnMeasureItem(&measure));
  EXPECT_EQ(measure.itemHeight, 9u);
  EXPECT_EQ(measure.itemWidth, 0u);
  measure.itemData = Data(menu, 2);
  // False means the item is not the manager's, judged by its data, so its owner can still measure
  // it. Drawing below follows the same rule.
  EXPECT_FALSE(manager.OnMeasureItem(&measure));

  CDC dc;
  DRAWITEMSTRUCT draw;
  draw.CtlType = ODT_MENU;
  draw.hDC = &dc;
  draw.hwndItem = menu;
  draw.itemID = 10;
  draw.rcItem = RECT{0, 0, 120, 19};
  draw.itemData = Data(menu, 0);
  EXPECT_TRUE(manager.OnDrawItem(&draw));
  EXPECT_FALSE(dc.Calls().empty());
  draw.itemData = 0x1234;
  EXPECT_FALSE(manager.OnDrawItem(&draw));
  DestroyMenu(menu);
}

// No window or manager is needed, because the plan depends on the item's state and the system
// colours alone.
TEST(GuiBmpMenuPlan, ColoursButtonsAndTextOfAnItem) {
  MenuItemState base;
  base.item = RECT{0, 0, 100, 20};
  base.button = SIZE{20, 20};
  base.bitmap = SIZE{16, 16};
  base.text = "&Open\tCtrl+O";

  MenuItemPlan plain = PlanMenuItem(base);
  EXPECT_EQ(plain.text_colour, COLOR_MENUTEXT);
  EXPECT_FALSE(plain.fill_background);
  EXPECT_FALSE(plain.highlight_pass);
  EXPECT_EQ(plain.button, MenuItemPlan::Button::None);
  EXPECT_EQ(plain.left_text, "&Open");
  EXPECT_EQ(plain.right_text, "Ctrl+O");
  EXPECT_TRUE(plain.draw_right);
  // The text starts 3 past the 20-wide button and ends 20 before the right edge: 100 - 20 = 80.
  EXPECT_EQ(plain.text_rect.left, 23);
  EXPECT_EQ(plain.text_rect.right, 80);

  MenuItemState selected = base;
  selected.state = ODS_SELECTED;
  selected.image = 3;
  MenuItemPlan s = PlanMenuItem(selected);
  EXPECT_EQ(s.text_colour, COLOR_HIGHLIGHTTEXT);
  EXPECT_TRUE(s.fill_background);
  EXPECT_EQ(s.background_colour, COLOR_HIGHLIGHT);
  EXPECT_EQ(s.background.left, 21);  // right of the button
  EXPECT_EQ(s.button, MenuItemPlan::Button::Image);
  EXPECT_EQ(s.button_fill, COLOR_MENU);
  EXPECT_EQ(s.button_edge, BDR_RAISEDINNER);
  // The image is centred in its button: (20 - 16) / 2 = 2.
  EXPECT_EQ(s.image_at.x, 2);

  MenuItemState checked = base;
  checked.state = ODS_CHECKED;
  checked.image = 3;
  MenuItemPlan c = PlanMenuItem(checked);
  // A checked item with an image shows the check through a lighter fill and a sunken edge; without
  // an image, as in the next case, it gets a check mark.
  EXPECT_EQ(c.button_fill, COLOR_3DLIGHT);
  EXPECT_EQ(c.button_edge, BDR_SUNKENOUTER);

  MenuItemState check_mark = base;
  check_mark.state = ODS_CHECKED | ODS_SELECTED;
  MenuItemPlan m = PlanMenuItem(check_mark);
  EXPECT_EQ(m.button, MenuItemPlan::Button::CheckMark);
  EXPECT_EQ(m.background.left, 21);
  EXPECT_EQ(m.text_rect.left, 23);  // aligned with the items that have images

  MenuItemState disabled = base;
  disabled.state = ODS_GRAYED;
  disabled.image = 1;
  MenuItemPlan d = PlanMenuItem(disabled);
  EXPECT_EQ(d.text_colour, COLOR_GRAYTEXT);
  // Disabled text is drawn twice, first in a highlight colour, which gives it an embossed look.
  EXPECT_TRUE(d.highlight_pass);
  EXPECT_EQ(d.button, MenuItemPlan::Button::EmbossedImage);
  disabled.use_draw_state = true;
  EXPECT_EQ(PlanMenuItem(disabled).button, MenuItemPlan::Button::DisabledStateImage);

  disabled.state = ODS_GRAYED | ODS_SELECTED;
  EXPECT_FALSE(PlanMenuItem(disabled).highlight_pass);
  fake_window::SetSysColor(COLOR_GRAYTEXT, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_TRUE(PlanMenuItem(disabled).highlight_pass);  // grey on the highlight would not show
  // This test has no fixture whose TearDown would restore the colours, so it does so itself.
  fake_window::ResetSysColors();

  MenuItemState leading_tab = base;
  leading_tab.text = "\tCtrl+O";
  // With the tab in front, the left text is empty and the right part is not drawn.
  EXPECT_FALSE(PlanMenuItem(leading_tab).draw_right);
  // ODA_SELECT without ODS_SELECTED means the item has just lost the selection, so the old
  // highlight must be painted over in the menu colour.
  leading_tab.action = ODA_SELECT;
  MenuItemPlan unselected = PlanMenuItem(leading_tab);
  EXPECT_TRUE(unselected.fill_background);
  EXPECT_EQ(unselected.background_colour, COLOR_MENU);

  MenuItemState separator = base;
  separator.separator = true;
  // The line lies halfway down the item: 20 / 2 = 10.
  EXPECT_EQ(PlanMenuItem(separator).separator_edge.top, 10);
}

}  // namespace
