/*
 * Shows a long range of lines through a fixed set of list rows that are rewritten instead of
 * scrolled. The controller's Open builds the frame, the view and its columns, then Fill stores the
 * range and has ShowLine fetch each row's text from the controller. Scroll bar, key and wheel
 * input all end in Scroll, which works out a new top line and calls Fill again. The current top
 * line is not stored apart: it is read from the item data of row 0.
 */
#include "ide/gui/buffered_list.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kHeaderFirst = -399;  // header control notifications
constexpr int kHeaderLast = -300;

// Clears a flag on every way out of a scope.
class FlagGuard {
 public:
  // The flag ends as FALSE whatever it was before, so two guards on one flag must not nest: the
  // inner one would clear it too early.
  explicit FlagGuard(BOOL& flag) : flag_(flag) { flag_ = TRUE; }
  ~FlagGuard() { flag_ = FALSE; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  BOOL& flag_;
};

}  // namespace

// ---------------------------------------------------------------- view

BOOL CGmBufferedListView::PreCreateWindow(CREATESTRUCT& create) {
  create.style |= LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER;
  return CListView::PreCreateWindow(create);
}

void CGmBufferedListView::OnInitialUpdate() {
  CListView::OnInitialUpdate();
  // The extra row covers the strip below the last whole row. Setting initialised_ last keeps
  // Resize and UpdateScrollBar idle until the rows exist.
  for (int rows = GetCountPerPage() + 1; GetItemCount() < rows;) InsertItem(GetItemCount(), "");
  initialised_ = TRUE;
}

// Lines are counted in 64 bits, so that a row below line 0xFFFFFFFF lies
// past the last line instead of wrapping round to line 0.
void CGmBufferedListView::ShowLine(int row, std::uint64_t line) {
  const char* text = nullptr;
  if (line >= first_ && line <= last_ && controller_ != nullptr)
    text = controller_->GetLineText(static_cast<std::uint32_t>(line));
  // Counts the columns written, so the loop after the split can blank the rest and no text of an
  // earlier line stays behind; that loop ends when SetItemText fails.
  int sub_item = 0;
  if (text != nullptr) {
    const std::string_view all(text);
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = all.find('\t', start);
      // A string_view piece has no terminator of its own, so it is copied before its c_str is
      // passed on. Two tabs in a row give an empty column.
      const std::string part(all.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      SetItemText(row, sub_item++, part.c_str());
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
  }
  while (SetItemText(row, sub_item, "")) ++sub_item;
  SetItemData(row, text != nullptr ? static_cast<std::uintptr_t>(line) : 0);
  UpdateScrollBar();
}

void CGmBufferedListView::Fill(std::uint32_t top, std::uint32_t first, std::uint32_t last, int mode) {
  FlagGuard filling(filling_);
  first_ = first;
  last_ = last;
  const int rows = GetItemCount();
  std::int64_t start = 0;
  if (mode == 0) {
    start = top;
  } else if (mode == 2) {
    const std::int64_t above = static_cast<std::int64_t>(top) - first + 1;
    start = above > rows - 1 ? static_cast<std::int64_t>(top) - rows + 3 : first;
  } else {
    return;
  }
  for (int r = 0; r < rows; ++r) {
    const std::int64_t line = start + r;
    // A line before 0 is outside every range.
    ShowLine(r, line < 0 ? std::uint64_t{1} << 32 : static_cast<std::uint64_t>(line));
  }
}

void CGmBufferedListView::UpdateScrollBar() {
  // Changing a scroll bar can resize the client area, and WM_SIZE leads back here; the flag stops
  // that recursion.
  if (!initialised_ || scroll_update_running_) return;
  FlagGuard running(scroll_update_running_);
  SetScrollRange(SB_VERT, static_cast<int>(first_), static_cast<int>(last_), TRUE);
  SetScrollPos(SB_VERT, static_cast<int>(GetItemCount() > 0 ? TopLine() : first_), TRUE);
}

void CGmBufferedListView::Scroll(UINT code, UINT position) {
  // Signed 64-bit values let top - page go below zero and top + page pass the 32-bit limit without
  // wrapping.
  const std::int64_t top = TopLine();
  const std::int64_t first = first_;
  const std::int64_t last = last_;
  // A page step is one less than the whole rows in view, so one line stays visible as a link; the
  // minimum of 1 keeps a tiny window moving.
  const std::int64_t page = std::max(GetCountPerPage() - 1, 1);
  std::int64_t next = top;
  switch (code) {
    case SB_LINEUP:
      if (top <= first) return;
      next = top - 1;
      break;
    case SB_LINEDOWN:
      if (top >= last) return;
      next = top + 1;
      break;
    case SB_PAGEUP:
      next = top - page > 0 && top - page >= first ? top - page : first;
      break;
    case SB_PAGEDOWN:
      next = std::min(top + page, last);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      next = std::clamp<std::int64_t>(position, first, last);
      if (next == top) return;
      break;
    case SB_TOP:
      next = first;
      break;
    case SB_BOTTOM:
      next = last;
      break;
    default:
      return;
  }
  Fill(static_cast<std::uint32_t>(next), first_, last_, 0);
}

void CGmBufferedListView::Resize() {
  // During a Fill the rows must keep their number, since its loop runs to a count taken at the
  // start.
  if (!initialised_ || controller_ == nullptr || filling_) return;
  const int rows = GetCountPerPage() + 1;
  if (GetItemCount() < rows) {
    // The new rows are blank, so the page is filled again from the same top line.
    const std::uint32_t top = TopLine();
    while (GetItemCount() < rows) InsertItem(GetItemCount(), "");
    Fill(top, first_, last_, 0);
  }
  while (GetItemCount() > rows) DeleteItem(GetItemCount() - 1);
  UpdateScrollBar();
}

LRESULT CGmBufferedListView::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  struct Key {
    UINT vk;
    UINT code;
  };
  static constexpr Key kKeys[] = {{VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_END, SB_BOTTOM},
                                  {VK_HOME, SB_TOP},     {VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}};
  switch (message) {
    case WM_SIZE: {
      LRESULT result = CListView::WindowProc(message, wparam, lparam);
      Resize();
      return result;
    }
    case WM_VSCROLL:
      Scroll(static_cast<UINT>(wparam & 0xFFFF), static_cast<UINT>(wparam >> 16 & 0xFFFF));
      return 0;
    case WM_KEYDOWN:
      for (const Key& k : kKeys)
        if (k.vk == wparam) {
          // Keys go through WM_VSCROLL, so they share the limits in Scroll and do not reach the
          // list's own key handling.
          SendWindowMessage(m_hWnd, WM_VSCROLL, k.code);
          UpdateWindow(m_hWnd);
          return 0;
        }
      return CListView::WindowProc(message, wparam, lparam);
    case WM_MOUSEWHEEL: {
      // The high word is a signed distance. One notch of 120 gives 3 line steps up, -120 gives 3
      // down, and less than 40 gives none.
      const int steps = static_cast<std::int16_t>(wparam >> 16 & 0xFFFF) / 40;
      for (int i = 0; i < std::abs(steps); ++i) {
        SendWindowMessage(m_hWnd, WM_VSCROLL, steps > 0 ? SB_LINEUP : SB_LINEDOWN);
        UpdateWindow(m_hWnd);
      }
      return TRUE;
    }
    case WM_DESTROY: {
      // Cleared first, so that messages arriving while the window is torn down no longer touch
      // rows or scroll bar.
      initialised_ = FALSE;
      LRESULT result = CListView::WindowProc(message, wparam, lparam);
      if (controller_ != nullptr) controller_->ViewDestroyed(this);
      return result;
    }
    case WM_HSCROLL:
    case WM_USER: {
      LRESULT result = CListView::WindowProc(message, wparam, lparam);
      UpdateScrollBar();
      return result;
    }
    case WM_SYSCOMMAND: {
      LRESULT result = CListView::WindowProc(message, wparam, lparam);
      // The system uses the low four bits of a system command itself, so they are masked off
      // before the comparison.
      if ((wparam & 0xFFF0) == SC_VSCROLL) UpdateScrollBar();
      return result;
    }
    case WM_NOTIFY: {
      // Header notifications change the columns; every notification may
      // have moved the list.
      LRESULT result = CListView::WindowProc(message, wparam, lparam);
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header != nullptr && header->code >= kHeaderFirst && header->code <= kHeaderLast) UpdateScrollBar();
      UpdateScrollBar();
      return result;
    }
    default:
      return CListView::WindowProc(message, wparam, lparam);
  }
}

