#include "platform/fake_controls.h"

#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

struct ControlsLayer {
  std::set<std::string> templates;
  std::deque<fake_window::ModalAnswer> answers;
  bool fail_frame = false;
  bool fail_view = false;
};

ControlsLayer& controls() {
  static ControlsLayer layer;
  return layer;
}

bool Consume(bool& flag) {
  bool was = flag;
  flag = false;
  return was;
}

std::string Text(LPARAM lparam) { return lparam != 0 ? reinterpret_cast<const char*>(lparam) : ""; }

}  // namespace

// ---------------------------------------------------------------- list control

namespace {
int new_count_per_page = 10;
}  // namespace

void CListCtrl::SetNewCountPerPage(int count) { new_count_per_page = count; }
int CListCtrl::NewCountPerPage() { return new_count_per_page; }

int CListCtrl::GetStringWidth(const char* text) const {
  return static_cast<int>(std::strlen(text != nullptr ? text : "")) * kFakeCharWidth;
}

int CListCtrl::InsertColumn(int column, const char* heading, int, int, int) {
  const int at = std::clamp(column, 0, GetColumnCount());
  columns_.insert(columns_.begin() + at, heading != nullptr ? heading : "");
  for (Row& row : rows_)
    if (row.texts.size() > static_cast<std::size_t>(at)) row.texts.insert(row.texts.begin() + at, "");
  return at;
}

int CListCtrl::InsertItem(int index, const char* text) {
  const int at = std::clamp(index, 0, GetItemCount());
  Row row;
  row.texts.assign(std::max<std::size_t>(columns_.size(), 1), "");
  row.texts[0] = text != nullptr ? text : "";
  rows_.insert(rows_.begin() + at, row);
  return at;
}

BOOL CListCtrl::DeleteItem(int index) {
  if (!ValidRow(index)) return FALSE;
  rows_.erase(rows_.begin() + index);
  return TRUE;
}

BOOL CListCtrl::SetItemText(int index, int sub_item, const char* text) {
  // Sub-item 0 exists even before a column does, as the item's own text.
  const int columns = std::max(GetColumnCount(), 1);
  if (!ValidRow(index) || sub_item < 0 || sub_item >= columns) return FALSE;
  rows_[static_cast<std::size_t>(index)].texts.resize(static_cast<std::size_t>(columns));
  rows_[static_cast<std::size_t>(index)].texts[static_cast<std::size_t>(sub_item)] = text != nullptr ? text : "";
  return TRUE;
}

CString CListCtrl::GetItemText(int index, int sub_item) const {
  if (!ValidRow(index) || sub_item < 0) return CString();
  const auto& texts = rows_[static_cast<std::size_t>(index)].texts;
  return static_cast<std::size_t>(sub_item) < texts.size() ? CString(texts[static_cast<std::size_t>(sub_item)])
                                                           : CString();
}

BOOL CListCtrl::SetItemData(int index, std::uintptr_t data) {
  if (!ValidRow(index)) return FALSE;
  rows_[static_cast<std::size_t>(index)].data = data;
  return TRUE;
}

std::uintptr_t CListCtrl::GetItemData(int index) const {
  return ValidRow(index) ? rows_[static_cast<std::size_t>(index)].data : 0;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  if (index != -1 && !ValidRow(index)) return FALSE;
  for (int i = 0; i < GetItemCount(); ++i)
    if (index == -1 || i == index) {
      UINT& s = rows_[static_cast<std::size_t>(i)].state;
      s = (s & ~mask) | (state & mask);
    }
  return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
  return ValidRow(index) ? rows_[static_cast<std::size_t>(index)].state & mask : 0;
}

void CListCtrl::SetScrollRange(int, int minimum, int maximum, BOOL) {
  scroll_min_ = minimum;
  scroll_max_ = maximum;
}

void CListCtrl::SetScrollPos(int, int position, BOOL) { scroll_pos_ = position; }

void CListCtrl::GetScrollRange(int, int* minimum, int* maximum) const {
  *minimum = scroll_min_;
  *maximum = scroll_max_;
}

LRESULT CListCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == LVM_GETITEMCOUNT) return GetItemCount();
  if (message == LVM_SETITEMSTATE && lparam != 0) {
    const auto* item = reinterpret_cast<const LVITEM*>(lparam);
    return SetItemState(static_cast<int>(static_cast<std::intptr_t>(wparam)), item->state, item->stateMask);
  }
  return CHandleWnd::WindowProc(message, wparam, lparam);
}

// ---------------------------------------------------------------- views and frames

