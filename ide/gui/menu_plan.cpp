#include "ide/gui/menu_plan.h"

MenuItemPlan PlanMenuItem(const MenuItemState& item) {
  MenuItemPlan plan;
  const RECT& r = item.item;
  if (item.separator) {
    plan.separator = true;
    plan.separator_edge = r;
    plan.separator_edge.top += (r.bottom - r.top) / 2;
    return plan;
  }
  const bool disabled = (item.state & ODS_GRAYED) != 0;
  const bool selected = (item.state & ODS_SELECTED) != 0;
  const bool checked = (item.state & ODS_CHECKED) != 0;
  const LONG button_top = r.top + (r.bottom - r.top - item.button.cy) / 2;
  plan.button_rect = RECT{r.left, button_top, r.left + item.button.cx, button_top + item.button.cy};

  bool has_button = false;
  if (item.image >= 0) {
    has_button = true;
    plan.image_at = POINT{plan.button_rect.left + (item.button.cx - item.bitmap.cx) / 2,
                          plan.button_rect.top + (item.button.cy - item.bitmap.cy) / 2};
    if (!disabled) {
      plan.button = MenuItemPlan::Button::Image;
      plan.button_fill = checked && !selected ? COLOR_3DLIGHT : COLOR_MENU;
      if (selected || checked) plan.button_edge = checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
    } else {
      plan.button = item.use_draw_state ? MenuItemPlan::Button::DisabledStateImage : MenuItemPlan::Button::EmbossedImage;
    }
  } else if (checked || item.has_unchecked_bitmap) {
    has_button = true;
    plan.button = MenuItemPlan::Button::CheckMark;
    plan.check_selected = selected;
  }

  if (selected || item.action == ODA_SELECT) {
    plan.fill_background = true;
    plan.background = r;
    if (has_button) plan.background.left += 1 + item.button.cx;
    plan.background_colour = selected ? COLOR_HIGHLIGHT : COLOR_MENU;
  }

  plan.text_rect = RECT{r.left + 3 + item.button.cx, r.top, r.right - item.button.cx, r.bottom};
  plan.text_colour = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  const int background = selected ? COLOR_HIGHLIGHT : COLOR_MENU;
  plan.highlight_pass = disabled && (!selected || GetSysColor(plan.text_colour) == GetSysColor(background));

  const int tab = item.text.Find('\t');
  plan.left_text = tab >= 0 ? item.text.Left(tab) : item.text;
  if (tab >= 0) plan.right_text = item.text.Mid(tab + 1);
  plan.draw_right = tab > 0;
  return plan;
}

void PaintMenuItem(CDC& dc, const MenuItemPlan& plan, const CImageList& images, int image) {
  if (plan.separator) {
    dc.DrawEdge(plan.separator_edge, EDGE_ETCHED, BF_TOP);
    return;
  }
  using Button = MenuItemPlan::Button;
  switch (plan.button) {
    case Button::Image:
      dc.FillSolidRect(plan.button_rect, GetSysColor(plan.button_fill));
      if (plan.button_edge != 0) dc.DrawEdge(plan.button_rect, plan.button_edge, BF_RECT);
      images.Draw(&dc, image, plan.image_at, ILD_TRANSPARENT);
      break;
    case Button::EmbossedImage:
      dc.Record("embossed image");
      break;
    case Button::DisabledStateImage:
      dc.Record("disabled state image");
      break;
    case Button::CheckMark:
      dc.Record(plan.check_selected ? "check mark selected" : "check mark");
      break;
    case Button::None:
      break;
  }
  if (plan.fill_background) dc.FillSolidRect(plan.background, GetSysColor(plan.background_colour));
  dc.SetBkMode(TRANSPARENT);
  auto text = [&](RECT rect) {
    RECT left = rect;
    dc.DrawText(plan.left_text, &left, DT_SINGLELINE | DT_VCENTER);
    if (!plan.draw_right) return;
    RECT right = rect;
    dc.DrawText(plan.right_text, &right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  };
  if (plan.highlight_pass) {
    dc.SetTextColor(GetSysColor(COLOR_3DHILIGHT));
    RECT offset = plan.text_rect;
    offset.left += 1;
    offset.top += 1;
    offset.right += 1;
    offset.bottom += 1;
    text(offset);
  }
  dc.SetTextColor(GetSysColor(plan.text_colour));
  text(plan.text_rect);
}
