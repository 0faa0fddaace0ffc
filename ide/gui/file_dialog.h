// An Explorer-style file dialog for multiple selection, with the operations
// its notification handlers use while it is open: read the names typed or
// chosen, show, hide or rename OK and Cancel, select every file of the
// folder, move the focus and end the dialog.
#pragma once

#include "platform/fake_controls.h"

class GwFileDialogHelper : public CFileDialog {
 public:
  static constexpr unsigned kBufferSize = 4096;

  GwFileDialogHelper(bool open, const char* default_extension, const char* initial_name, unsigned flags,
                     const char* filter, CWnd* parent = nullptr);
  ~GwFileDialogHelper() override = default;

  void ShowOkButton(BOOL show, const char* text);
  void ShowCancelButton(BOOL show, const char* text);
  // The names in the file-name field: 0 when it is empty, one when it holds
  // no quotes, else one per pair of double quotes.
  int GetSelectionCount();
  // The index-th quoted name, or the whole text for index 0 when it holds no
  // quote; empty when there is no such name.
  void GetSelectedName(int index, CString& name);
  HWND GetFileListCtrl() const;
  void SelectAllFiles();
  void FocusFileNameEdit();
  void EndDialog(int result);
  // FALSE for a path that cannot be examined, a folder or a volume label.
  static BOOL IsPlainFile(const char* path);

  // The largest buffer asked for (1 MiB characters); a selection text that
  // does not fit reads as empty, never as a cut name.
  static constexpr int kMaxSelection = 1 << 20;

 private:
  HWND Frame() const { return GetParent(m_hWnd); }
  void FetchSelection();
  void ShowButton(int id, BOOL show, const char* text);

  BOOL selection_read_ = FALSE;
  CString selection_;
  char file_names_[kBufferSize] = {};
};
