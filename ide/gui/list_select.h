// A modal dialog that asks the user to pick one entry of a list of texts,
// and the list box it shows them in, which keeps its horizontal scroll
// extent as wide as its widest entry.
#pragma once

#include <vector>

#include "platform/fake_controls.h"

class CListBoxEx : public CListBox {
 public:
  virtual int AddString(const char* text);
  // The remaining count, or -1; the extent shrinks to the widest entry left.
  virtual int DeleteString(int index);
  virtual int InsertString(int index, const char* text);
  virtual void ResetContent();
  // Adds the names of the files matching the pattern (LB_DIR); LB_ERR and
  // LB_ERRSPACE come back unchanged, otherwise the extent is computed anew
  // over every entry.
  virtual int Dir(UINT attributes, const char* pattern);

  // The text's extent in the list box's font plus the average character
  // width.
  int EntryWidth(const char* text) const;

 private:
  int WidestEntry() const;
};

class GwListSelDlg : public CDialog {
 public:
  static constexpr int kListId = 1000;

  // The entries are the caller's and are not copied.
  GwListSelDlg(const std::vector<const char*>& entries, const char* title);

  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT code, UINT id) override;
  int SelectedIndex() const { return selected_; }

  // The index picked, or -1 when the dialog was cancelled or nothing was
  // selected.
  static int SelectFromList(const std::vector<const char*>& entries, const char* title);

 private:
  const std::vector<const char*>* entries_;
  CString title_;
  CListBoxEx list_;
  int selected_ = -1;
};
