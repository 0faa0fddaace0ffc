/*
 * Tests a toolbar that paints its own buttons, asks its owner about each stage of the drawing and
 * highlights the button under the cursor. The fixture sends real window messages to a bar of four
 * entries: Owner logs the notifications and returns prepared answers, while Bar records the plan
 * with which each button is painted. The functions that compute plans and offsets need no window
 * and are also tested directly. Colours, cursor and timers belong to the fake window layer and are
 * shared between tests.
 */
#include "ide/gui/toolbar_ex.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The owner: it logs each custom-draw notification and answers from a table.
class Owner : public CHandleWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message != WM_NOTIFY) return CHandleWnd::WindowProc(message, wparam, lparam);
    const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lparam);
    EXPECT_EQ(draw->hdr.code, NM_CUSTOMDRAW);
    EXPECT_EQ(draw->hdr.idFrom, wparam);
    const std::string item = std::to_string(draw->dwItemSpec);
    switch (draw->dwDrawStage) {
      case CDDS_PREPAINT: log.push_back("prepaint"); return prepaint;
      case CDDS_POSTPAINT: log.push_back("postpaint"); return 0;
      case CDDS_ITEMPREPAINT:
        log.push_back("item " + item + (draw->uItemState & CDIS_DISABLED ? " disabled" : "") +
                      (draw->uItemState & CDIS_CHECKED ? " checked" : ""));
        // The key is the command id, not the button index. An id without an entry yields 0, which
        // is CDRF_DODEFAULT, so the bar draws that button itself.
        return items[draw->dwItemSpec];
      case CDDS_ITEMPOSTPAINT: log.push_back("itempost " + item); return 0;
      default: return 0;
    }
  }
  DWORD prepaint = 0;
  std::map<std::uintptr_t, DWORD> items;
  std::vector<std::string> log;
};

// Keeps the plan of each button drawn.
class Bar : public CToolBarEx {
 public:
  std::map<int, ToolButtonPlan> drawn;

 protected:
  // Reached just for buttons that are really painted. A separator, or a button the owner skips,
  // leaves no entry in drawn, so the size of the map tells how many buttons were painted.
  void PaintButton(CDC& dc, int index, const ToolButtonPlan& plan, CImageList& images, int image) override {
    drawn[index] = plan;
    CToolBarEx::PaintButton(dc, index, plan, images, image);
  }
};

// For a separator the image argument carries its width instead of an image index, as with the 6 in
// SetUp.
TBBUTTON Button(int command, BYTE state, BYTE style = 0, int image = 0) {
  TBBUTTON b;
  b.idCommand = command;
  b.fsState = state;
  b.fsStyle = style;
  b.iBitmap = image;
  return b;
}

class GuiToolBar : public ::testing::Test {
 protected:
  void SetUp() override {
    images.Create(16, 15, ILC_MASK, 0, 10);
    // A strip 48 wide holds three images of 16, one for each of the image indexes 0 to 2 used by
    // the buttons.
    FakeBitmap strip{48, 15};
    images.Add(&strip, 0);
    ASSERT_TRUE(bar.Create(&owner, CBRS_ALIGN_TOP, 59392));
    bar.SetImageList(&images);
    // 0 plain, 1 a separator, 2 checked, 3 disabled; each 23 wide, the separator 6
    bar.SetButtons({Button(100, TBSTATE_ENABLED), Button(0, 0, TBSTYLE_SEP, 6),
                    Button(101, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK, 1), Button(102, 0, 0, 2)});
    // Keeps the cursor off the bar, so no button is hot until a test calls Move.
    fake_window::SetCursorPos(500, 500);
  }
  // System colours outlive the fixture, so a test that changes one must not pass it on to the
  // next.
  void TearDown() override { fake_window::ResetSysColors(); }
  void Paint() {
    bar.drawn.clear();
    bar.InvalidateRect(nullptr, TRUE);
    SendWindowMessage(bar.GetSafeHwnd(), WM_PAINT);
  }
  void Move(LONG x, LONG y) {
    // The cursor has to move along with the message, because the timer that notices the mouse
    // leaving looks at the cursor position and gets no message.
    fake_window::SetCursorPos(x, y);
    // The low word holds x and the high word y, so this works for coordinates from 0 to 32767.
    SendWindowMessage(bar.GetSafeHwnd(), WM_MOUSEMOVE, 0, static_cast<LPARAM>(y << 16 | x));
  }
  // The buttons begin at 0, 29 and 52, after widths of 23, 6 and 23, so each of these points lies
  // a few pixels inside its button.
  static constexpr LONG kPlainX = 5, kCheckedX = 35, kDisabledX = 58;

