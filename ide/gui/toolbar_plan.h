// What a flat toolbar draws, decided apart from the drawing: plain
// functions turn a button's state into a paint plan, and the image offset,
// the separators and the gripper into rectangles.
#pragma once

#include "platform/fake_dc.h"

struct ToolButtonState {
  RECT rect;
  bool pushed = false;  // checked or pressed
  bool enabled = true;
  bool hot = false;     // under the mouse
  SIZE image;           // the image size
  POINT offset;         // the image offset inside a button
  bool has_text = false;
};

struct ToolButtonPlan {
  enum class Background { Face, Light, Pattern };  // Pattern: the light fill covered by the dither pattern
  enum class Frame { None, Face, Raised, Sunken, SunkenWithInnerFace };

  Background background = Background::Face;
  Frame frame = Frame::None;
  POINT image_at;
  bool embossed = false;  // a disabled button
  bool has_text = false;
  RECT text_rect;         // when the button has a text
  std::string font = "default GUI";
};

ToolButtonPlan PlanToolButton(const ToolButtonState& button);

// The image offset: centred across; down, centred, or below the top border
// when the buttons have texts.
POINT ToolImageOffset(SIZE button, SIZE image, bool has_texts, int top_border);

// The client rectangle shifted for the gripper: right by 4 when docked at
// the top or bottom, else down by 6.
RECT ShiftClientForGripper(RECT client, bool horizontal);

// A separator is drawn only when narrower than 9 pixels: an etched line 2
// pixels wide (docked top or bottom) or high (otherwise).
struct SeparatorPlan {
  bool drawn = false;
  RECT line;  // the shadow half comes first, the highlight second
};
SeparatorPlan PlanSeparator(RECT rect, bool horizontal, int separator_width, int button_width);

// The gripper's two raised bars in the window's own coordinates; none while
// the toolbar floats.
struct GripperPlan {
  bool drawn = false;
  RECT bars[2];
};
GripperPlan PlanGripper(RECT window, bool horizontal, bool floating);
