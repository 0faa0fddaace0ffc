// What an owner-drawn menu item looks like, decided apart from the drawing:
// a plain function turns the item's state into a paint plan, and a thin
// layer turns the plan into device-context calls. Colours are system colour
// indexes; the font is a name.
#pragma once

#include <string>

#include "platform/fake_dc.h"
#include "platform/fake_menu.h"
#include "platform/fake_toolbar.h"

enum : UINT { BDR_SUNKENOUTER = 0x0002, BDR_RAISEDINNER = 0x0004, EDGE_ETCHED = 6, BF_TOP = 0x0002, BF_RECT = 0x000F };

struct MenuItemState {
  RECT item;
  UINT state = 0;   // ODS_ bits
  UINT action = 0;  // ODA_ code
  bool separator = false;
  int image = -1;  // the command's button image, -1 for none
  SIZE button;     // the toolbar button size
  SIZE bitmap;     // the image size
  bool has_unchecked_bitmap = false;
  bool use_draw_state = false;  // disabled images as a disabled state image instead of embossed
  CString text;                 // with its "&" and its tab part
};

struct MenuItemPlan {
  enum class Button { None, Image, EmbossedImage, DisabledStateImage, CheckMark };

  bool separator = false;
  RECT separator_edge;  // the etched edge along its top (EDGE_ETCHED, BF_TOP)

  Button button = Button::None;
  RECT button_rect;
  int button_fill = -1;   // a colour index, -1 for none
  UINT button_edge = 0;   // BDR_SUNKENOUTER, BDR_RAISEDINNER or 0 (BF_RECT)
  POINT image_at;         // for an image
  bool check_selected = false;  // a check mark on the selected background

  bool fill_background = false;
  RECT background;
  int background_colour = -1;

  RECT text_rect;
  int text_colour = COLOR_MENUTEXT;
  bool highlight_pass = false;  // drawn once at (1, 1) in COLOR_3DHILIGHT first
  CString left_text;            // before the first tab, left-aligned
  CString right_text;           // after it, right-aligned
  bool draw_right = false;      // only when the tab is not the first character
  std::string font = "menu";
};

MenuItemPlan PlanMenuItem(const MenuItemState& item);

// The plan as device-context calls; the image comes from the image list.
void PaintMenuItem(CDC& dc, const MenuItemPlan& plan, const CImageList& images, int image);
