#include "ide/gui/list_select.h"

#include <algorithm>

int CListBoxEx::EntryWidth(const char* text) const {
  CClientDC dc(const_cast<CListBoxEx*>(this));
  CFont* font = GetFont();
  CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
  TEXTMETRIC metrics;
  dc.GetTextMetrics(&metrics);
  const int width = dc.GetTextExtent(CString(text)).cx + metrics.tmAveCharWidth;
  if (font != nullptr) dc.SelectObject(old);
  return width;
}

int CListBoxEx::WidestEntry() const {
  int widest = 0;
  CString text;
  for (int i = 0; i < GetCount(); ++i) {
    GetText(i, text);
    if (!text.IsEmpty()) widest = std::max(widest, EntryWidth(text));
  }
  return widest;
}

int CListBoxEx::AddString(const char* text) {
  const int width = EntryWidth(text);
  if (GetHorizontalExtent() < width) SetHorizontalExtent(width);
  return CListBox::AddString(text);
}

int CListBoxEx::DeleteString(int index) {
  const int left = CListBox::DeleteString(index);
  if (left == LB_ERR) return -1;
  SetHorizontalExtent(WidestEntry());
  return left;
}

int CListBoxEx::InsertString(int index, const char* text) {
  const int at = CListBox::InsertString(index, text);
  if (at == LB_ERR) return -1;
  const int width = EntryWidth(text);
  if (GetHorizontalExtent() < width) SetHorizontalExtent(width);
  return at;
}

void CListBoxEx::ResetContent() {
  SetHorizontalExtent(0);
  CListBox::ResetContent();
}

int CListBoxEx::Dir(UINT attributes, const char* pattern) {
  const int result = CListBox::Dir(attributes, pattern);
  if (result == LB_ERR || result == LB_ERRSPACE) return result;
  SetHorizontalExtent(WidestEntry());
  return result;
}

GwListSelDlg::GwListSelDlg(const std::vector<const char*>& entries, const char* title)
    : CDialog("LISTSELECTIONDLG"), entries_(&entries), title_(title) {}

void GwListSelDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kListId, list_);
  DDX_LBIndex(exchange, kListId, selected_);
}

BOOL GwListSelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const char* entry : *entries_) list_.AddString(entry);
  list_.SetCurSel(0);
  SetFocus(list_.GetSafeHwnd());
  SetWindowText(title_);
  return FALSE;  // the focus is set
}

BOOL GwListSelDlg::OnCommand(UINT code, UINT id) {
  if (id != kListId || code != LBN_DBLCLK) return FALSE;
  OnOK();
  return TRUE;
}

int GwListSelDlg::SelectFromList(const std::vector<const char*>& entries, const char* title) {
  GwListSelDlg dialog(entries, title);
  return dialog.DoModal() == IDOK ? dialog.SelectedIndex() : -1;
}
