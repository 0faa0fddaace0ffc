// The list-selection dialog: one list box offering the names that a typed
// name matched, on the headless window stand-in. The debugger host supplies
// the dialog's template ("LISTSELECTIONDLG", the list box as control 1000)
// and runs it modally; here the host's part is the hook it sets, which is
// shown the list and answers with the line the user chose, or cancels.
#pragma once

#include <string>

#include "platform/mfc_lite.h"

namespace rimz80 {

inline constexpr const char* kListSelectionTemplate = "LISTSELECTIONDLG";
inline constexpr int kListSelectionBox = 1000;
inline constexpr int kListBoxError = -1;  // LB_ERR

// A list box that keeps its horizontal scroll range as wide as its widest
// line. The headless stand-in has no fonts: a line is as wide as its
// characters in the average character width, plus one more.
class CListBoxEx {
 public:
  static constexpr int kAverageCharWidth = 8;

  CListBoxEx() = default;
  void Attach(HWND box) { box_ = box; }

  // The index of the new line.
  int AddString(const char* text);
  // LB_ERR for an index past the end (-1 appends).
  int InsertString(int index, const char* text);
  // The number of lines left, or LB_ERR.
  int DeleteString(int index);
  void ResetContent();

  int GetCount() const;
  int GetCurSel() const;
  // LB_ERR when the index names no line (the selection is then cleared).
  int SetCurSel(int index);
  std::string GetText(int index) const;
  int GetHorizontalExtent() const { return extent_; }

 private:
  static int LineWidth(const std::string& text);
  void WidenTo(const std::string& text);
  void ExtentToWidest();

  HWND box_ = nullptr;
  int extent_ = 0;
};

// The dialog: the texts to offer (not owned, ending with a null pointer),
// its title and the index chosen (-1 until a line is chosen with OK).
class GwListSelDlg : public CWnd {
 public:
  GwListSelDlg(const char* const* texts, const char* title);

  // The template's controls; false when the host supplies no template.
  bool Create(const char* template_name);
  // Fills the list, selects the first line, gives it the focus and sets the
  // title; 0, because the focus was set.
  int OnInitDialog();
  // IDOK or IDCANCEL, as the host's modal loop ended.
  int DoModal();

  const std::string& GetWindowText() const { return window_text_; }
  CListBoxEx& ListBox() { return list_; }
  int Selected() const { return selected_; }

 private:
  // Binds the list box's selection to the chosen index (OK only).
  void DoDataExchange();

  const char* const* texts_;
  std::string title_;
  std::string window_text_;
  CListBoxEx list_;
  int selected_ = -1;
};

}  // namespace rimz80
