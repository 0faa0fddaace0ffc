// A periodic callback on a thread timer of the GUI thread, without a window,
// and a drag scroller built on it that scrolls a view while the mouse is
// dragged outside the view's client area.
#pragma once

#include "platform/fake_dc.h"
#include "platform/fake_window.h"

class CGiPeriodical {
 public:
  // Starts the timer at once; throws the text "Failed to create timer" (a
  // plain character pointer) when the system gives none.
  explicit CGiPeriodical(UINT period);
  CGiPeriodical(const CGiPeriodical&) = delete;
  CGiPeriodical& operator=(const CGiPeriodical&) = delete;
  virtual ~CGiPeriodical();
  virtual void OnPeriod() = 0;

  // FALSE when the timer already runs or the system gives no timer.
  BOOL Start(UINT period);
  void Stop();
  BOOL IsRunning() const { return id_ != 0; }

 private:
  std::uintptr_t id_ = 0;
};

// A view the drag scroller can scroll.
class CScrollableView : public CHandleWnd {
 public:
  virtual BOOL OnScrollBy(POINT amount, BOOL do_scroll) = 0;
};

class CGiDragScroller : public CGiPeriodical {
 public:
  // The timer does not run until the mouse leaves the view.
  CGiDragScroller(CScrollableView* view, int horizontal_step, int vertical_step, UINT period);

  void BeginDrag(UINT flags, int x, int y);
  void MoveDrag(UINT flags, int x, int y);
  void EndDrag(UINT flags, int x, int y);

  virtual void OnDragBegin(CClientDC& dc, UINT flags, int x, int y) = 0;
  virtual void OnDragMove(CClientDC& dc, UINT flags, int x, int y) = 0;
  virtual void OnDragEnd(CClientDC& dc, UINT flags, int x, int y) = 0;

  void OnPeriod() override;

 private:
  CScrollableView* view_;
  int horizontal_step_;
  int vertical_step_;
  UINT last_flags_ = 0;
  UINT period_;
};
