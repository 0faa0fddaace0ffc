#include "ide/gui/file_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file_status.h"

namespace {
constexpr int kFirstSize = 260;
constexpr int kFileListId = 1121;
constexpr int kFileNameId = 1152;
constexpr std::uint8_t kVolumeLabel = 0x08;
}  // namespace

GwFileDialogHelper::GwFileDialogHelper(bool open, const char* default_extension, const char* initial_name,
                                       unsigned flags, const char* filter, CWnd* parent)
    : CFileDialog(open, default_extension, initial_name, flags, filter, parent) {
  // The dialog shows the initial name from the buffer it is given.
  if (initial_name != nullptr) std::strncpy(file_names_, initial_name, kBufferSize - 1);
  m_ofn.lpstrFile = file_names_;
  m_ofn.nMaxFile = kBufferSize;
}

void GwFileDialogHelper::ShowButton(int id, BOOL show, const char* text) {
  if (!show) SendWindowMessage(Frame(), CDM_HIDECONTROL, static_cast<WPARAM>(id));
  if (text != nullptr) SendWindowMessage(Frame(), CDM_SETCONTROLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
}

void GwFileDialogHelper::ShowOkButton(BOOL show, const char* text) { ShowButton(IDOK, show, text); }
void GwFileDialogHelper::ShowCancelButton(BOOL show, const char* text) { ShowButton(IDCANCEL, show, text); }

void GwFileDialogHelper::FetchSelection() {
  selection_read_ = TRUE;
  // The dialog answers the size the text needs; the buffer doubles until
  // the text fits.
  int size = kFirstSize;
  std::string buffer;
  LRESULT answer = 0;
  for (;;) {
    if (size >= kMaxSelection) {
      selection_.Empty();
      return;
    }
    size = std::min(size * 2, kMaxSelection);
    buffer.assign(static_cast<std::size_t>(size) + 1, '\0');
    answer = SendWindowMessage(Frame(), CDM_GETSPEC, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer.data()));
    if (answer <= 0 || answer < size) break;
  }
  if (answer < 0) {
    selection_.Empty();
    return;
  }
  buffer.resize(std::strlen(buffer.c_str()));
  selection_ = CString(std::move(buffer));
}

int GwFileDialogHelper::GetSelectionCount() {
  FetchSelection();
  if (selection_.IsEmpty()) return 0;
  int quotes = 0;
  for (char c : selection_.str()) quotes += c == '"';
  return quotes == 0 ? 1 : quotes / 2;
}

void GwFileDialogHelper::GetSelectedName(int index, CString& name) {
  if (!selection_read_) FetchSelection();
  name.Empty();
  const std::string& text = selection_.str();
  if (text.find('"') == std::string::npos) {
    if (index == 0) name = selection_;
    return;
  }
  std::size_t at = 0;
  for (int pair = 0;; ++pair) {
    const std::size_t open = text.find('"', at);
    if (open == std::string::npos) return;
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos) return;
    if (pair == index) {
      name = CString(text.substr(open + 1, close - open - 1));
      return;
    }
    at = close + 1;
  }
}

HWND GwFileDialogHelper::GetFileListCtrl() const { return GetWindow(GetDlgItem(Frame(), kFileListId), GW_CHILD); }

void GwFileDialogHelper::SelectAllFiles() {
  HWND list = GetFileListCtrl();
  if (list == nullptr) return;
  LVITEM item;
  item.state = LVIS_SELECTED;
  item.stateMask = LVIS_SELECTED;
  SendWindowMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  SetFocus(list);
}

void GwFileDialogHelper::FocusFileNameEdit() {
  if (HWND edit = GetDlgItem(Frame(), kFileNameId)) SetFocus(edit);
}

void GwFileDialogHelper::EndDialog(int result) {
  if (HWND frame = Frame()) ::EndDialog(frame, result);
}

BOOL GwFileDialogHelper::IsPlainFile(const char* path) {
  CFileStatus status;
  if (path == nullptr || !GetFileStatus(path, status)) return FALSE;
  return (status.m_attribute & (CFileStatus::directory | kVolumeLabel)) == 0;
}
