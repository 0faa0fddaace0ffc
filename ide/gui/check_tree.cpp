#include "ide/gui/check_tree.h"

int GwCheckTreeCtrl::GetCheck(HTREEITEM item) const {
  return static_cast<int>(GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) - 1;
}

void GwCheckTreeCtrl::SetState(HTREEITEM item, int state) {
  SetItemState(item, static_cast<UINT>(state + 1) << 12, TVIS_STATEIMAGEMASK);
  RECT rect;
  if (GetItemRect(item, &rect, FALSE)) InvalidateRect(&rect, TRUE);
}

void GwCheckTreeCtrl::SetCheck(HTREEITEM item, int state) {
  SetState(item, state);
  UpdateParent(item);
}

void GwCheckTreeCtrl::SetSubtree(HTREEITEM item, int state) {
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    SetState(child, state);
    SetSubtree(child, state);
  }
}

void GwCheckTreeCtrl::ToggleCheck(HTREEITEM item) {
  int state = GetCheck(item) == kChecked ? kUnchecked : kChecked;
  SetState(item, state);
  SetSubtree(item, state);
  UpdateParent(item);
}

void GwCheckTreeCtrl::UpdateParent(HTREEITEM item) {
  HTREEITEM parent = GetParentItem(item);
  if (parent == nullptr) return;
  HTREEITEM first = GetChildItem(parent);
  int state = GetCheck(first);
  for (HTREEITEM child = GetNextSiblingItem(first); child != nullptr; child = GetNextSiblingItem(child))
    if (GetCheck(child) != state) {
      state = kMixed;
      break;
    }
  SetCheck(parent, state);
}

void GwCheckTreeCtrl::ExpandSubtree(HTREEITEM item, UINT code) {
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    Expand(child, code);
    ExpandSubtree(child, code);
  }
}

void GwCheckTreeCtrl::ExpandAll() { ExpandSubtree(TVI_ROOT, TVE_EXPAND); }
void GwCheckTreeCtrl::CollapseAll() { ExpandSubtree(TVI_ROOT, TVE_COLLAPSE); }

LRESULT GwCheckTreeCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) {
    // The point comes in the low and high words of lparam, signed.
    POINT point{static_cast<std::int16_t>(lparam & 0xFFFF), static_cast<std::int16_t>((lparam >> 16) & 0xFFFF)};
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    if (item != nullptr && (flags & TVHT_ONITEMSTATEICON) != 0) ToggleCheck(item);
  } else if (message == WM_KEYDOWN && wparam == 32) {
    if (HTREEITEM item = GetSelectedItem()) ToggleCheck(item);
  }
  return CTreeCtrl::WindowProc(message, wparam, lparam);
}