  Owner owner;
  CImageList images;
  Bar bar;
};

TEST_F(GuiToolBar, CustomDrawNotificationsFollowTheOwnersAnswers) {
  // Item notifications and the closing postpaint are sent just because this answer asks for them.
  // With the default answer further down, the log ends after "prepaint" and the bar paints all
  // three buttons.
  owner.prepaint = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
  owner.items = {{100, CDRF_NOTIFYPOSTPAINT}, {101, CDRF_SKIPDEFAULT}, {102, CDRF_DODEFAULT}};
  Paint();
  EXPECT_EQ(owner.log, (std::vector<std::string>{"prepaint", "item 100", "itempost 100", "item 101 checked",
                                                 "item 102 disabled", "postpaint"}));
  EXPECT_EQ(bar.drawn.size(), 2u);
  EXPECT_TRUE(bar.drawn.count(0) && bar.drawn.count(3));  // 101 was left undrawn

  owner.log.clear();
  owner.prepaint = CDRF_DODEFAULT;
  Paint();
  EXPECT_EQ(owner.log, (std::vector<std::string>{"prepaint"}));
  EXPECT_EQ(bar.drawn.size(), 3u);

  owner.log.clear();
  // Empties the update region, so the WM_PAINT that follows finds nothing to draw.
  bar.ValidateRect();
  SendWindowMessage(bar.GetSafeHwnd(), WM_PAINT);  // nothing to update: nothing sent
  EXPECT_TRUE(owner.log.empty());
}

TEST_F(GuiToolBar, CheckedHotButtonIsSunkenWithoutThePattern) {
  // A checked button normally has the pattern and a sunken frame with an inner face. Being hot
  // replaces both by a plain sunken frame on the face colour, and they return once the mouse moves
  // to another button.
  Move(kCheckedX, 5);
  Paint();
  EXPECT_EQ(bar.drawn[2].frame, ToolButtonPlan::Frame::Sunken);
  EXPECT_EQ(bar.drawn[2].background, ToolButtonPlan::Background::Face);
  EXPECT_EQ(bar.drawn[0].frame, ToolButtonPlan::Frame::Face);
  Move(kPlainX, 5);
  Paint();
  EXPECT_EQ(bar.drawn[2].frame, ToolButtonPlan::Frame::SunkenWithInnerFace);
  EXPECT_EQ(bar.drawn[2].background, ToolButtonPlan::Background::Pattern);
  EXPECT_EQ(bar.drawn[0].frame, ToolButtonPlan::Frame::Raised);
  Move(kDisabledX, 5);
  Paint();
  EXPECT_EQ(bar.drawn[3].frame, ToolButtonPlan::Frame::None);
  EXPECT_TRUE(bar.drawn[3].embossed);
  EXPECT_EQ(bar.drawn[3].image_at.x, 52 + 3);  // centred: (23 - 16) / 2
  EXPECT_EQ(bar.drawn[2].image_at.x, 29 + 3 + 1);  // pushed: one right and down
}

TEST_F(GuiToolBar, HotTrackingSkipsDisabledButtonsAndEndsOutside) {
  // The count is compared with this starting value, as other timers may already be running.
  const std::size_t timers = fake_window::RunningTimerCount();
  Move(kPlainX, 5);
  EXPECT_EQ(bar.HotButton(), 0);
  ASSERT_FALSE(bar.Invalidations().empty());
  // A change of the hot button repaints without erasing the background first.
  EXPECT_FALSE(bar.Invalidations().back().erase);
  EXPECT_EQ(fake_window::RunningTimerCount(), timers + 1);
  Move(kDisabledX, 5);
  EXPECT_EQ(bar.HotButton(), -1);
  Move(27, 5);  // the separator
  EXPECT_EQ(bar.HotButton(), -1);
  Move(kCheckedX, 5);
  EXPECT_EQ(bar.HotButton(), 2);
  EXPECT_EQ(fake_window::RunningTimerCount(), timers + 1);  // restarted, not added

  fake_window::AdvanceClock(250);  // still inside
  EXPECT_EQ(bar.HotButton(), 2);
  // The cursor leaves without a mouse message, so just the timer can notice it. The next tick must
  // clear the hot button, invalidate that one button and stop the timer.
  fake_window::SetCursorPos(300, 300);
  bar.ClearInvalidations();
  fake_window::AdvanceClock(100);
  EXPECT_EQ(bar.HotButton(), -1);
  EXPECT_EQ(bar.Invalidations().size(), 1u);
  EXPECT_EQ(fake_window::RunningTimerCount(), timers);
}

