#include "ide/gui/check_tree.h"

#include <gtest/gtest.h>

namespace {

// root
//   a
//     a1
//     a2
//   b
class GuiCheckTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = tree.InsertItem("root");
    a = tree.InsertItem("a", root);
    a1 = tree.InsertItem("a1", a);
    a2 = tree.InsertItem("a2", a);
    b = tree.InsertItem("b", root);
    for (HTREEITEM item : {root, a, a1, a2, b}) tree.SetItemState(item, 1u << 12, TVIS_STATEIMAGEMASK);
  }
  std::vector<int> Checks() const {
    std::vector<int> checks;
    for (HTREEITEM item : {root, a, a1, a2, b}) checks.push_back(tree.GetCheck(item));
    return checks;
  }
  GwCheckTreeCtrl tree;
  HTREEITEM root, a, a1, a2, b;
};

TEST_F(GuiCheckTree, ClearingOneChildMakesParentAndGrandparentMixed) {
  tree.ToggleCheck(root);
  EXPECT_EQ(Checks(), (std::vector<int>{1, 1, 1, 1, 1}));
  tree.ToggleCheck(a1);
  EXPECT_EQ(Checks(), (std::vector<int>{2, 2, 0, 1, 1}));
  tree.ToggleCheck(a);  // mixed becomes checked with its subtree
  EXPECT_EQ(Checks(), (std::vector<int>{1, 1, 1, 1, 1}));
  tree.ToggleCheck(a);
  tree.ToggleCheck(b);
  EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_FALSE(tree.Invalidated().empty());
}

TEST_F(GuiCheckTree, ItemWithoutParentChangesOnlyItsSubtree) {
  HTREEITEM lone = tree.InsertItem("lone");
  tree.SetItemState(lone, 1u << 12, TVIS_STATEIMAGEMASK);
  tree.ToggleCheck(lone);
  EXPECT_EQ(tree.GetCheck(lone), 1);
  EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(GuiCheckTree, ClickOnStateIconOrSpaceToggles) {
  RECT rect;
  ASSERT_TRUE(tree.GetItemRect(a2, &rect, FALSE));
  auto at = [](LONG x, LONG y) { return static_cast<LPARAM>((y << 16) | x); };
  SendWindowMessage(tree.GetSafeHwnd(), WM_LBUTTONDOWN, 0, at(40, rect.top + 2));  // the label
  EXPECT_EQ(tree.GetCheck(a2), 0);
  SendWindowMessage(tree.GetSafeHwnd(), WM_LBUTTONDOWN, 0, at(4, rect.top + 2));  // the state icon
  EXPECT_EQ(tree.GetCheck(a2), 1);
  EXPECT_EQ(tree.GetCheck(a), 2);
  tree.SelectItem(b);
  SendWindowMessage(tree.GetSafeHwnd(), WM_KEYDOWN, 32);
  EXPECT_EQ(tree.GetCheck(b), 1);
  SendWindowMessage(tree.GetSafeHwnd(), WM_KEYDOWN, 33);
  EXPECT_EQ(tree.GetCheck(b), 1);
}

TEST_F(GuiCheckTree, ExpandAndCollapseEveryItem) {
  tree.ExpandAll();
  for (HTREEITEM item : {root, a, a1, a2, b}) EXPECT_TRUE(tree.IsExpanded(item));
  tree.CollapseAll();
  for (HTREEITEM item : {root, a, a1, a2, b}) EXPECT_FALSE(tree.IsExpanded(item));
}

}  // namespace
