// The list-selection dialog on the headless window stand-in: the list box's
// horizontal extent follows its widest line, and the dialog offers its
// texts with the first line selected and answers what the host chose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/engine/kernel/list_select.h"
#include "simulator/engine/kernel/list_selection_dialog.h"

namespace {

using rimz80::CListBoxEx;

constexpr int kWidth = CListBoxEx::kAverageCharWidth;

// A line of n characters is n + 1 average characters wide.
constexpr int width(int characters) { return (characters + 1) * kWidth; }

// The box holds "abcdefg", "abc" and "a" after the insertion. Its extent must follow the widest
// line still present, so a deletion has to look at the remaining lines and not only at the one
// removed.
TEST(ListBoxEx, ExtentFollowsTheWidestLine) {
  CWnd window;
  window.AddControl(1, ControlKind::List);
  CListBoxEx box;
  box.Attach(GetDlgItem(&window, 1));
  EXPECT_EQ(box.AddString("abc"), 0);
  EXPECT_EQ(box.AddString("a"), 1);
  EXPECT_EQ(box.GetHorizontalExtent(), width(3));
  EXPECT_EQ(box.InsertString(0, "abcdefg"), 0);
  EXPECT_EQ(box.GetHorizontalExtent(), width(7)) << "an inserted line widens too";
  // Index 9 lies beyond the three lines. The refused text has 17 characters, so an extent updated
  // before the index check would show up in the next line.
  EXPECT_EQ(box.InsertString(9, "much too far away"), rimz80::kListBoxError);
  EXPECT_EQ(box.GetHorizontalExtent(), width(7)) << "a failed insertion leaves it";
  // A successful deletion returns the number of lines left, here 2.
  EXPECT_EQ(box.DeleteString(0), 2);
  EXPECT_EQ(box.GetHorizontalExtent(), width(3)) << "shrinks to the next widest line";
  EXPECT_EQ(box.DeleteString(5), rimz80::kListBoxError);
  EXPECT_EQ(box.GetText(0), "abc");
  box.ResetContent();
  EXPECT_EQ(box.GetCount(), 0);
  // An empty box has extent 0, not width(0), which would be one average character.
  EXPECT_EQ(box.GetHorizontalExtent(), 0);
}

std::vector<std::string> g_shown;
int g_answer = -1;
// Stands in for the host's dialog. It copies the count texts, without the closing null, and adds
// the title last, so one vector shows all that the hook was given.
int answer(const char* const* texts, int count, const char* title) {
  g_shown.assign(texts, texts + count);
  g_shown.push_back(title);
  return g_answer;
}

class ListSelection : public testing::Test {
 protected:
  void SetUp() override {
    g_shown.clear();
    rimz80::set_list_select_hook_T00(answer);
  }
  // The hook is process-wide, so it is removed before another test can run into it.
  void TearDown() override { rimz80::set_list_select_hook_T00(nullptr); }
};

TEST_F(ListSelection, InitialisationFillsTheBoxAndSelectsTheFirstLine) {
  const char* texts[] = {"int g(int)", "int g(char)", nullptr};
  rimz80::GwListSelDlg dialog(texts, "Resolve ambiguity");
  // A wrong template name is refused, and the same object can still be created with the right one.
  ASSERT_FALSE(dialog.Create("OTHERDLG"));
  ASSERT_TRUE(dialog.Create(rimz80::kListSelectionTemplate));
  // In the MFC convention 0 says that the handler has set the focus itself, which fits the focus
  // on the list box checked below.
  EXPECT_EQ(dialog.OnInitDialog(), 0);
  EXPECT_EQ(dialog.ListBox().GetCount(), 2);
  EXPECT_EQ(dialog.ListBox().GetCurSel(), 0);
  EXPECT_EQ(dialog.FocusId(), rimz80::kListSelectionBox);
  EXPECT_EQ(dialog.GetWindowText(), "Resolve ambiguity");
  // "int g(char)" is the wider text with 11 characters, so the extent is 12 average characters.
  EXPECT_EQ(dialog.ListBox().GetHorizontalExtent(), width(11));
  EXPECT_EQ(dialog.Selected(), -1) << "nothing is chosen before OK";
}

TEST_F(ListSelection, TheHostsAnswerIsTheChoice) {
  const char* texts[] = {"first", "second", nullptr};
  const char* none[] = {nullptr};
  struct Case {
    const char* const* texts;
    int answer, chosen;
  };
  // Valid answers run from 0 to count - 1. With two texts, 2 is one too far and becomes -1, as
  // does 0 for an empty list. A host's -1 passes through as "nothing chosen".
  const Case cases[] = {
      {texts, 1, 1}, {texts, 0, 0}, {texts, -1, -1}, {texts, 2, -1}, {none, 0, -1},
  };
  for (const Case& c : cases) {
    g_answer = c.answer;
    EXPECT_EQ(rimz80::run_list_select_dialog(c.texts, "t"), c.chosen) << c.answer;
  }
  g_answer = 1;
  // Run again because g_shown may still hold what an earlier case left there.
  rimz80::run_list_select_dialog(texts, "Resolve ambiguity");
  EXPECT_EQ(g_shown, (std::vector<std::string>{"first", "second", "Resolve ambiguity"}));
  rimz80::set_list_select_hook_T00(nullptr);
  EXPECT_EQ(rimz80::run_list_select_dialog(texts, "t"), -1) << "no host, no dialog";
}

}  // namespace
