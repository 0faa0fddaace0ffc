/*
 * Checks keyboard accelerators from three sides: the texts shown for keys, the key list that is
 * searched, copied, archived and matched against an accelerator table or a menu, and the edit
 * control that captures a combination from key messages. The fixture hands messages straight to
 * the edit control, so no message loop runs. Only the capture test needs that control; the others
 * build their own lists, tables and menus.
 */
#include "ide/gui/accel_edit.h"
#include "ide/gui/accel_keys.h"

#include <string>

#include <gtest/gtest.h>

#include "ide/gui/memory_stream.h"

namespace {

ACCEL Accel(BYTE flags, WORD key, WORD command) { return ACCEL{flags, key, command}; }

std::string Name(UINT vk) {
  CString name;
  GetKeyDisplayName(vk, name);
  return name.str();
}

class GuiAccel : public ::testing::Test {
 protected:
  // Key-up messages must be consumed as well as key-down ones, so each call expects true.
  void Key(UINT message, UINT vk) {
    MSG m;
    m.hwnd = edit.GetSafeHwnd();
    m.message = message;
    m.wParam = vk;
    EXPECT_TRUE(edit.PreTranslateMessage(&m));
  }
  std::string Text() {
    CString t;
    edit.GetWindowText(t);
    return t.str();
  }
  GwAcceleratorEdit edit;
};

TEST_F(GuiAccel, KeyNamesAndDisplayTexts) {
  struct Case {
    UINT vk;
    const char* name;
  };
  // The extra bit above the low word in 0x10000 | 'Q' does not change the name, and VK_HOME gives
  // an empty text.
  const Case names[] = {{VK_DECIMAL, "Num ."}, {VK_CLEAR, "Clear"}, {VK_CANCEL, "Break"}, {'A', "A"},
                        {'7', "7"},            {VK_F1 + 11, "F12"}, {VK_CONTROL, "Ctrl"}, {0x10000 | 'Q', "Q"},
                        {VK_HOME, ""}};
  for (const Case& c : names) EXPECT_EQ(Name(c.vk), c.name) << c.vk;

  struct Text {
    BYTE flags;
    WORD key;
    const char* text;
  };
  // The modifiers come out in the fixed order Ctrl, Shift, Alt, whatever the order of the flags
  // here.
  const Text texts[] = {{FVIRTKEY | FSHIFT | FCONTROL, 'A', "Ctrl+Shift+A"},
                        {FVIRTKEY | FALT | FSHIFT | FCONTROL, VK_F1 + 3, "Ctrl+Shift+Alt+F4"},
                        {FVIRTKEY | FCONTROL, VK_DECIMAL, "Ctrl+Num ."},
                        {FVIRTKEY, VK_CLEAR, "Clear"}};
  for (const Text& t : texts) EXPECT_EQ(CGiAccelKey(Accel(t.flags, t.key, 1), 0).GetDisplayText(), t.text);
}

TEST_F(GuiAccel, FindIgnoresNoInvertOnly) {
  CGiAccelKeyList list;
  list.AddKey(Accel(FVIRTKEY | FCONTROL, 'S', 100), 7);
  list.AddKey(Accel(FVIRTKEY | FCONTROL | FNOINVERT, 'S', 101), 8);
  // The search asks for FNOINVERT, yet it must stop at the first entry, which was added without
  // it.
  const CGiAccelKey* found = list.FindKey('S', FVIRTKEY | FCONTROL | FNOINVERT);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetAccel().cmd, 100);  // the first of the two
  EXPECT_EQ(list.FindKey('S', FVIRTKEY | FSHIFT), nullptr);
  // FindAccel compares the command too: 101 passes over the first entry and reaches the second,
  // and 102 matches neither.
  const CGiAccelKey* accel = list.FindAccel(Accel(FVIRTKEY | FCONTROL, 'S', 101));
  ASSERT_NE(accel, nullptr);
  EXPECT_EQ(accel->UserValue(), 8u);
  EXPECT_EQ(list.FindAccel(Accel(FVIRTKEY | FCONTROL, 'S', 102)), nullptr);

