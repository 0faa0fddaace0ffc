#include "ide/gui/toolbar_ex.h"

#include <memory>

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Intersect(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CToolBarEx::CToolBarEx() {
  ReadColours();
  // The default GUI font, 6 high; the stock font is only a name here.
  text_font_.SetName("default GUI");
}

void CToolBarEx::ReadColours() {
  face_ = GetSysColor(COLOR_3DFACE);
  highlight_ = GetSysColor(COLOR_3DHILIGHT);
  shadow_ = GetSysColor(COLOR_3DSHADOW);
  light_ = GetSysColor(COLOR_3DLIGHT);
  if (light_ == face_) light_ = highlight_;  // a pushed button must differ from the face
}

void CToolBarEx::ComputeImageOffset() {
  image_offset_ = ToolImageOffset(ButtonSize(), ImageSize(), !ButtonTexts().empty(), m_cyTopBorder);
}

LRESULT CToolBarEx::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      if (CToolBar::WindowProc(message, wparam, lparam) == -1) return -1;
      notify_window_ = reinterpret_cast<const CREATESTRUCT*>(lparam)->hwndParent;
      return 0;
    }
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
      const LRESULT done = CToolBar::WindowProc(message, wparam, lparam);
      if (done) ComputeImageOffset();
      return done;
    }
    case WM_SYSCOLORCHANGE: {
      const LRESULT result = CToolBar::WindowProc(message, wparam, lparam);
      ReadColours();
      return result;
    }
    default:
      break;
  }
  if (!flat) return CToolBar::WindowProc(message, wparam, lparam);
  switch (message) {
    case WM_NCCALCSIZE: {
      const LRESULT result = CToolBar::WindowProc(message, wparam, lparam);
      auto* sizes = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
      if (sizes != nullptr) sizes->rgrc[0] = ShiftClientForGripper(sizes->rgrc[0], Horizontal());
      return result;
    }
    case WM_NCPAINT:
      DrawGripper();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEMOVE:
      TrackHot(POINT{static_cast<std::int16_t>(lparam & 0xFFFF), static_cast<std::int16_t>(lparam >> 16 & 0xFFFF)});
      return CToolBar::WindowProc(message, wparam, lparam);
    case WM_TIMER:
      if (wparam == hot_timer_ && hot_timer_ != 0) {
        OnHotTimer();
        return 0;
      }
      return CToolBar::WindowProc(message, wparam, lparam);
    default:
      return CToolBar::WindowProc(message, wparam, lparam);
  }
}

// ---------------------------------------------------------------- command states

void CToolBarEx::OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) {
  if (!flat) {
    CToolBar::OnUpdateCmdUI(target, disable_if_no_handler);
    return;
  }
  const int count = GetCount();
  if (static_cast<int>(saved_styles_.size()) < count) saved_styles_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) saved_styles_[static_cast<std::size_t>(i)] = GetButtonStyle(i);
  CToolBar::OnUpdateCmdUI(target, disable_if_no_handler);
  for (int i = 0; i < count; ++i)
    if (GetButtonStyle(i) != saved_styles_[static_cast<std::size_t>(i)]) {
      RECT rect;
      GetItemRect(i, &rect);
      InvalidateRect(&rect, TRUE);
    }
}

// ---------------------------------------------------------------- hot tracking

void CToolBarEx::TrackHot(POINT point) {
  int hot = -1;
  for (int i = 0; i < GetCount(); ++i) {
    const TBBUTTON& b = Button(i);
    if ((b.fsStyle & TBSTYLE_SEP) != 0 || (b.fsState & (TBSTATE_ENABLED | TBSTATE_HIDDEN)) != TBSTATE_ENABLED) continue;
    RECT rect;
    GetItemRect(i, &rect);
    if (PtInRect(&rect, point)) hot = i;
  }
  if (hot != hot_) {
    RECT rect;
    if (hot >= 0) {
      GetItemRect(hot, &rect);
      InvalidateRect(&rect, FALSE);
    }
    if (hot_ >= 0) {
      GetItemRect(hot_, &rect);
      InvalidateRect(&rect, FALSE);
    }
    hot_ = hot;
  }
  if (hot_timer_ != 0) KillTimer(m_hWnd, hot_timer_);
  hot_timer_ = SetTimer(m_hWnd, kHotTimer, kHotPeriod, nullptr);
}

void CToolBarEx::OnHotTimer() {
  // With no button hot there is nothing to watch for: the timer stops.
  if (hot_ >= 0) {
    POINT cursor;
    GetCursorPos(&cursor);
    RECT window;
    GetWindowRect(m_hWnd, &window);
    if (PtInRect(&window, cursor)) return;
    RECT rect;
    GetItemRect(hot_, &rect);
    InvalidateRect(&rect, FALSE);
    hot_ = -1;
  }
  KillTimer(m_hWnd, hot_timer_);
  hot_timer_ = 0;
}

// ---------------------------------------------------------------- painting

DWORD CToolBarEx::Notify(CustomDraw& record, DWORD stage) {
  if (!IsWindow(notify_window_)) return 0;
  record.draw.dwDrawStage = stage;
  return static_cast<DWORD>(
      SendWindowMessage(notify_window_, WM_NOTIFY, record.draw.hdr.idFrom, reinterpret_cast<LPARAM>(&record.draw)));
}