TEST(GuiToolBarPlan, ButtonPlans) {
  using P = ToolButtonPlan;
  struct Case {
    bool pushed, enabled, hot;
    P::Background background;
    P::Frame frame;
  };
  // Hot wins over the pattern for a pushed button, and a disabled one gets the light background
  // instead. A button that is not pushed keeps the face background and differs in its frame alone.
  const Case cases[] = {
      {true, true, true, P::Background::Face, P::Frame::Sunken},
      {true, true, false, P::Background::Pattern, P::Frame::SunkenWithInnerFace},
      {true, false, false, P::Background::Light, P::Frame::SunkenWithInnerFace},
      {false, true, true, P::Background::Face, P::Frame::Raised},
      {false, true, false, P::Background::Face, P::Frame::Face},
      {false, false, false, P::Background::Face, P::Frame::None},
  };
  for (const Case& c : cases) {
    ToolButtonState state;
    state.rect = RECT{10, 0, 33, 22};
    state.pushed = c.pushed;
    state.enabled = c.enabled;
    state.hot = c.hot;
    state.image = SIZE{16, 15};
    state.offset = POINT{3, 3};
    const P plan = PlanToolButton(state);
    EXPECT_EQ(plan.background, c.background) << c.pushed << c.enabled << c.hot;
    EXPECT_EQ(plan.frame, c.frame) << c.pushed << c.enabled << c.hot;
    EXPECT_EQ(plan.embossed, !c.enabled);
    EXPECT_EQ(plan.image_at.y, 3 + (c.pushed ? 1 : 0));
    // The text starts one pixel below the image: 3 + 15 + 1 = 19, or 20 when the button is pushed,
    // since image and text move together.
    EXPECT_EQ(plan.text_rect.top, 3 + 15 + 1 + (c.pushed ? 1 : 0));
  }
}

TEST(GuiToolBarPlan, OffsetsShiftsSeparatorsAndGripper) {
  // The image is centred with integer division: (22 - 15) / 2 = 3. When the third argument is
  // true, y is 2 instead, while x stays centred at (23 - 16) / 2 = 3.
  EXPECT_EQ(ToolImageOffset(SIZE{23, 22}, SIZE{16, 15}, false, 2).y, 3);
  EXPECT_EQ(ToolImageOffset(SIZE{23, 22}, SIZE{16, 15}, true, 2).y, 2);
  EXPECT_EQ(ToolImageOffset(SIZE{23, 22}, SIZE{16, 15}, true, 2).x, 3);
  const RECT client{0, 0, 100, 26};
  // Both edges move by the same amount, 4 sideways or 6 downwards, so the size of the rectangle is
  // kept.
  EXPECT_EQ(ShiftClientForGripper(client, true).left, 4);
  EXPECT_EQ(ShiftClientForGripper(client, true).right, 104);
  EXPECT_EQ(ShiftClientForGripper(client, false).top, 6);
  EXPECT_EQ(ShiftClientForGripper(client, false).bottom, 32);
  // The line starts one pixel before the middle: (40 + 48) / 2 - 1 = 43. A width of 8 is still
  // drawn and 9 is not, which fixes the limit from both sides.
  EXPECT_TRUE(PlanSeparator(RECT{40, 0, 48, 22}, true, 8, 23).drawn);
  EXPECT_EQ(PlanSeparator(RECT{40, 0, 48, 22}, true, 8, 23).line.left, 43);
  EXPECT_FALSE(PlanSeparator(RECT{40, 0, 49, 22}, true, 9, 23).drawn);
  const SeparatorPlan across = PlanSeparator(RECT{0, 22, 6, 28}, false, 6, 23);
  EXPECT_EQ(across.line.top, 29);  // below the separator: 28 to 32, the middle at 30
  EXPECT_EQ(across.line.bottom - across.line.top, 2);
  EXPECT_FALSE(PlanGripper(RECT{0, 0, 100, 26}, true, true).drawn);
  EXPECT_EQ(PlanGripper(RECT{0, 0, 100, 26}, true, false).bars[1].left, 7);
}