BOOL CListView::Create(CWnd* frame, UINT id) {
  CREATESTRUCT create;
  create.style = WS_CHILD;
  auto* parent = dynamic_cast<CHandleWnd*>(frame);
  create.hwndParent = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  if (!PreCreateWindow(create)) return FALSE;
  style_ = create.style;
  SetParent(m_hWnd, create.hwndParent);
  SetWindowLongA(m_hWnd, GWL_ID, static_cast<std::intptr_t>(id));
  return TRUE;
}

bool CMDIChildWnd::ConsumeViewFailure() { return Consume(controls().fail_view); }

BOOL CMDIChildWnd::Create(const char*, const char* title, DWORD, const RECT& rect, CWnd*) {
  if (Consume(controls().fail_frame)) return FALSE;
  title_ = title != nullptr ? title : "";
  MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
  ShowWindow(m_hWnd, SW_HIDE);
  return TRUE;
}

void CMDIChildWnd::InitialUpdateFrame(CDocument*, BOOL visible) {
  if (view_ != nullptr) view_->OnInitialUpdate();
  if (visible) ShowWindow(m_hWnd, SW_SHOW);
}

void CMDIChildWnd::DestroyWindow() {
  if (view_ != nullptr) {
    SendWindowMessage(view_->GetSafeHwnd(), WM_DESTROY);
    view_.reset();
  }
  CHandleWnd::DestroyWindow();
  delete this;
}

CMDIChildWnd::~CMDIChildWnd() = default;

// ---------------------------------------------------------------- list box

int CListBox::GetCount() const { return static_cast<int>(m_hWnd->entries.size()); }

int CListBox::GetText(int index, CString& text) const {
  if (index < 0 || index >= GetCount()) return LB_ERR;
  text = CString(m_hWnd->entries[static_cast<std::size_t>(index)].text);
  return text.GetLength();
}

namespace {

// The names LB_DIR adds for the pattern, in the order glob gives them.
std::vector<std::string> DirectoryNames(UINT attributes, const std::string& pattern) {
  std::vector<std::string> names;
  glob_t found{};
  if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
    for (std::size_t i = 0; i < found.gl_pathc; ++i) {
      const std::string path = found.gl_pathv[i];
      const std::string name = path.substr(path.find_last_of('/') + 1);
      struct stat status {};
      if (::stat(path.c_str(), &status) != 0) continue;
      if (S_ISDIR(status.st_mode)) {
        if ((attributes & DDL_DIRECTORY) != 0) names.push_back("[" + name + "]");
      } else {
        names.push_back(name);
      }
    }
  }
  globfree(&found);
  return names;
}

}  // namespace

LRESULT CListBox::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  auto& entries = m_hWnd->entries;
  const bool in_range = wparam < entries.size();
  switch (message) {
    case LB_ADDSTRING:
      entries.push_back({Text(lparam), 0});
      return static_cast<LRESULT>(entries.size() - 1);
    case LB_INSERTSTRING: {
      const auto index = static_cast<std::intptr_t>(wparam);
      if (index < -1 || index > static_cast<std::intptr_t>(entries.size())) return LB_ERR;
      const std::size_t at = index == -1 ? entries.size() : static_cast<std::size_t>(index);
      entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), {Text(lparam), 0});
      return static_cast<LRESULT>(at);
    }
    case LB_DELETESTRING:
      if (!in_range) return LB_ERR;
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(wparam));
      if (m_hWnd->selection >= static_cast<int>(entries.size())) m_hWnd->selection = LB_ERR;
      return static_cast<LRESULT>(entries.size());
    case LB_RESETCONTENT:
      entries.clear();
      m_hWnd->selection = LB_ERR;
      return 0;
    case LB_DIR: {
      const std::vector<std::string> names = DirectoryNames(static_cast<UINT>(wparam), Text(lparam));
      for (const std::string& name : names) entries.push_back({name, 0});
      return names.empty() ? LB_ERR : static_cast<LRESULT>(entries.size() - 1);
    }
    case LB_SETCURSEL:
      m_hWnd->selection = in_range ? static_cast<int>(wparam) : LB_ERR;
      return in_range ? m_hWnd->selection : LB_ERR;
    case LB_GETCURSEL:
      return m_hWnd->selection;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(entries.size());
    case LB_GETTEXTLEN:
      return in_range ? static_cast<LRESULT>(entries[wparam].text.size()) : LB_ERR;
    case LB_GETHORIZONTALEXTENT:
      return extent_;
    case LB_SETHORIZONTALEXTENT:
      extent_ = static_cast<int>(wparam);
      return 0;
    case LB_GETITEMDATA:
      return in_range ? entries[wparam].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!in_range) return LB_ERR;
      entries[wparam].data = lparam;
      return 0;
    default:
      return CHandleWnd::WindowProc(message, wparam, lparam);
  }
}

