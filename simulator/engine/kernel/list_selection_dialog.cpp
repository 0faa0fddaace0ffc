/*
 * Offers a list of texts to the host and brings back the line chosen. Create has to succeed before
 * DoModal, because it binds the list wrapper to its control; DoModal then fills the list, hands
 * the host an array of its lines and turns the answer into a selection. The lines and the
 * selection live in the window record behind box_, while the wrapper itself holds just the handle
 * and the scroll extent.
 */
#include "simulator/engine/kernel/list_selection_dialog.h"

#include <algorithm>
#include <vector>

#include "simulator/engine/kernel/list_select.h"

namespace rimz80 {

// ---- the list box ----------------------------------------------------------

int CListBoxEx::LineWidth(const std::string& text) {
  // "abc" is (3 + 1) * 8 = 32 wide.
  return (static_cast<int>(text.size()) + 1) * kAverageCharWidth;
}

void CListBoxEx::WidenTo(const std::string& text) {
  extent_ = std::max(extent_, LineWidth(text));
}

// Measures every line again, since the deleted one may have been the widest; adding a line can
// only widen the extent and needs no such pass.
void CListBoxEx::ExtentToWidest() {
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i) widest = std::max(widest, LineWidth(GetText(i)));
  extent_ = widest;
}

int CListBoxEx::AddString(const char* text) {
  if (box_ == nullptr) return kListBoxError;
  const std::string line = text != nullptr ? text : "";
  WidenTo(line);
  box_->entries.push_back({line, 0});
  return GetCount() - 1;
}

int CListBoxEx::InsertString(int index, const char* text) {
  if (box_ == nullptr || index < -1 || index > GetCount()) return kListBoxError;
  const std::string line = text != nullptr ? text : "";
  const int at = index == -1 ? GetCount() : index;
  box_->entries.insert(box_->entries.begin() + at, {line, 0});
  if (box_->selection >= at) ++box_->selection;
  WidenTo(line);
  return at;
}

int CListBoxEx::DeleteString(int index) {
  if (box_ == nullptr || index < 0 || index >= GetCount()) return kListBoxError;
  box_->entries.erase(box_->entries.begin() + index);
  if (box_->selection == index) {
    box_->selection = kListBoxError;
  } else if (box_->selection > index) {
    --box_->selection;
  }
  ExtentToWidest();
  return GetCount();
}

void CListBoxEx::ResetContent() {
  extent_ = 0;
  if (box_ == nullptr) return;
  box_->entries.clear();
  box_->selection = kListBoxError;
}

int CListBoxEx::GetCount() const {
  return box_ != nullptr ? static_cast<int>(box_->entries.size()) : 0;
}

int CListBoxEx::GetCurSel() const { return box_ != nullptr ? box_->selection : kListBoxError; }

int CListBoxEx::SetCurSel(int index) {
  if (box_ == nullptr) return kListBoxError;
  box_->selection = index >= 0 && index < GetCount() ? index : kListBoxError;
  return box_->selection == index ? index : kListBoxError;
}

std::string CListBoxEx::GetText(int index) const {
  if (box_ == nullptr || index < 0 || index >= GetCount()) return std::string();
  return box_->entries[static_cast<std::size_t>(index)].text;
}

// ---- the dialog ------------------------------------------------------------

GwListSelDlg::GwListSelDlg(const char* const* texts, const char* title)
    : texts_(texts), title_(title != nullptr ? title : "") {}

// The host supplies the template; without it no dialog can be made.
bool GwListSelDlg::Create(const char* template_name) {
  if (!list_select_enabled_T00() || std::string(template_name) != kListSelectionTemplate) {
    return false;
  }
  AddControl(kListSelectionBox, ControlKind::List);
  list_.Attach(GetDlgItem(this, kListSelectionBox));
  return true;
}

int GwListSelDlg::OnInitDialog() {
  // Lines are appended without clearing the box first, so a dialog object is meant for one run.
  for (const char* const* text = texts_; text != nullptr && *text != nullptr; ++text) {
    list_.AddString(*text);
  }
  // On an empty list this leaves no selection.
  list_.SetCurSel(0);
  SetFocusId(kListSelectionBox);
  window_text_ = title_;
  return 0;
}

void GwListSelDlg::DoDataExchange() { selected_ = list_.GetCurSel(); }

// The host's modal loop: it is shown the lines of the list box and the
// title; a line number is the user's choice followed by OK, -1 is Cancel.
int GwListSelDlg::DoModal() {
  OnInitDialog();
  std::vector<std::string> lines;
  for (int i = 0; i < list_.GetCount(); ++i) lines.push_back(list_.GetText(i));
  // The pointers are taken only after lines is complete, because a growing vector may move its
  // strings and leave earlier c_str() results dangling.
  std::vector<const char*> shown;
  for (const std::string& line : lines) shown.push_back(line.c_str());
  shown.push_back(nullptr);
  const int answer = ask_list_select_host_T00(shown.data(), list_.GetCount(), window_text_.c_str());
  if (answer < 0) return IDCANCEL;
  list_.SetCurSel(answer);
  DoDataExchange();
  return IDOK;
}

}  // namespace rimz80
