/*
 * Keeps toolbar resources as plain data in one process-wide ResourceLayer and answers the resource
 * calls, image lists and the toolbar control from it. AddToolbarResource turns a description into
 * up to two blocks, which the find calls look up; LockResource then exposes the words and
 * AfxLoadSysColorBitmap builds a bitmap. A CToolBar keeps its own buttons, and Layout derives
 * their rectangles when SetButtons or TB_SETBUTTONSIZE runs. Bitmaps are owned apart from the
 * blocks, so clearing the resources leaves loaded bitmaps alive until DeleteObject.
 */
#include "platform/fake_toolbar.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

// HRSRC and HGLOBAL both point at this block, so such a handle lasts only until the block is
// replaced or cleared.
struct FakeResourceBlock {
  UINT type;
  fake_window::ToolbarResource resource;
  // Stays empty in a bitmap block; only AddToolbarResource's toolbar branch fills it.
  std::vector<WORD> words;
};

namespace {

struct ResourceLayer {
  std::map<std::pair<UINT, UINT>, std::unique_ptr<FakeResourceBlock>> blocks;  // by id and type
  std::vector<std::unique_ptr<FakeBitmap>> bitmaps;
};

ResourceLayer& resources() {
  static ResourceLayer layer;
  return layer;
}

// Its address is the module handle and its value is never read; FindResourceA finds nothing for
// another pointer.
const int kModule = 0;  // the one module that holds resources

const FakeResourceBlock* Block(UINT id, UINT type) {
  auto found = resources().blocks.find({id, type});
  return found != resources().blocks.end() ? found->second.get() : nullptr;
}

}  // namespace

HINSTANCE AfxFindResourceHandle(UINT id, UINT type) { return Block(id, type) != nullptr ? &kModule : nullptr; }

HRSRC FindResourceA(HINSTANCE module, UINT id, UINT type) { return module == &kModule ? Block(id, type) : nullptr; }

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) { return resource; }

const void* LockResource(HGLOBAL data) { return data != nullptr ? data->words.data() : nullptr; }

HBITMAP AfxLoadSysColorBitmap(HINSTANCE, HRSRC resource, BOOL) {
  if (resource == nullptr || resource->type != RT_BITMAP) return nullptr;
  const fake_window::ToolbarResource& r = resource->resource;
  int images = r.images;
  // A negative count is derived from the commands: 100, 0, 101 give 2 images, so with a width of
  // 16 the strip is 32 wide.
  if (images < 0) images = static_cast<int>(std::count_if(r.commands.begin(), r.commands.end(), [](WORD c) { return c != 0; }));
  resources().bitmaps.push_back(std::make_unique<FakeBitmap>(FakeBitmap{images * r.width, r.height}));
  return resources().bitmaps.back().get();
}

BOOL DeleteObject(HBITMAP bitmap) {
  auto& bitmaps = resources().bitmaps;
  // Comparing addresses without reading through the handle means null or an unknown handle ends in
  // FALSE.
  auto found = std::find_if(bitmaps.begin(), bitmaps.end(), [&](const auto& b) { return b.get() == bitmap; });
  if (found == bitmaps.end()) return FALSE;
  bitmaps.erase(found);
  return TRUE;
}

BOOL CImageList::Create(int width, int height, UINT, int, int) {
  // An existing list must be deleted before it can be created again. The positive width also keeps
  // the division in Add from dividing by zero.
  if (created_ || width <= 0 || height <= 0) return FALSE;
  created_ = true;
  size_ = SIZE{width, height};
  count_ = 0;
  return TRUE;
}

int CImageList::Add(HBITMAP bitmap, COLORREF) {
  if (!created_ || bitmap == nullptr) return -1;
  const int first = count_;
  // Whole images only: a bitmap 40 wide in a list of width 16 adds 2, and the remaining 8 columns
  // count for nothing.
  count_ += bitmap->width / size_.cx;
  return first;
}

BOOL CImageList::DeleteImageList() {
  if (!created_) return FALSE;
  created_ = false;
  count_ = 0;
  size_ = SIZE{};
  return TRUE;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT at, UINT style) const {
  if (!created_ || image < 0 || image >= count_) return FALSE;
  dc->Record("image " + std::to_string(image) + " at " + std::to_string(at.x) + "," + std::to_string(at.y) +
             (style & ILD_TRANSPARENT ? " transparent" : ""));
  return TRUE;
}

// ---------------------------------------------------------------- toolbars