TEST_F(GuiToolBar, LayoutMessagesAndFlatOff) {
  NCCALCSIZE_PARAMS sizes;
  // The rectangle is both input and output: the message overwrites it with the client area, so it
  // must be filled again before each send.
  sizes.rgrc[0] = RECT{0, 0, 100, 26};
  SendWindowMessage(bar.GetSafeHwnd(), WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&sizes));
  EXPECT_EQ(sizes.rgrc[0].left, 4);
  bar.SetBarStyle(0x1000);  // docked at the left
  sizes.rgrc[0] = RECT{0, 0, 26, 100};
  SendWindowMessage(bar.GetSafeHwnd(), WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&sizes));
  EXPECT_EQ(sizes.rgrc[0].top, 6);

  // Width is in the low word and height in the high word. The image is centred anew: (30 - 16) / 2
  // = 7 and (28 - 15) / 2 = 6.
  SendWindowMessage(bar.GetSafeHwnd(), TB_SETBUTTONSIZE, 0, 30 | 28 << 16);
  EXPECT_EQ(bar.ImageOffset().x, 7);
  EXPECT_EQ(bar.ImageOffset().y, 6);

  // Without the flat style the base toolbar does everything: no room for the gripper, no
  // notifications to the owner and no hot button.
  bar.flat = FALSE;
  sizes.rgrc[0] = RECT{0, 0, 26, 100};
  SendWindowMessage(bar.GetSafeHwnd(), WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&sizes));
  EXPECT_EQ(sizes.rgrc[0].top, 0);
  owner.prepaint = CDRF_NOTIFYITEMDRAW;
  Paint();
  EXPECT_EQ(bar.BasePaints(), 1);
  EXPECT_TRUE(owner.log.empty());
  SendWindowMessage(bar.GetSafeHwnd(), WM_NCPAINT);
  EXPECT_EQ(bar.BaseNonClientPaints(), 1);
  Move(kPlainX, 5);
  EXPECT_EQ(bar.HotButton(), -1);
}

TEST_F(GuiToolBar, ChangedCommandStatesRepaintTheirButtons) {
  bar.ClearInvalidations();
  // Pending states take effect in OnUpdateCmdUI. Just command 101 really changes, so a single
  // rectangle is invalidated, starting at 23 + 6 = 29.
  bar.SetPendingState(101, TBSTATE_ENABLED);  // unchecked
  bar.SetPendingState(100, TBSTATE_ENABLED);  // as it was
  bar.OnUpdateCmdUI(nullptr, FALSE);
  ASSERT_EQ(bar.Invalidations().size(), 1u);
  EXPECT_EQ(bar.Invalidations()[0].rect.left, 29);
  EXPECT_TRUE(bar.Invalidations()[0].erase);
}

TEST_F(GuiToolBar, LightColourDiffersFromTheFace) {
  EXPECT_EQ(bar.LightColour(), GetSysColor(COLOR_3DLIGHT));
  // With light and face equal, the light colour could not be told from the face, so the bar must
  // switch to the highlight colour. The message has to come after the change, or its handler would
  // still see the old colour.
  fake_window::SetSysColor(COLOR_3DLIGHT, GetSysColor(COLOR_3DFACE));
  SendWindowMessage(bar.GetSafeHwnd(), WM_SYSCOLORCHANGE);
  EXPECT_EQ(bar.LightColour(), GetSysColor(COLOR_3DHILIGHT));
  CToolBarEx failing;
  // The forced failure hits the next toolbar created, so nothing may be created between this call
  // and Create.
  CToolBar::FailNextCreate();
  EXPECT_FALSE(failing.Create(&owner, CBRS_ALIGN_TOP, 1));
}

}  // namespace