// ---------------------------------------------------------------- controller

CGmBufferedListController::~CGmBufferedListController() {
  if (view_ == nullptr) return;
  // The view must forget the controller before its window goes, or WM_DESTROY would call
  // ViewDestroyed on an object already being destroyed.
  view_->SetController(nullptr);
  view_->GetParentFrame()->DestroyWindow();
}

BOOL CGmBufferedListController::Open(const char* title, int columns, const char* const* headings, const int* widths,
                                     std::uint32_t top, std::uint32_t first, std::uint32_t last, int mode) {
  if (view_ != nullptr) return FALSE;
  auto* frame = new CMDIChildWnd;
  const RECT default_rect{0, 0, 640, 480};
  if (!frame->Create(nullptr, title, WS_CHILD | WS_OVERLAPPEDWINDOW, default_rect, nullptr)) {
    frame->DestroyWindow();
    return FALSE;
  }
  CGmBufferedListView* view = frame->CreateView<CGmBufferedListView>(AFX_IDW_PANE_FIRST);
  if (view == nullptr) {
    frame->DestroyWindow();
    return FALSE;
  }
  view_ = view;
  for (int i = 0; i < columns; ++i) {
    // A width of 12 becomes the measured width of twelve X characters; a negative width counts as
    // 0.
    const std::string sample(static_cast<std::size_t>(std::max(widths[i], 0)), 'X');
    view->InsertColumn(i, headings[i], LVCFMT_LEFT, view->GetStringWidth(sample.c_str()), i == 0 ? -1 : i);
  }
  view->SetController(this);
  RECT rect;
  GetWindowRect(frame->GetSafeHwnd(), &rect);
  if (CWinApp* app = AfxGetApp())
    if (auto* main = dynamic_cast<CHandleWnd*>(app->m_pMainWnd)) {
      POINT corner{rect.left, rect.top};
      ScreenToClient(main->GetSafeHwnd(), &corner);
      rect = RECT{corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
    }
  MoveWindow(frame->GetSafeHwnd(), 0, 0, rect.right - rect.left + 1, rect.bottom - rect.top, TRUE);
  // The order matters: the initial update creates the rows, and Fill writes just to rows that
  // exist and needs the controller set above for their text.
  frame->InitialUpdateFrame(nullptr, TRUE);
  view->Fill(top, first, last, mode);
  ShowWindow(frame->GetSafeHwnd(), SW_SHOW);
  return TRUE;
}

// Forgetting the view makes IsOpen false and lets Open build a new one.
void CGmBufferedListController::ViewDestroyed(CGmBufferedListView*) { view_ = nullptr; }

void CGmBufferedListController::Show(std::uint32_t top, std::uint32_t first, std::uint32_t last, int mode) {
  if (view_ != nullptr) view_->Fill(top, first, last, mode);
}
