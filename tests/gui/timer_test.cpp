/*
 * Runs periodic timers and a drag scroller on a fake window layer whose clock the tests advance by
 * hand, which makes tick counts exact. The fixture resets that layer before each test because
 * clock, cursor and timers are global. During a drag outside the view, timer ticks take over from
 * mouse moves: they read the cursor, scroll the view and report the move.
 */
#include "ide/gui/periodical.h"

#include <gtest/gtest.h>

namespace {

// Construction already starts the timer, so the tests count ticks without calling Start.
class Counter : public CGiPeriodical {
 public:
  explicit Counter(UINT period) : CGiPeriodical(period) {}
  void OnPeriod() override { ++ticks; }
  int ticks = 0;
};

class GuiTimer : public ::testing::Test {
 protected:
  void SetUp() override { fake_window::Reset(); }
};

TEST_F(GuiTimer, EachTimerReachesOnlyItsOwnObject) {
  Counter fast(10);
  Counter slow(25);
  fake_window::AdvanceClock(100);
  EXPECT_EQ(fast.ticks, 10);
  EXPECT_EQ(slow.ticks, 4);
  slow.Stop();
  fake_window::AdvanceClock(50);
  EXPECT_EQ(fast.ticks, 15);
  EXPECT_EQ(slow.ticks, 4);
  EXPECT_EQ(fake_window::RunningTimerCount(), 1u);
}

TEST_F(GuiTimer, StartOnARunningTimerKeepsItsPeriod) {
  Counter counter(10);
  // A refused Start must not change the period: 30 units still give three ticks of 10. After Stop,
  // the period of 15 is accepted and adds two more, which makes five.
  EXPECT_FALSE(counter.Start(50));
  fake_window::AdvanceClock(30);
  EXPECT_EQ(counter.ticks, 3);
  counter.Stop();
  EXPECT_FALSE(counter.IsRunning());
  EXPECT_TRUE(counter.Start(15));
  fake_window::AdvanceClock(30);
  EXPECT_EQ(counter.ticks, 5);
}

TEST_F(GuiTimer, NoSystemTimer) {
  fake_window::FailNextTimer();
  // The constructor reports a missing timer by throwing a string. The forced failure is used up by
  // this one request, so the next Counter starts normally.
  EXPECT_THROW(Counter(10), const char*);
  Counter counter(10);
  counter.Stop();
  fake_window::FailNextTimer();
  EXPECT_FALSE(counter.Start(10));
  EXPECT_FALSE(counter.IsRunning());
}

TEST_F(GuiTimer, DestroyedTimerStops) {
  { Counter counter(10); }
  EXPECT_EQ(fake_window::RunningTimerCount(), 0u);
  fake_window::AdvanceClock(100);  // no procedure reaches a dead object
}

// A view of 100 x 50 pixels at screen position (1000, 2000).
class View : public CScrollableView {
 public:
  View() { fake_window::SetWindowRect(m_hWnd, RECT{1000, 2000, 1100, 2050}); }
  BOOL OnScrollBy(POINT amount, BOOL) override {
    scrolls.push_back(amount);
    return TRUE;
  }
  std::vector<POINT> scrolls;
};

class Scroller : public CGiDragScroller {
 public:
  // Steps of 3 horizontally and 5 vertically, with a tick every 20 units.
  explicit Scroller(View* view) : CGiDragScroller(view, 3, 5, 20) {}
  void OnDragBegin(CClientDC&, UINT, int, int) override { ++begins; }
  void OnDragMove(CClientDC&, UINT flags, int, int) override {
    ++moves;
    last_flags = flags;
  }
  void OnDragEnd(CClientDC&, UINT, int, int) override { ++ends; }
  int begins = 0, moves = 0, ends = 0;
  UINT last_flags = 0;
};

TEST_F(GuiTimer, DragOutsideStartsTheTimerOnceAndInsideStopsIt) {
  View view;
  Scroller scroller(&view);
  EXPECT_FALSE(scroller.IsRunning());
  scroller.BeginDrag(1, 10, 10);
  scroller.MoveDrag(1, 50, 20);
  EXPECT_EQ(scroller.moves, 1);
  scroller.MoveDrag(1, 150, 20);
  EXPECT_TRUE(scroller.IsRunning());
  EXPECT_EQ(scroller.moves, 2);
  // This move is not passed on at once, but its flags are kept: the next tick reports them as 9.
  scroller.MoveDrag(9, 160, 20);  // the timer does the work now
  EXPECT_EQ(scroller.moves, 2);
  // Screen 1160 is client 160, beyond the right edge at 100, so x scrolls by 3. Client y is 20,
  // inside the height of 50, so y stays 0.
  fake_window::SetCursorPos(1160, 2020);
  fake_window::AdvanceClock(20);
  ASSERT_EQ(view.scrolls.size(), 1u);
  EXPECT_EQ(view.scrolls[0].x, 3);
  EXPECT_EQ(view.scrolls[0].y, 0);
  EXPECT_EQ(scroller.moves, 3);
  EXPECT_EQ(scroller.last_flags, 9u);
  scroller.MoveDrag(1, 50, 20);
  EXPECT_FALSE(scroller.IsRunning());
  scroller.EndDrag(1, 50, 20);
  EXPECT_EQ(scroller.begins, 1);
  EXPECT_EQ(scroller.ends, 1);
}

TEST_F(GuiTimer, RightAndBottomEdgesScrollLeftAndTopDoNot) {
  struct Case {
    int x, y;
    int dx, dy;
  };
  // Client coordinates: the client rectangle is [0, 100) x [0, 50).
  const Case cases[] = {{100, 10, 3, 0}, {10, 50, 0, 5}, {0, 10, 0, 0}, {10, 0, 0, 0}, {-1, -1, -3, -5}};
  for (const Case& c : cases) {
    View view;
    Scroller scroller(&view);
    // Any point outside starts the timer. The tick then goes by the cursor position set below, not
    // by this point.
    scroller.MoveDrag(0, 500, 500);
    fake_window::SetCursorPos(1000 + c.x, 2000 + c.y);
    fake_window::AdvanceClock(20);
    if (c.dx == 0 && c.dy == 0) {
      EXPECT_TRUE(view.scrolls.empty()) << c.x << "," << c.y;
    } else {
      ASSERT_EQ(view.scrolls.size(), 1u) << c.x << "," << c.y;
      EXPECT_EQ(view.scrolls[0].x, c.dx);
      EXPECT_EQ(view.scrolls[0].y, c.dy);
    }
  }
}

}  // namespace