// ---------------------------------------------------------------- dialogs

std::intptr_t CDialog::DoModal() {
  if (controls().templates.count(template_) == 0) return -1;
  ended_ = false;
  result_ = IDCANCEL;
  OnInitDialog();
  auto& answers = controls().answers;
  while (!ended_) {
    if (answers.empty()) {
      OnCancel();
      break;
    }
    const fake_window::ModalAnswer answer = answers.front();
    answers.pop_front();
    switch (answer.kind) {
      case fake_window::ModalAnswer::Ok: OnOK(); break;
      case fake_window::ModalAnswer::Cancel: OnCancel(); break;
      case fake_window::ModalAnswer::DoubleClick: {
        HWND list = ::GetDlgItem(m_hWnd, answer.control);
        SendWindowMessage(list, LB_SETCURSEL, static_cast<WPARAM>(answer.index));
        const WPARAM command = static_cast<WPARAM>(answer.control) | static_cast<WPARAM>(LBN_DBLCLK) << 16;
        SendWindowMessage(m_hWnd, WM_COMMAND, command, reinterpret_cast<LPARAM>(list));
        break;
      }
    }
  }
  return result_;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange exchange{save, this};
  DoDataExchange(&exchange);
  return TRUE;
}

void CDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && OnCommand(static_cast<UINT>(wparam >> 16 & 0xFFFF), static_cast<UINT>(wparam & 0xFFFF)))
    return 0;
  return CHandleWnd::WindowProc(message, wparam, lparam);
}

void DDX_Control(CDataExchange* exchange, int id, CHandleWnd& control) {
  HWND dialog = exchange->m_pDlgWnd->GetSafeHwnd();
  if (GetParent(control.GetSafeHwnd()) == dialog) return;
  SetParent(control.GetSafeHwnd(), dialog);
  SetWindowLongA(control.GetSafeHwnd(), GWL_ID, id);
}

void DDX_LBIndex(CDataExchange* exchange, int id, int& index) {
  HWND list = ::GetDlgItem(exchange->m_pDlgWnd->GetSafeHwnd(), id);
  if (exchange->m_bSaveAndValidate)
    index = static_cast<int>(SendWindowMessage(list, LB_GETCURSEL));
  else
    SendWindowMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index));
}

// ---------------------------------------------------------------- test driver

namespace fake_window {

void AddDialogTemplate(const std::string& name) { controls().templates.insert(name); }
void QueueModalAnswer(const ModalAnswer& answer) { controls().answers.push_back(answer); }
void FailNextFrame() { controls().fail_frame = true; }
void FailNextView() { controls().fail_view = true; }

FileDialogFrame::FileDialogFrame() {
  struct Child {
    CHandleWnd* window;
    int id;
  };
  const Child children[] = {{&dialog_, 0}, {&ok_, 1}, {&cancel_, 2}, {&folder_, 1121}, {&name_, 1152}};
  for (const Child& c : children) {
    SetParent(c.window->GetSafeHwnd(), m_hWnd);
    SetWindowLongA(c.window->GetSafeHwnd(), GWL_ID, c.id);
  }
  SetParent(files_.GetSafeHwnd(), folder_.GetSafeHwnd());
  ok_.SetWindowText("&Open");
  cancel_.SetWindowText("Cancel");
}

void FileDialogFrame::Open(CFileDialog& dialog) { dialog.m_hWnd = dialog_.GetSafeHwnd(); }

CHandleWnd& FileDialogFrame::Control(int id) {
  switch (id) {
    case 1: return ok_;
    case 2: return cancel_;
    case 1121: return folder_;
    default: return name_;
  }
}

LRESULT FileDialogFrame::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case CDM_GETSPEC: {
      requests_.push_back(wparam);
      if (wparam > 0 && lparam != 0) {
        const std::size_t copied = std::min<std::size_t>(selection_.size(), wparam - 1);
        char* buffer = reinterpret_cast<char*>(lparam);
        std::memcpy(buffer, selection_.data(), copied);
        buffer[copied] = '\0';
      }
      return static_cast<LRESULT>(selection_.size() + 1);
    }
    case CDM_HIDECONTROL:
      return ShowWindow(::GetDlgItem(m_hWnd, static_cast<int>(wparam)), SW_HIDE), 0;
    case CDM_SETCONTROLTEXT:
      SendWindowMessage(::GetDlgItem(m_hWnd, static_cast<int>(wparam)), WM_SETTEXT, 0, lparam);
      return 0;
    default:
      return CHandleWnd::WindowProc(message, wparam, lparam);
  }
}

}  // namespace fake_window
