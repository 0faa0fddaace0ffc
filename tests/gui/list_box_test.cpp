#include "ide/gui/list_select.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/ide_gui/scratch.h"

namespace {

// Entries are 6 pixels a character wide, plus one average character.
constexpr int Width(int characters) { return characters * 6 + 6; }

TEST(GuiListBox, ExtentFollowsTheWidestEntry) {
  CListBoxEx list;
  EXPECT_EQ(list.AddString("abc"), 0);
  EXPECT_EQ(list.AddString("abcdefgh"), 1);
  EXPECT_EQ(list.AddString("abcde"), 2);
  EXPECT_EQ(list.GetHorizontalExtent(), Width(8));
  EXPECT_EQ(list.AddString("a"), 3);  // a shorter entry never shrinks it
  EXPECT_EQ(list.GetHorizontalExtent(), Width(8));

  EXPECT_EQ(list.DeleteString(1), 3);  // the longest goes: the next longest counts
  EXPECT_EQ(list.GetHorizontalExtent(), Width(5));
  EXPECT_EQ(list.DeleteString(9), -1);
  EXPECT_EQ(list.GetHorizontalExtent(), Width(5));

  EXPECT_EQ(list.InsertString(1, "0123456789"), 1);
  EXPECT_EQ(list.GetHorizontalExtent(), Width(10));
  EXPECT_EQ(list.InsertString(7, "x"), -1);
  CString text;
  list.GetText(1, text);
  EXPECT_EQ(text, "0123456789");

  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHorizontalExtent(), 0);
  list.AddString("");
  list.AddString("ab");
  list.DeleteString(1);  // only an empty entry is left
  EXPECT_EQ(list.GetHorizontalExtent(), 0);
}

TEST(GuiListBox, DirectoryListingRecomputesTheExtent) {
  ScratchDirectory scratch;
  std::ofstream(scratch / "b.c") << "";
  std::ofstream(scratch / "a_long_name.c") << "";
  std::filesystem::create_directory(scratch / "sub.c");
  CListBoxEx list;
  list.AddString("a much longer entry than any file");
  list.DeleteString(0);
  list.AddString("zz");
  EXPECT_EQ(list.Dir(DDL_DIRECTORY, (scratch / "*.c").c_str()), 3);
  CString text;
  list.GetText(1, text);
  EXPECT_EQ(text, "a_long_name.c");
  list.GetText(3, text);
  EXPECT_EQ(text, "[sub.c]");
  EXPECT_EQ(list.GetHorizontalExtent(), Width(13));
  const int extent = list.GetHorizontalExtent();
  EXPECT_EQ(list.Dir(0, (scratch / "*.none").c_str()), LB_ERR);
  EXPECT_EQ(list.GetHorizontalExtent(), extent);
}

class GuiListBoxDialog : public ::testing::Test {
 protected:
  void SetUp() override { fake_window::AddDialogTemplate("LISTSELECTIONDLG"); }
  std::vector<const char*> entries{"first", "second", "third"};
};

TEST_F(GuiListBoxDialog, AnswersOfTheUser) {
  using Answer = fake_window::ModalAnswer;
  fake_window::QueueModalAnswer({Answer::Ok});
  EXPECT_EQ(GwListSelDlg::SelectFromList(entries, "Pick"), 0);  // entry 0 is selected at the start
  fake_window::QueueModalAnswer({Answer::DoubleClick, GwListSelDlg::kListId, 2});
  EXPECT_EQ(GwListSelDlg::SelectFromList(entries, "Pick"), 2);
  fake_window::QueueModalAnswer({Answer::Cancel});
  EXPECT_EQ(GwListSelDlg::SelectFromList(entries, "Pick"), -1);
  const std::vector<const char*> none;
  fake_window::QueueModalAnswer({Answer::Ok});
  EXPECT_EQ(GwListSelDlg::SelectFromList(none, "Pick"), -1);
}

TEST_F(GuiListBoxDialog, ShowsTitleEntriesAndFocus) {
  GwListSelDlg dialog(entries, "Choose a target");
  fake_window::QueueModalAnswer({fake_window::ModalAnswer::Ok});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  CString caption;
  dialog.GetWindowText(caption);
  EXPECT_EQ(caption, "Choose a target");
  HWND list = GetDlgItem(dialog.GetSafeHwnd(), GwListSelDlg::kListId);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(SendWindowMessage(list, LB_GETCOUNT), 3);
}

}  // namespace
