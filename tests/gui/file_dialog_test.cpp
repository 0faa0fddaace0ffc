#include "ide/gui/file_dialog.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/ide_gui/scratch.h"

namespace {

class GuiFileDialog : public ::testing::Test {
 protected:
  void SetUp() override { frame.Open(dialog); }
  std::string Name(int index) {
    CString name;
    dialog.GetSelectedName(index, name);
    return name.str();
  }
  fake_window::FileDialogFrame frame;
  GwFileDialogHelper dialog{true, "c", "start.c", 0, "C files|*.c||"};
};

TEST_F(GuiFileDialog, CountsAndNamesOfTheSelection) {
  frame.SetSelection("x.c");
  EXPECT_EQ(dialog.GetSelectionCount(), 1);
  EXPECT_EQ(Name(0), "x.c");
  EXPECT_EQ(Name(1), "");

  frame.SetSelection("\"a.c\" \"b c.c\" \"d.c\"");
  EXPECT_EQ(dialog.GetSelectionCount(), 3);
  EXPECT_EQ(Name(0), "a.c");
  EXPECT_EQ(Name(1), "b c.c");
  EXPECT_EQ(Name(2), "d.c");
  EXPECT_EQ(Name(3), "");

  frame.SetSelection("");
  EXPECT_EQ(dialog.GetSelectionCount(), 0);
  frame.SetSelection("\"open.c");  // one quote: no pair
  EXPECT_EQ(dialog.GetSelectionCount(), 0);
  EXPECT_EQ(Name(0), "");
}

TEST_F(GuiFileDialog, LongSelectionIsReadWholeAfterMoreTries) {
  std::string text;
  for (int i = 0; text.size() < 600; ++i) text += "\"file" + std::to_string(i) + ".c\" ";
  frame.SetSelection(text);
  const int count = dialog.GetSelectionCount();
  EXPECT_EQ(count, static_cast<int>(std::count(text.begin(), text.end(), '"') / 2));
  EXPECT_EQ(Name(count - 1), "file" + std::to_string(count - 1) + ".c");
  EXPECT_EQ(frame.SpecRequests(), (std::vector<WPARAM>{520, 1040}));

  frame.SetSelection(std::string(GwFileDialogHelper::kMaxSelection, 'x'));
  EXPECT_EQ(dialog.GetSelectionCount(), 0);  // never a cut name
  EXPECT_EQ(frame.SpecRequests().back(), static_cast<WPARAM>(GwFileDialogHelper::kMaxSelection));
}

TEST_F(GuiFileDialog, ButtonsFocusAndEnd) {
  EXPECT_STREQ(dialog.m_ofn.lpstrFile, "start.c");
  EXPECT_EQ(dialog.m_ofn.nMaxFile, 4096u);
  dialog.ShowOkButton(TRUE, "&Add");
  dialog.ShowCancelButton(FALSE, nullptr);
  CString text;
  frame.Control(1).GetWindowText(text);
  EXPECT_EQ(text, "&Add");
  EXPECT_TRUE(IsWindowVisible(frame.Control(1).GetSafeHwnd()));
  EXPECT_FALSE(IsWindowVisible(frame.Control(2).GetSafeHwnd()));

  frame.Files().InsertItem(0, "a.c");
  frame.Files().InsertItem(1, "b.c");
  EXPECT_EQ(dialog.GetFileListCtrl(), frame.Files().GetSafeHwnd());
  dialog.SelectAllFiles();
  EXPECT_EQ(frame.Files().GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_EQ(GetFocus(), frame.Files().GetSafeHwnd());
  dialog.FocusFileNameEdit();
  EXPECT_EQ(GetFocus(), frame.Control(1152).GetSafeHwnd());
  dialog.SelectAllFiles();
  frame.RemoveFileNameField();
  dialog.FocusFileNameEdit();  // no field: the focus stays
  EXPECT_EQ(GetFocus(), frame.Files().GetSafeHwnd());

  std::intptr_t result = 0;
  dialog.EndDialog(IDOK);
  EXPECT_TRUE(fake_window::DialogEnded(frame.GetSafeHwnd(), &result));
  EXPECT_EQ(result, IDOK);
}

TEST(GuiFileDialogFiles, PlainFileIsNeitherFolderNorMissing) {
  ScratchDirectory scratch;
  std::ofstream(scratch / "f.c") << "x";
  EXPECT_TRUE(GwFileDialogHelper::IsPlainFile((scratch / "f.c").c_str()));
  EXPECT_FALSE(GwFileDialogHelper::IsPlainFile(scratch.path().c_str()));
  EXPECT_FALSE(GwFileDialogHelper::IsPlainFile((scratch / "missing.c").c_str()));
}

}  // namespace