void CToolBarEx::Paint() {
  auto* images = reinterpret_cast<CImageList*>(SendWindowMessage(m_hWnd, TB_GETIMAGELIST));
  std::unique_ptr<CImageList> built;
  if (images == nullptr && m_hbmImageWell != nullptr) {
    // A toolbar made from a bitmap has no image list: one is made for the
    // paint from its images.
    built = std::make_unique<CImageList>();
    built->Create(ImageSize().cx, ImageSize().cy, ILC_MASK, 0, 10);
    built->Add(m_hbmImageWell, face_);
    images = built.get();
    image_list_owned_ = true;
  }
  if (images == nullptr) {
    CToolBar::WindowProc(WM_PAINT, 0, 0);
    return;
  }
  RECT update;
  GetUpdateRect(&update);
  if (Empty(update)) return;
  const bool has_texts = !ButtonTexts().empty();
  if (has_texts) ComputeImageOffset();

  CPaintDC dc(this);
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(m_hWnd, &cursor);
  CFont* old_font = dc.SelectObject(&text_font_);
  CustomDraw record;
  record.draw.hdr = NMHDR{m_hWnd, static_cast<std::uintptr_t>(GetWindowLongA(m_hWnd, GWL_ID)), NM_CUSTOMDRAW};
  record.draw.hdc = &dc;
  GetClientRect(m_hWnd, &record.draw.rc);
  record.prepaint_answer = Notify(record, CDDS_PREPAINT);

  const bool floating = (GetBarStyle() & CBRS_FLOATING) != 0;
  for (int i = 0; i < GetCount(); ++i) {
    TBBUTTON button;
    SendWindowMessage(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
    RECT rect;
    SendWindowMessage(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect));
    if ((button.fsState & TBSTATE_HIDDEN) != 0) continue;
    if ((button.fsStyle & TBSTYLE_SEP) != 0) {
      if (!((button.fsState & TBSTATE_WRAP) != 0 && floating)) DrawSeparator(dc, i, rect);
      continue;
    }
    if (!Intersect(rect, update)) continue;
    ToolButtonState state;
    state.rect = rect;
    state.pushed = (button.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
    state.enabled = SendWindowMessage(m_hWnd, TB_ISBUTTONENABLED, static_cast<WPARAM>(button.idCommand)) != 0;
    // A disabled button is never hot, as hot tracking never picks one.
    state.hot = state.enabled && PtInRect(&rect, cursor);
    state.image = ImageSize();
    image_offset_.x = (rect.right - rect.left - ImageSize().cx) / 2;
    state.offset = image_offset_;
    state.has_text = has_texts && static_cast<std::size_t>(i) < ButtonTexts().size();

    record.item_answer = 0;
    if ((record.prepaint_answer & CDRF_NOTIFYITEMDRAW) != 0) {
      record.draw.rc = rect;
      record.draw.dwItemSpec = static_cast<std::uintptr_t>(button.idCommand);
      record.draw.uItemState = (state.enabled ? 0u : UINT{CDIS_DISABLED}) | (state.pushed ? UINT{CDIS_CHECKED} : 0u);
      record.draw.lItemlParam = 0;
      record.item_answer = Notify(record, CDDS_ITEMPREPAINT);
      if ((record.item_answer & CDRF_SKIPDEFAULT) != 0) continue;
    }
    PaintButton(dc, i, PlanToolButton(state), *images, button.iBitmap);
    if ((record.item_answer & CDRF_NOTIFYPOSTPAINT) != 0) Notify(record, CDDS_ITEMPOSTPAINT);
  }
  dc.SelectObject(old_font);
  image_list_owned_ = false;  // a list made here goes with the paint; the toolbar's own stays
  if ((record.prepaint_answer & CDRF_NOTIFYPOSTPAINT) != 0) Notify(record, CDDS_POSTPAINT);
  ValidateRect();
}

void CToolBarEx::PaintButton(CDC& dc, int index, const ToolButtonPlan& plan, CImageList& images, int image) {
  using Plan = ToolButtonPlan;
  switch (plan.background) {
    case Plan::Background::Face: dc.Record("fill face"); break;
    case Plan::Background::Light: dc.Record("fill light"); break;
    case Plan::Background::Pattern: dc.Record("fill light, pattern"); break;
  }
  switch (plan.frame) {
    case Plan::Frame::Sunken: dc.Record("frame sunken"); break;
    case Plan::Frame::SunkenWithInnerFace: dc.Record("frame sunken, inner face"); break;
    case Plan::Frame::Raised: dc.Record("frame raised"); break;
    case Plan::Frame::Face: dc.Record("frame face"); break;
    case Plan::Frame::None: break;
  }
  images.Draw(&dc, image, plan.image_at, ILD_TRANSPARENT);
  if (plan.has_text && static_cast<std::size_t>(index) < ButtonTexts().size()) {
    RECT text = plan.text_rect;
    dc.DrawText(CString(ButtonTexts()[static_cast<std::size_t>(index)]), &text, DT_CENTER | DT_VCENTER | DT_NOCLIP);
  }
  if (plan.embossed) dc.Record("embossed");
}

void CToolBarEx::DrawSeparator(CDC& dc, int index, const RECT& rect) {
  const SeparatorPlan plan = PlanSeparator(rect, Horizontal(), Button(index).iBitmap, ButtonSize().cx);
  if (!plan.drawn) return;
  dc.Record("etched separator");
}

void CToolBarEx::DrawGripper() {
  CWindowDC dc(this);
  dc.Record("erase non-client");
  RECT window;
  GetWindowRect(m_hWnd, &window);
  const GripperPlan plan = PlanGripper(window, Horizontal(), (GetBarStyle() & CBRS_FLOATING) != 0);
  if (plan.drawn) {
    dc.Draw3dRect(plan.bars[0], highlight_, shadow_);
    dc.Draw3dRect(plan.bars[1], highlight_, shadow_);
  }
}
