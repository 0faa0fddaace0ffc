#include "platform/fake_toolbar.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

struct FakeResourceBlock {
  UINT type;
  fake_window::ToolbarResource resource;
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
  if (images < 0) images = static_cast<int>(std::count_if(r.commands.begin(), r.commands.end(), [](WORD c) { return c != 0; }));
  resources().bitmaps.push_back(std::make_unique<FakeBitmap>(FakeBitmap{images * r.width, r.height}));
  return resources().bitmaps.back().get();
}

BOOL DeleteObject(HBITMAP bitmap) {
  auto& bitmaps = resources().bitmaps;
  auto found = std::find_if(bitmaps.begin(), bitmaps.end(), [&](const auto& b) { return b.get() == bitmap; });
  if (found == bitmaps.end()) return FALSE;
  bitmaps.erase(found);
  return TRUE;
}

BOOL CImageList::Create(int width, int height, UINT, int, int) {
  if (created_ || width <= 0 || height <= 0) return FALSE;
  created_ = true;
  size_ = SIZE{width, height};
  count_ = 0;
  return TRUE;
}

int CImageList::Add(HBITMAP bitmap, COLORREF) {
  if (!created_ || bitmap == nullptr) return -1;
  const int first = count_;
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

namespace fake_window {

void AddToolbarResource(const ToolbarResource& resource) {
  auto& blocks = resources().blocks;
  blocks.erase({resource.id, RT_BITMAP});
  blocks.erase({resource.id, RT_TOOLBAR});
  if (resource.has_bitmap)
    blocks[{resource.id, RT_BITMAP}] = std::make_unique<FakeResourceBlock>(FakeResourceBlock{RT_BITMAP, resource, {}});
  if (resource.has_toolbar) {
    std::vector<WORD> words{1, resource.width, resource.height, static_cast<WORD>(resource.commands.size())};
    words.insert(words.end(), resource.commands.begin(), resource.commands.end());
    blocks[{resource.id, RT_TOOLBAR}] =
        std::make_unique<FakeResourceBlock>(FakeResourceBlock{RT_TOOLBAR, resource, std::move(words)});
  }
}

void ClearToolbarResources() { resources().blocks.clear(); }
int LiveBitmapCount() { return static_cast<int>(resources().bitmaps.size()); }

}  // namespace fake_window
