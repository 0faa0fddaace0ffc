// A toolbar that paints itself flat: buttons without borders until the
// mouse is over them, raised when hot, sunken when pushed, disabled images
// embossed, a gripper and etched separators. While it paints it sends its
// owner the custom-draw notifications a common-controls toolbar sends, so
// the owner can change or take over the drawing of a button. With flat off
// it is the base toolbar.
#pragma once

#include <vector>

#include "ide/gui/toolbar_plan.h"
#include "platform/fake_toolbar.h"

class CToolBarEx : public CToolBar {
 public:
  static constexpr std::uintptr_t kHotTimer = 1;
  static constexpr UINT kHotPeriod = 100;

  CToolBarEx();

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;

  BOOL flat = TRUE;
  int HotButton() const { return hot_; }
  POINT ImageOffset() const { return image_offset_; }
  COLORREF LightColour() const { return light_; }

 protected:
  // Draws one planned button; the owner's custom drawing has had its say.
  virtual void PaintButton(CDC& dc, int index, const ToolButtonPlan& plan, CImageList& images, int image);

 private:
  // The record of one paint: the notification and the owner's answers.
  struct CustomDraw {
    NMCUSTOMDRAW draw;
    DWORD prepaint_answer = 0;
    DWORD item_answer = 0;
  };

  void ReadColours();
  void ComputeImageOffset();
  void Paint();
  void DrawSeparator(CDC& dc, int index, const RECT& rect);
  void DrawGripper();
  void TrackHot(POINT point);
  void OnHotTimer();
  DWORD Notify(CustomDraw& record, DWORD stage);
  bool Horizontal() const { return (GetBarStyle() & CBRS_ORIENT_HORZ) != 0; }

  POINT image_offset_;
  COLORREF face_ = 0;
  COLORREF highlight_ = 0;
  COLORREF shadow_ = 0;
  COLORREF light_ = 0;
  int hot_ = -1;
  std::uintptr_t hot_timer_ = 0;
  HWND notify_window_ = nullptr;
  bool image_list_owned_ = false;
  CFont text_font_;
  std::vector<DWORD> saved_styles_;
};