  CGiAccelKey* first = const_cast<CGiAccelKey*>(found);
  // RemoveKey returns the pointer it took out, and null for a key that is not in the list.
  EXPECT_EQ(list.RemoveKey(first), first);
  EXPECT_EQ(list.GetCount(), 1);
  CGiAccelKey stranger;
  EXPECT_EQ(list.RemoveKey(&stranger), nullptr);
}

TEST_F(GuiAccel, CopiesOwnTheirKeysAndRoundTripThroughAnArchive) {
  CGiAccelKeyList list;
  list.AddKey(Accel(FVIRTKEY | FALT, 'X', 0xE141), 0xDEADBEEF);
  list.AddKey(Accel(FVIRTKEY, VK_F1, 57), 2);
  CGiAccelKeyList copy(list);
  // The copy already holds two keys, so the assignment must replace them; appending would give a
  // count of 4.
  copy = list;
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_NE(*copy.begin(), *list.begin());

  CGuMemoryStream stream;
  {
    // The inner scope ends the storing archive before its bytes are read back.
    CObjectArchive store(stream, true);
    store.WriteObject(&copy);
  }
  CGuMemoryStream back(stream.Bytes());
  CObjectArchive load(back, false);
  // The caller owns the object that ReadObject returns, so a unique_ptr takes it.
  std::unique_ptr<CObject> loaded(load.ReadObject(&CGiAccelKeyList::kClass));
  EXPECT_TRUE(back.AtEnd());
  auto* keys = static_cast<CGiAccelKeyList*>(loaded.get());
  ASSERT_EQ(keys->GetCount(), 2);
  auto* k = static_cast<CGiAccelKey*>(*keys->begin());
  EXPECT_EQ(k->GetAccel().fVirt, FVIRTKEY | FALT);
  EXPECT_EQ(k->GetAccel().key, 'X');
  EXPECT_EQ(k->GetAccel().cmd, 0xE141);
  EXPECT_EQ(k->UserValue(), 0xDEADBEEFu);
  EXPECT_EQ(static_cast<CGiAccelKey*>(*std::next(keys->begin()))->GetAccel().cmd, 57);

  // A stored key list whose element is another key list is refused, not
  // taken for a key.
  const std::string name = "CGiAccelKeyList";
  CGuMemoryStream forged;
  {
    CObjectArchive store(forged, true);
    CGiAccelKeyList inner;
    // The class header is written by hand in the layout MFC uses for a class new to the archive:
    // tag, schema, name length (15) and letters. A count of 1 follows, then a list where the key
    // should be.
    store << std::uint16_t{0xFFFF} << std::uint16_t{1} << static_cast<std::uint16_t>(name.size());
    for (char c : name) store << static_cast<std::uint8_t>(c);
    store.WriteCount(1);
    store.WriteObject(&inner);
  }
  CGuMemoryStream in(forged.Bytes());
  CObjectArchive bad(in, false);
  try {
    // No expected class is passed, so the refusal must come from loading the list's element, not
    // from a check on the outer object.
    delete bad.ReadObject(nullptr);
    ADD_FAILURE() << "a list inside the key list was loaded";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badClass);
  }
}

TEST_F(GuiAccel, SyncFillsFromTheTableOrReplacesIt) {
  const ACCEL entries[] = {Accel(FVIRTKEY | FCONTROL, 'O', 1), Accel(FVIRTKEY, VK_F1, 2)};
  HACCEL table = CreateAcceleratorTableA(entries, 2);
  HACCEL original = table;
  CGiAccelKeyList list;
  // An empty list takes its keys from the table and leaves the handle as it was; their user values
  // start at 0.
  list.SyncAccelTable(table);
  EXPECT_EQ(table, original);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(static_cast<CGiAccelKey*>(*list.begin())->UserValue(), 0u);

  list.AddKey(Accel(FVIRTKEY, 'Z', 3), 0);
  // When the new table cannot be created, the caller must keep the old handle. The next call
  // succeeds, replaces the handle through the reference and destroys the old table.
  fake_window::FailNextAcceleratorTable();
  list.SyncAccelTable(table);
  EXPECT_EQ(table, original);
  list.SyncAccelTable(table);
  EXPECT_NE(table, original);
  EXPECT_FALSE(fake_window::IsLiveResource(original));
  // There is room for four entries, so one too many would show in the count.
  ACCEL back[4];
  ASSERT_EQ(CopyAcceleratorTableA(table, back, 4), 3);
  EXPECT_EQ(back[2].key, 'Z');
  DestroyAcceleratorTable(table);
}

