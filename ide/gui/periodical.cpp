/*
 * Delivers thread timer ticks to objects and uses them to keep a view scrolling while a drag rests
 * outside it. The timer callback gets an id but no object, so a shared list maps one to the other;
 * Start adds the entry and Stop removes it. During a drag, MoveDrag starts the timer when the
 * mouse leaves the client area and stops it on return, and OnPeriod scrolls in between.
 */
#include "ide/gui/periodical.h"

#include <algorithm>
#include <vector>

namespace {

// Every object whose timer runs, with its timer, in the order they were
// started.
std::vector<std::pair<std::uintptr_t, CGiPeriodical*>>& ids() {
  static std::vector<std::pair<std::uintptr_t, CGiPeriodical*>> list;
  return list;
}

void TimerProcedure(HWND, UINT, std::uintptr_t id, DWORD) {
  for (auto& [timer, object] : ids())
    if (timer == id) {
      object->OnPeriod();
      // Leaves the loop at once: OnPeriod may start or stop timers, which changes the list being
      // walked.
      return;
    }
}

}  // namespace

CGiPeriodical::CGiPeriodical(UINT period) {
  if (!Start(period)) throw "Failed to create timer";
}

// Takes the object out of the list, so no later tick looks it up.
CGiPeriodical::~CGiPeriodical() { Stop(); }

BOOL CGiPeriodical::Start(UINT period) {
  if (id_ != 0) return FALSE;
  id_ = SetTimer(nullptr, 0, period, TimerProcedure);
  if (id_ == 0) return FALSE;
  ids().emplace_back(id_, this);
  return TRUE;
}

void CGiPeriodical::Stop() {
  if (id_ == 0) return;
  KillTimer(nullptr, id_);
  std::erase_if(ids(), [&](const auto& entry) { return entry.second == this; });
  id_ = 0;
}

// The base starts the timer; a drag scroller's runs only while the mouse is
// outside the view, so it is stopped at once.
CGiDragScroller::CGiDragScroller(CScrollableView* view, int horizontal_step, int vertical_step, UINT period)
    : CGiPeriodical(period),
      view_(view),
      horizontal_step_(horizontal_step),
      vertical_step_(vertical_step),
      period_(period) {
  Stop();
}

void CGiDragScroller::BeginDrag(UINT flags, int x, int y) {
  CClientDC dc(view_);
  OnDragBegin(dc, flags, x, y);
}

void CGiDragScroller::MoveDrag(UINT flags, int x, int y) {
  // While the timer runs, moves outside the view only update these flags; OnPeriod passes them on
  // with the next scroll.
  last_flags_ = flags;
  RECT client;
  GetClientRect(view_->GetSafeHwnd(), &client);
  CClientDC dc(view_);
  if (PtInRect(&client, POINT{x, y})) {
    Stop();
    OnDragMove(dc, flags, x, y);
  } else if (!IsRunning()) {
    Start(period_);
    OnDragMove(dc, flags, x, y);
  }
}

void CGiDragScroller::EndDrag(UINT flags, int x, int y) {
  // Stopped first, so that no tick follows OnDragEnd.
  Stop();
  CClientDC dc(view_);
  OnDragEnd(dc, flags, x, y);
}

void CGiDragScroller::OnPeriod() {
  POINT cursor;
  // Asked for at each tick, since a mouse held still sends no moves.
  GetCursorPos(&cursor);
  ScreenToClient(view_->GetSafeHwnd(), &cursor);
  RECT client;
  GetClientRect(view_->GetSafeHwnd(), &client);
  POINT amount;
  // The right and bottom edges count as outside, as in PtInRect: with a client from 0 to 200, x =
  // 199 gives 0, x = 200 a step right and x = -1 a step left.
  amount.x = cursor.x < client.left ? -horizontal_step_ : cursor.x >= client.right ? horizontal_step_ : 0;
  amount.y = cursor.y < client.top ? -vertical_step_ : cursor.y >= client.bottom ? vertical_step_ : 0;
  if (amount.x == 0 && amount.y == 0) return;
  view_->OnScrollBy(amount, TRUE);
  CClientDC dc(view_);
  // Reported after the scroll, so the drag code works on the view's new position; UpdateWindow
  // then paints without waiting for the message loop.
  OnDragMove(dc, last_flags_, cursor.x, cursor.y);
  UpdateWindow(view_->GetSafeHwnd());
}
