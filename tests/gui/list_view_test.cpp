#include "ide/gui/attachable_doc.h"
#include "ide/gui/buffered_list.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Answers "L<TAB>x" for line L unless a text was set for it.
class Lines : public CGmBufferedListController {
 public:
  const char* GetLineText(std::uint32_t line) override {
    auto found = texts.find(line);
    text_ = found != texts.end() ? found->second : std::to_string(line) + "\tx";
    return text_.c_str();
  }
  std::map<std::uint32_t, std::string> texts;

 private:
  std::string text_;
};

const char* const kHeadings[] = {"Line", "Text", "More"};
const int kWidths[] = {8, 20, 4};

class GuiListView : public ::testing::Test {
 protected:
  void TearDown() override { CListCtrl::SetNewCountPerPage(10); }
  CGmBufferedListView& Open(int per_page, std::uint32_t top, std::uint32_t first, std::uint32_t last, int mode = 0) {
    CListCtrl::SetNewCountPerPage(per_page);
    EXPECT_TRUE(lines.Open("Lines", 3, kHeadings, kWidths, top, first, last, mode));
    return *lines.View();
  }
  static std::vector<std::uintptr_t> Rows(const CGmBufferedListView& view) {
    std::vector<std::uintptr_t> rows;
    for (int r = 0; r < view.GetItemCount(); ++r) rows.push_back(view.GetItemData(r));
    return rows;
  }
  static std::vector<std::uintptr_t> Run(std::uintptr_t from, int count) {
    std::vector<std::uintptr_t> rows;
    for (int i = 0; i < count; ++i) rows.push_back(from + static_cast<std::uintptr_t>(i));
    return rows;
  }
  Lines lines;
};