TEST_F(GuiAccel, MenuTextsShowTheFirstKeyAndLoseStaleOnes) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU nested = CreatePopupMenu();
  // The list has no key for command 11 and another key for command 10, so both texts after the tab
  // are stale.
  AppendMenuA(file, MF_STRING, 10, "&Open\tCtrl+Q");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, 11, "&Close\tAlt+F4");
  AppendMenuA(file, MF_POPUP, reinterpret_cast<std::uintptr_t>(nested), "&Recent\tstays");
  const std::string long_text(300, 'x');
  AppendMenuA(file, MF_STRING, 12, long_text.c_str());
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");

  CGiAccelKeyList list;
  // Two keys lead to command 10; the menu must show Ctrl+O, which was added first.
  list.AddKey(Accel(FVIRTKEY | FCONTROL, 'O', 10), 0);
  list.AddKey(Accel(FVIRTKEY | FSHIFT, 'O', 10), 0);
  list.AddKey(Accel(FVIRTKEY, VK_F1 + 1, 12), 0);
  CMenu menu(bar);
  list.UpdateMenuTexts(menu);

  // Items are read by position because the separator and the submenu have no command of their own
  // to ask for.
  auto text = [&](UINT position) {
    CString t;
    CMenu(file).GetMenuString(position, t, MF_BYPOSITION);
    return t.str();
  };
  EXPECT_EQ(text(0), "&Open\tCtrl+O");
  EXPECT_EQ(text(2), "&Close");
  EXPECT_EQ(text(3), "&Recent\tstays");
  EXPECT_EQ(text(4), long_text + "\tF2");
  // Destroying a menu also destroys its submenus, so file goes with bar.
  DestroyMenu(bar);
  EXPECT_FALSE(IsMenu(file));
}


TEST_F(GuiAccel, CapturesCombinationAndIgnoresAutoRepeat) {
  // GetAccel sets the flags and the key but must leave the command, 77, as the caller set it.
  ACCEL accel{0, 0, 77};
  EXPECT_FALSE(edit.GetAccel(accel));
  Key(WM_KEYDOWN, VK_CONTROL);
  EXPECT_EQ(Text(), "Ctrl + ");
  Key(WM_KEYDOWN, VK_SHIFT);
  Key(WM_KEYDOWN, 'A');
  EXPECT_EQ(Text(), "Ctrl + Shift + A");
  // The marker shows whether a repeated key-down rewrites the text.
  edit.SetWindowText("marker");
  Key(WM_KEYDOWN, 'A');  // auto-repeat
  EXPECT_EQ(Text(), "marker");
  Key(WM_KEYUP, 'A');
  Key(WM_KEYUP, VK_SHIFT);
  Key(WM_KEYUP, VK_CONTROL);
  EXPECT_EQ(Text(), "Ctrl + Shift + A");  // the capture stays after release
  ASSERT_TRUE(edit.GetAccel(accel));
  EXPECT_EQ(accel.fVirt, FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT);
  EXPECT_EQ(accel.key, 'A');
  EXPECT_EQ(accel.cmd, 77);

  // With Alt held, Windows sends WM_SYSKEYDOWN in place of WM_KEYDOWN. Until a key other than a
  // modifier arrives, GetAccel has nothing to give.
  Key(WM_SYSKEYDOWN, VK_MENU);  // a new capture
  EXPECT_EQ(Text(), "Alt + ");
  EXPECT_FALSE(edit.GetAccel(accel));
  Key(WM_SYSKEYDOWN, VK_F1 + 3);
  EXPECT_EQ(Text(), "Alt + F4");

  MSG other;
  other.message = WM_CHAR;
  EXPECT_FALSE(edit.PreTranslateMessage(&other));
}

}  // namespace
