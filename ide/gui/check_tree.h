// A tree control whose items carry a three-state check mark in their state
// image (1 unchecked, 2 checked, 3 mixed). Checking an item checks or clears
// its subtree; a parent shows checked, unchecked or mixed by its children.
#pragma once

#include "platform/fake_window.h"

class GwCheckTreeCtrl : public CTreeCtrl {
 public:
  enum : int { kUnchecked = 0, kChecked = 1, kMixed = 2 };

  GwCheckTreeCtrl() = default;
  explicit GwCheckTreeCtrl(std::int32_t) {}

  int GetCheck(HTREEITEM item) const;
  void SetCheck(HTREEITEM item, int state);
  void ToggleCheck(HTREEITEM item);
  void ExpandAll();
  void CollapseAll();

  // A click on an item's state icon and the space key toggle.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void SetState(HTREEITEM item, int state);
  void SetSubtree(HTREEITEM item, int state);
  void UpdateParent(HTREEITEM item);
  void ExpandSubtree(HTREEITEM item, UINT code);
};
