#include "ide/gui/toolbar_plan.h"

namespace {
constexpr LONG kWidestSeparator = 9;
}  // namespace

ToolButtonPlan PlanToolButton(const ToolButtonState& b) {
  using Plan = ToolButtonPlan;
  Plan plan;
  if (b.pushed && !b.hot) plan.background = b.enabled ? Plan::Background::Pattern : Plan::Background::Light;
  if (b.pushed)
    plan.frame = b.hot ? Plan::Frame::Sunken : Plan::Frame::SunkenWithInnerFace;
  else if (b.enabled)
    plan.frame = b.hot ? Plan::Frame::Raised : Plan::Frame::Face;
  const LONG push = b.pushed ? 1 : 0;
  plan.image_at = POINT{b.rect.left + b.offset.x + push, b.rect.top + b.offset.y + push};
  plan.text_rect = RECT{b.rect.left + 3 + push, b.rect.top + b.offset.y + b.image.cy + 1 + push, b.rect.right - 3 + push,
                        b.rect.bottom - 3 + push};
  plan.has_text = b.has_text;
  plan.embossed = !b.enabled;
  return plan;
}

POINT ToolImageOffset(SIZE button, SIZE image, bool has_texts, int top_border) {
  return POINT{(button.cx - image.cx) / 2, has_texts ? top_border : (button.cy - image.cy) / 2};
}

RECT ShiftClientForGripper(RECT client, bool horizontal) {
  if (horizontal) {
    client.left += 4;
    client.right += 4;
  } else {
    client.top += 6;
    client.bottom += 6;
  }
  return client;
}

SeparatorPlan PlanSeparator(RECT rect, bool horizontal, int separator_width, int button_width) {
  SeparatorPlan plan;
  if (rect.right - rect.left >= kWidestSeparator) return plan;
  plan.drawn = true;
  if (horizontal) {
    const LONG centre = (rect.left + rect.right) / 2;
    plan.line = RECT{centre - 1, rect.top, centre + 1, rect.bottom};
    return plan;
  }
  // Docked at a side, the separator lies across: below the button before
  // it, two thirds of its width down.
  RECT across{rect.left - button_width, rect.bottom, rect.left, rect.bottom + separator_width * 2 / 3};
  const LONG centre = (across.top + across.bottom) / 2;
  plan.line = RECT{across.left, centre - 1, across.right, centre + 1};
  return plan;
}

GripperPlan PlanGripper(RECT window, bool horizontal, bool floating) {
  GripperPlan plan;
  if (floating) return plan;
  plan.drawn = true;
  const RECT r{3, 3, window.right - window.left - 3, window.bottom - window.top - 3};
  if (horizontal) {
    plan.bars[0] = RECT{r.left, r.top, r.left + 3, r.bottom};
    plan.bars[1] = RECT{r.left + 4, r.top, r.left + 7, r.bottom};
  } else {
    plan.bars[0] = RECT{r.left, r.top, r.right, r.top + 3};
    plan.bars[1] = RECT{r.left, r.top + 4, r.right, r.top + 7};
  }
  return plan;
}