namespace {
bool fail_next_toolbar = false;
constexpr int kDefaultSeparator = 8;

RECT Union(const RECT& a, const RECT& b) {
  // An empty first rectangle is replaced, not merged, or its zero corner would stretch the result
  // back to the origin.
  if (a.right <= a.left || a.bottom <= a.top) return b;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
}  // namespace

void CToolBar::FailNextCreate() { fail_next_toolbar = true; }

// The window already exists from the CHandleWnd constructor. Style, parent and identifier are
// stored before WM_CREATE goes out, so a handler can read them; the creation record is a local and
// must not be kept after the call.
BOOL CToolBar::Create(CHandleWnd* parent, DWORD style, UINT id) {
  m_dwStyle = style;
  SetParent(m_hWnd, parent != nullptr ? parent->GetSafeHwnd() : nullptr);
  SetWindowLongA(m_hWnd, GWL_ID, static_cast<std::intptr_t>(id));
  CREATESTRUCT create;
  create.hwndParent = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  return SendWindowMessage(m_hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) != -1;
}

void CToolBar::SetButtons(const std::vector<TBBUTTON>& buttons) {
  buttons_ = buttons;
  Layout();
}

void CToolBar::Layout() {
  rects_.clear();
  LONG x = 0;
  for (const TBBUTTON& b : buttons_) {
    const LONG width = (b.fsStyle & TBSTYLE_SEP) != 0 ? (b.iBitmap > 0 ? b.iBitmap : kDefaultSeparator) : button_size_.cx;
    rects_.push_back(RECT{x, 0, x + width, button_size_.cy});
    // A hidden button keeps an entry, so rects_ stays parallel to buttons_, but takes no room.
    // With three buttons 23 wide and the middle one hidden, the left edges are 0, 23, 23 and the
    // bar is 46 wide.
    if ((b.fsState & TBSTATE_HIDDEN) == 0) x += width;
  }
  MoveWindow(m_hWnd, 0, 0, x, button_size_.cy, FALSE);
  update_ = RECT{0, 0, x, button_size_.cy};
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
  *rect = index >= 0 && index < GetCount() ? rects_[static_cast<std::size_t>(index)] : RECT{};
}

DWORD CToolBar::GetButtonStyle(int index) const {
  const TBBUTTON& b = buttons_[static_cast<std::size_t>(index)];
  // An enabled separator, style 1 and state 4, gives 0x00040001. The index must be valid, as it is
  // used unchecked.
  return static_cast<DWORD>(b.fsStyle) | static_cast<DWORD>(b.fsState) << 16;
}

void CToolBar::InvalidateRect(const RECT* rect, BOOL erase) {
  RECT whole{};
  GetClientRect(m_hWnd, &whole);
  const RECT r = rect != nullptr ? *rect : whole;
  invalidations_.push_back({r, erase});
  // The log keeps each call separately, while update_ grows into one rectangle that encloses them.
  update_ = Union(update_, r);
}

BOOL CToolBar::GetUpdateRect(RECT* rect) const {
  *rect = update_;
  return update_.right > update_.left && update_.bottom > update_.top;
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Width is in the low 16 bits and height in the next 16: 0x00160017 means 23 by 22.
  auto size = [](LPARAM l) { return SIZE{static_cast<LONG>(l & 0xFFFF), static_cast<LONG>(l >> 16 & 0xFFFF)}; };
  switch (message) {
    case WM_CREATE: {
      if (fail_next_toolbar) {
        // Cleared on use, so one order fails one creation.
        fail_next_toolbar = false;
        return -1;
      }
      return 0;
    }
    case TB_BUTTONCOUNT:
      return GetCount();
    case TB_GETBUTTON:
      if (wparam >= buttons_.size() || lparam == 0) return FALSE;
      *reinterpret_cast<TBBUTTON*>(lparam) = buttons_[wparam];
      return TRUE;
    case TB_GETITEMRECT:
      if (wparam >= buttons_.size() || lparam == 0) return FALSE;
      GetItemRect(static_cast<int>(wparam), reinterpret_cast<RECT*>(lparam));
      return TRUE;
    case TB_ISBUTTONENABLED:
      // Here wparam is a command, not an index; the first button with that command decides.
      for (const TBBUTTON& b : buttons_)
        if (b.idCommand == static_cast<int>(wparam)) return (b.fsState & TBSTATE_ENABLED) != 0;
      return FALSE;
    case TB_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(images_);
    case TB_SETBUTTONSIZE:
      button_size_ = size(lparam);
      Layout();
      return TRUE;
    case TB_SETBITMAPSIZE:
      image_size_ = size(lparam);
      return TRUE;
    case WM_PAINT:
      ++base_paints_;
      // Painting empties the update rectangle, so GetUpdateRect is FALSE until the next
      // invalidation or layout.
      ValidateRect();
      return 0;
    case WM_NCPAINT:
      ++base_nc_paints_;
      return 0;
    default:
      return CControlBar::WindowProc(message, wparam, lparam);
  }
}

// Pending states are applied in the order they were set, so the last one for a command wins. Each
// replaces the whole state byte, and the list is emptied even of commands that match no button.
void CToolBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
  for (const auto& [command, state] : pending_)
    for (TBBUTTON& b : buttons_)
      if (b.idCommand == command) b.fsState = state;
  pending_.clear();
}

namespace fake_window {

void AddToolbarResource(const ToolbarResource& resource) {
  auto& blocks = resources().blocks;
  // Both types go first, so a replacement that lacks one of them does not leave the old block
  // behind.
  blocks.erase({resource.id, RT_BITMAP});
  blocks.erase({resource.id, RT_TOOLBAR});
  if (resource.has_bitmap)
    blocks[{resource.id, RT_BITMAP}] = std::make_unique<FakeResourceBlock>(FakeResourceBlock{RT_BITMAP, resource, {}});
  if (resource.has_toolbar) {
    // Size 16 by 15 with commands 100, 0, 101 becomes 1, 16, 15, 3, 100, 0, 101; separators count
    // as entries.
    std::vector<WORD> words{1, resource.width, resource.height, static_cast<WORD>(resource.commands.size())};
    words.insert(words.end(), resource.commands.begin(), resource.commands.end());
    blocks[{resource.id, RT_TOOLBAR}] =
        std::make_unique<FakeResourceBlock>(FakeResourceBlock{RT_TOOLBAR, resource, std::move(words)});
  }
}

void ClearToolbarResources() { resources().blocks.clear(); }
int LiveBitmapCount() { return static_cast<int>(resources().bitmaps.size()); }

}  // namespace fake_window
