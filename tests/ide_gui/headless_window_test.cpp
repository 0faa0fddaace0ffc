/*
 * Checks dialogs, controls and message boxes that work without a screen. Controls are found by id
 * and driven with the usual Windows messages, while file dialogs and message boxes are answered by
 * hooks. A hook set on the window comes before the one for the whole process, and without either a
 * file dialog is cancelled and a message box returns IDOK.
 */
#include "platform/mfc_lite.h"

#include <gtest/gtest.h>

namespace {

TEST(GuiHeadlessWindow, MissingControlsAndIdZeroDoNothing) {
  CWnd dialog;
  // Id 0 cannot name a control: adding it has no effect, as the list of ids below shows.
  dialog.AddControl(0, ControlKind::Edit);
  dialog.AddControl(5, ControlKind::Combo);
  EXPECT_EQ(dialog.ControlIds(), std::vector<int>{5});
  EXPECT_EQ(GetDlgItem(&dialog, 0), nullptr);
  EXPECT_EQ(GetDlgItem(&dialog, 6), nullptr);
  EXPECT_EQ(GetDlgItem(nullptr, 5), nullptr);
  // The lookup gives null for an unknown id, and the call must accept that and return false, so
  // callers need not test the handle.
  EXPECT_FALSE(EnableWindow(GetDlgItem(&dialog, 6), false));
  CheckDlgButton(&dialog, 6, BST_CHECKED);
  SetDlgItemText(&dialog, 0, "x");
  EXPECT_EQ(GetDlgItemText(&dialog, 6), "");
  EXPECT_EQ(SendDlgItemMessage(&dialog, 6, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(SendDlgItemMessage(&dialog, 6, CB_GETITEMDATA, 0), CB_ERR);
  EXPECT_EQ(SetFocus(nullptr), nullptr);
  EXPECT_EQ(dialog.FocusId(), 0);
}

TEST(GuiHeadlessWindow, ComboBoxEntriesDataAndSelection) {
  CWnd dialog;
  dialog.AddControl(5, ControlKind::Combo);
  HWND combo = GetDlgItem(&dialog, 5);
  // The result is the index of the new entry. The text travels as a pointer in the last argument.
  EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>("a")), 0);
  EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>("b")), 1);
  SendMessage(combo, CB_SETITEMDATA, 1, 42);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1), 42);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT), 2);
  // Adding entries selects none of them. An index past the end, such as 7 with two entries, gives
  // CB_ERR for selection and data alike.
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1), 1);
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 7), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 7, 1), CB_ERR);
  SendMessage(combo, CB_RESETCONTENT);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT), 0);
  EXPECT_EQ(combo->refills, 1);
}

TEST(GuiHeadlessWindow, DialogsAnswerThroughTheWindowsHookThenTheProcesss) {
  CWnd dialog;
  CFileDialog unanswered(true, "c", "a.c", 0, "", &dialog);
  EXPECT_EQ(unanswered.DoModal(), IDCANCEL);
  // This hook is global, so the previous one is kept and put back after the file dialogs.
  auto old = mfc_lite::SetFileDialogHook([](const mfc_lite::FileDialogRequest&, std::string& path) {
    path = "process.c";
    return true;
  });
  CFileDialog by_process(true, "c", "a.c", 0, "", &dialog);
  EXPECT_EQ(by_process.DoModal(), IDOK);
  EXPECT_EQ(by_process.GetPathName(), "process.c");
  dialog.SetFileDialogHook([](const mfc_lite::FileDialogRequest& request, std::string& path) {
    path = "window-" + request.initial_name;
    return true;
  });
  CFileDialog by_window(false, "c", "a.c", 0, "", &dialog);
  EXPECT_EQ(by_window.DoModal(), IDOK);
  EXPECT_EQ(by_window.GetPathName(), "window-a.c");
  mfc_lite::SetFileDialogHook(std::move(old));

  // The log is shared by the process and must be emptied for the count of two below to hold.
  mfc_lite::ClearMessageBoxLog();
  int answered = 0;
  dialog.SetMessageBoxHook([&](const std::string&, unsigned) { return ++answered, IDCANCEL; });
  EXPECT_EQ(dialog.MessageBox("on the page", nullptr, MB_OKCANCEL), IDCANCEL);
  // This box has no window, so the dialog's hook is not asked and answered stays at 1. It is
  // logged all the same.
  EXPECT_EQ(AfxMessageBox("no hook"), IDOK);
  EXPECT_EQ(answered, 1);
  ASSERT_EQ(mfc_lite::MessageBoxLog().size(), 2u);
  EXPECT_EQ(mfc_lite::MessageBoxLog()[0].text, "on the page");
  EXPECT_EQ(mfc_lite::MessageBoxLog()[0].flags, unsigned{MB_OKCANCEL});
}

}  // namespace