TEST_F(GuiListView, OneLineRangeShowsThatLineAndStays) {
  CGmBufferedListView& view = Open(5, 1, 1, 1);
  EXPECT_EQ(Rows(view), (std::vector<std::uintptr_t>{1, 0, 0, 0, 0, 0}));
  SendWindowMessage(view.GetSafeHwnd(), WM_VSCROLL, SB_LINEDOWN);
  SendWindowMessage(view.GetSafeHwnd(), WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(Rows(view), (std::vector<std::uintptr_t>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(view.GetItemText(0, 0), "1");
  EXPECT_EQ(view.GetItemText(0, 1), "x");
  EXPECT_EQ(view.GetItemText(1, 0), "");
  const DWORD report = LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER;
  EXPECT_EQ(view.Style() & report, report);
}

TEST_F(GuiListView, TabsFillSubItemsAndShorterTextsClearTheRest) {
  lines.texts[7] = "a\t\tc";
  CGmBufferedListView& view = Open(3, 7, 1, 9);
  EXPECT_EQ(view.GetItemText(0, 0), "a");
  EXPECT_EQ(view.GetItemText(0, 1), "");
  EXPECT_EQ(view.GetItemText(0, 2), "c");
  lines.texts[7] = "z";
  lines.Show(7, 1, 9, 0);
  EXPECT_EQ(view.GetItemText(0, 0), "z");
  EXPECT_EQ(view.GetItemText(0, 2), "");
  EXPECT_EQ(view.GetStringWidth("XXXXXXXX"), 48);
}

TEST_F(GuiListView, ScrollCodesKeysAndWheel) {
  struct Case {
    UINT message;
    WPARAM wparam;
    std::uint32_t top;  // before
    std::uint32_t first;
    std::uintptr_t expected;  // line in row 0 after
  };
  auto wheel = [](int delta) { return static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16; };
  const Case cases[] = {
      {WM_VSCROLL, SB_LINEUP, 50, 1, 49},
      {WM_VSCROLL, SB_LINEDOWN, 50, 1, 51},
      {WM_VSCROLL, SB_LINEDOWN, 100, 1, 100},
      {WM_VSCROLL, SB_PAGEUP, 50, 1, 41},
      {WM_VSCROLL, SB_PAGEUP, 50, 45, 45},
      {WM_VSCROLL, SB_PAGEUP, 5, 1, 1},
      {WM_VSCROLL, SB_PAGEDOWN, 50, 1, 59},
      {WM_VSCROLL, SB_PAGEDOWN, 95, 1, 100},
      {WM_VSCROLL, SB_THUMBTRACK | 70u << 16, 50, 1, 70},
      {WM_VSCROLL, SB_THUMBPOSITION | 500u << 16, 50, 1, 100},
      {WM_VSCROLL, SB_TOP, 50, 1, 1},
      {WM_VSCROLL, 8, 50, 1, 50},
      {WM_KEYDOWN, VK_NEXT, 50, 1, 59},
      {WM_KEYDOWN, VK_HOME, 50, 1, 1},
      {WM_KEYDOWN, VK_UP, 50, 1, 49},
      {WM_MOUSEWHEEL, wheel(120), 50, 1, 47},
      {WM_MOUSEWHEEL, wheel(39), 50, 1, 50},
      {WM_MOUSEWHEEL, wheel(-80), 50, 1, 52},
  };
  CGmBufferedListView& view = Open(10, 50, 1, 100);
  for (const Case& c : cases) {
    lines.Show(c.top, c.first, 100, 0);
    SendWindowMessage(view.GetSafeHwnd(), c.message, c.wparam);
    EXPECT_EQ(view.TopLine(), c.expected) << c.message << " " << c.wparam << " from " << c.top;
  }
  SendWindowMessage(view.GetSafeHwnd(), WM_KEYDOWN, VK_END);
  std::vector<std::uintptr_t> bottom(11, 0);
  bottom[0] = 100;
  EXPECT_EQ(Rows(view), bottom);
  int low = 0, high = 0;
  view.GetScrollRange(SB_VERT, &low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 100);
  EXPECT_EQ(view.GetScrollPos(SB_VERT), 100);
}

TEST_F(GuiListView, RowsAtTheEndOfTheLineNumbersStayEmpty) {
  CGmBufferedListView& view = Open(3, 0xFFFFFFFEu, 0, 0xFFFFFFFFu);
  EXPECT_EQ(Rows(view), (std::vector<std::uintptr_t>{0xFFFFFFFEu, 0xFFFFFFFFu, 0, 0}));
}

TEST_F(GuiListView, FillModeTwoKeepsTheTopLineNearTheBottom) {
  CGmBufferedListView& view = Open(10, 50, 1, 100, 2);
  EXPECT_EQ(Rows(view), Run(42, 11));
  lines.Show(5, 1, 100, 2);
  EXPECT_EQ(Rows(view), Run(1, 11));
  lines.Show(30, 1, 100, 1);  // other modes only store the range
  EXPECT_EQ(Rows(view), Run(1, 11));
}

TEST_F(GuiListView, ResizeAddsRowsFromTheSameTopAndRemovesFromTheEnd) {
  CGmBufferedListView& view = Open(4, 20, 1, 100);
  view.SetCountPerPage(6);
  SendWindowMessage(view.GetSafeHwnd(), WM_SIZE);
  EXPECT_EQ(Rows(view), Run(20, 7));
  view.SetCountPerPage(2);
  SendWindowMessage(view.GetSafeHwnd(), WM_SIZE);
  EXPECT_EQ(Rows(view), Run(20, 3));
}

TEST_F(GuiListView, ControllerOpensOnceAndLearnsOfTheViewGoing) {
  CGmBufferedListView& view = Open(4, 1, 1, 10);
  EXPECT_TRUE(lines.IsOpen());
  EXPECT_FALSE(lines.Open("Again", 3, kHeadings, kWidths, 1, 1, 10, 0));
  HWND frame = view.GetParentFrame()->GetSafeHwnd();
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(view.GetParentFrame()->Title(), "Lines");
  view.GetParentFrame()->DestroyWindow();
  EXPECT_FALSE(lines.IsOpen());
  EXPECT_FALSE(IsWindow(frame));
  lines.Show(1, 1, 10, 0);  // nothing open: nothing happens

  fake_window::FailNextFrame();
  EXPECT_FALSE(lines.Open("Lines", 3, kHeadings, kWidths, 1, 1, 10, 0));
  fake_window::FailNextView();
  EXPECT_FALSE(lines.Open("Lines", 3, kHeadings, kWidths, 1, 1, 10, 0));
  EXPECT_FALSE(lines.IsOpen());

  HWND second = nullptr;
  {
    Lines other;
    ASSERT_TRUE(other.Open("Other", 3, kHeadings, kWidths, 1, 1, 10, 0));
    second = other.View()->GetParentFrame()->GetSafeHwnd();
  }
  EXPECT_FALSE(IsWindow(second));  // the controller took its frame with it
}

class Recorder : public CGmAttachment {
 public:
  Recorder(std::string& log, char name) : log_(log), name_(name) {}
  ~Recorder() override { log_ += std::string("~") + name_; }
  void OnNotifyA() override { log_ += std::string("A") + name_; }
  void OnNotifyB() override { log_ += std::string("B") + name_; }

 private:
  std::string& log_;
  char name_;
};

TEST_F(GuiListView, DocumentNotifiesAndDeletesAttachmentsInKeyOrder) {
  std::string log;
  {
    CGmAttachableDoc document;
    document.Attach(5, new Recorder(log, 'c'));
    document.Attach(-2, new Recorder(log, 'a'));
    document.Attach(3, new Recorder(log, 'b'));
    auto* duplicate = new Recorder(log, 'x');
    document.Attach(3, duplicate);  // the earlier one stays
    delete duplicate;
    document.Attach(9, nullptr);
    document.NotifyAttachmentsA();
    document.NotifyAttachmentsB();
    EXPECT_EQ(log, "~xAaAbAcBaBbBc");
    log.clear();
    CGmAttachment* b = document.Detach(3);
    EXPECT_EQ(document.GetAttachment(3), nullptr);
    EXPECT_EQ(document.Detach(3), nullptr);
    delete b;
    document.SetModifiedFlag();
    EXPECT_TRUE(document.IsModified());
  }
  EXPECT_EQ(log, "~b~a~c");
}

}  // namespace
