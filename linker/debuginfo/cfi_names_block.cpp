/*
 * Builds, searches and compares the lists of frames and resources that call-frame rules refer to.
 * Numbering runs through the whole parent chain: a child starts at its parent's totals, and a
 * lookup climbs until it reaches a block whose base is not above the index. A child reads those
 * totals once, at creation, so a parent must have all its entries before it gets children.
 * Comparison covers a block's own frames, resources and parts and then its parents, and the
 * equality and less functions share it.
 */
#include "linker/debuginfo/cfi_names_block.h"

#include <algorithm>

namespace linker {

// ---- Building --------------------------------------------------------------

RcPtr<CfiNamesBlock> CfiNamesBlock::Create() { return RcPtr<CfiNamesBlock>(new CfiNamesBlock()); }

RcPtr<CfiNamesBlock> CfiNamesBlock::Create(const RcPtr<const CfiNamesBlock>& parent) {
  RcPtr<CfiNamesBlock> block(new CfiNamesBlock());
  block->parent_ = parent;
  if (parent) {
    // With a parent of 1 frame and 20 resources, this block's first frame gets index 1 and its
    // first resource index 20.
    block->frame_base_ = parent->TotalFrames();
    block->resource_base_ = parent->TotalResources();
  }
  return block;
}

CfiFrame& CfiNamesBlock::NewFrame(CfiFrame::Kind kind) {
  CfiFrame& frame = frames_.emplace_back();
  frame.kind = kind;
  // The entry is already in the deque and counted in the total, hence the minus one.
  frame.index = TotalFrames() - 1;
  frame.owner = this;
  return frame;
}

const CfiFrame& CfiNamesBlock::AddStackFrame(const CfiResource& stack_pointer,
                                             std::int32_t memory_kind) {
  CfiFrame& frame = NewFrame(CfiFrame::kStackFrame);
  // Kept by address, so the resource must live as long as the frame.
  frame.stack_pointer = &stack_pointer;
  frame.memory_kind = memory_kind;
  return frame;
}

const CfiFrame& CfiNamesBlock::AddNamedFrame(std::string name) {
  CfiFrame& frame = NewFrame(CfiFrame::kNamedFrame);
  frame.name = std::move(name);
  return frame;
}

const CfiFrame& CfiNamesBlock::AddMemoryFrame(std::int32_t memory_kind) {
  CfiFrame& frame = NewFrame(CfiFrame::kMemoryFrame);
  frame.memory_kind = memory_kind;
  return frame;
}

const CfiResource& CfiNamesBlock::AddNamedResource(std::string name, std::uint8_t tag, bool flag) {
  CfiResource& resource = resources_.emplace_back();
  resource.name = std::move(name);
  resource.tag = tag;
  resource.flag = flag;
  resource.index = TotalResources() - 1;
  resource.owner = this;
  return resource;
}

const CfiResource& CfiNamesBlock::AddFrameResource(const CfiFrame& frame, std::int32_t offset,
                                                   std::uint8_t tag) {
  CfiResource& resource = resources_.emplace_back();
  resource.tag = tag;
  resource.frame = &frame;
  resource.offset = offset;
  resource.index = TotalResources() - 1;
  resource.owner = this;
  return resource;
}

void CfiNamesBlock::AddPart(const CfiResource& whole, const CfiResource& part) {
  // Goes into this block's own map, while Part and PartCount search the block that owns the
  // whole's index, so the call belongs on that block. Parts keep the order in which they are
  // added.
  parts_[whole.index].push_back(part.index);
}

// ---- Lookups ---------------------------------------------------------------

const CfiFrame* CfiNamesBlock::Frame(std::uint32_t index) const {
  // A root has base 0, so the climb ends there at the latest. In a child with base 20 and 3
  // entries, index 5 is found in the parent, while index 23 stays in the child and fails the size
  // test.
  const CfiNamesBlock* block = this;
  while (block != nullptr && index < block->frame_base_) block = block->Parent();
  if (block == nullptr || index - block->frame_base_ >= block->frames_.size()) return nullptr;
  return &block->frames_[index - block->frame_base_];
}

const CfiResource* CfiNamesBlock::Resource(std::uint32_t index) const {
  const CfiNamesBlock* block = OwnerOfResource(index);
  if (block == nullptr || index - block->resource_base_ >= block->resources_.size()) return nullptr;
  return &block->resources_[index - block->resource_base_];
}

const CfiNamesBlock* CfiNamesBlock::OwnerOfResource(std::uint32_t index) const {
  const CfiNamesBlock* block = this;
  while (block != nullptr && index < block->resource_base_) block = block->Parent();
  return block;
}

std::uint32_t CfiNamesBlock::PartCount(const CfiResource& whole) const {
  // Only the index of whole is used, so it must come from this chain; a resource of another chain
  // would be answered for whatever has the same index here.
  const CfiNamesBlock* block = OwnerOfResource(whole.index);
  if (block == nullptr) return 0;
  const auto found = block->parts_.find(whole.index);
  return found == block->parts_.end() ? 0 : static_cast<std::uint32_t>(found->second.size());
}

const CfiResource* CfiNamesBlock::Part(const CfiResource& whole, std::uint32_t i) const {
  const CfiNamesBlock* block = OwnerOfResource(whole.index);
  if (block == nullptr) return nullptr;
  const auto found = block->parts_.find(whole.index);
  if (found == block->parts_.end() || i >= found->second.size()) return nullptr;
  // Part indices use the numbering of the whole chain, so the lookup starts again from this block
  // and not from the one that holds the list.
  return Resource(found->second[i]);
}

std::string CfiFrame::DisplayName() const {
  // The total counts the owner and its parents but not its children. The only frame of a root is
  // thus still called CFA after a child adds frames, but no longer once the root itself gets a
  // second one.
  if (owner != nullptr && owner->TotalFrames() == 1) return "CFA";
  switch (kind) {
    case kStackFrame:
      return "CFA_" + (stack_pointer != nullptr ? stack_pointer->name : std::string());
    case kNamedFrame:
      return "CFA_" + name;
    default:
      return "CBA_" + std::to_string(index);
  }
}

// ---- Equality and order ------------------------------------------------------

namespace {

std::uint32_t stack_pointer_index(const CfiFrame& frame) {
  // Stack pointers are compared by index and not by value, so comparing frames does not lead back
  // into resources, which compare their own frames. A missing pointer ranks as index 0.
  return frame.stack_pointer == nullptr ? 0 : frame.stack_pointer->index;
}

// -1, 0, 1: the frame order; kind-2 frames are all equivalent.
int compare_frames(const CfiFrame& a, const CfiFrame& b) {
  if (&a == &b) return 0;
  // The kind decides first, so the cases below compare only fields that this kind uses.
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  switch (a.kind) {
    case CfiFrame::kStackFrame: {
      const std::uint32_t ia = stack_pointer_index(a), ib = stack_pointer_index(b);
      if (ia != ib) return ia < ib ? -1 : 1;
      if (a.memory_kind != b.memory_kind) return a.memory_kind < b.memory_kind ? -1 : 1;
      return 0;
    }
    case CfiFrame::kNamedFrame:
      return a.name.compare(b.name) < 0 ? -1 : (a.name == b.name ? 0 : 1);
    default:
      return 0;
  }
}

int compare_resources(const CfiResource& a, const CfiResource& b) {
  if (&a == &b) return 0;
  if (a.tag != b.tag) return a.tag < b.tag ? -1 : 1;
  if (a.offset != b.offset) return a.offset < b.offset ? -1 : 1;
  if (const int c = a.name.compare(b.name); c != 0) return c < 0 ? -1 : 1;
  if (a.frame == nullptr || b.frame == nullptr) {
    // At least one side is null here, so the pointers are equal only if both are. A resource
    // without a frame comes before one that has a frame.
    if (a.frame == b.frame) return 0;
    return a.frame == nullptr ? -1 : 1;
  }
  return compare_frames(*a.frame, *b.frame);
}

int compare_resource_pointers(const CfiResource* a, const CfiResource* b) {
  if (a == b) return 0;
  if (a == nullptr || b == nullptr) return a == nullptr ? -1 : 1;
  return compare_resources(*a, *b);
}

template <class List, class Compare>
int compare_lists(const List& a, const List& b, Compare compare) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const int c = compare(a[i], b[i]); c != 0) return c;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int compare_parts(const std::map<std::uint32_t, std::vector<std::uint32_t>>& a,
                  const std::map<std::uint32_t, std::vector<std::uint32_t>>& b) {
  auto ia = a.begin();
  auto ib = b.begin();
  // Maps iterate in key order, so both can be walked in step. {5: [1]} comes before {5: [1, 7]} by
  // its list, before {6: [1]} by its key, and before {5: [1], 7: [2]} because it ends first.
  for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
    if (ia->first != ib->first) return ia->first < ib->first ? -1 : 1;
    if (ia->second != ib->second) return ia->second < ib->second ? -1 : 1;
  }
  if (ia == a.end() && ib == b.end()) return 0;
  return ia == a.end() ? -1 : 1;
}

int compare_blocks(const CfiNamesBlock* a, const CfiNamesBlock* b) {
  if (a == b) return 0;
  if (a == nullptr || b == nullptr) return a == nullptr ? -1 : 1;
  if (const int c = compare_lists(a->OwnFrames(), b->OwnFrames(), compare_frames); c != 0) return c;
  if (const int c = compare_lists(a->OwnResources(), b->OwnResources(), compare_resources); c != 0)
    return c;
  if (const int c = compare_parts(a->Parts(), b->Parts()); c != 0) return c;
  // Parents come last. Two children of the same parent object stop at the pointer test on the next
  // level, and a root comes before a block that has a parent if all else is equal.
  return compare_blocks(a->Parent(), b->Parent());
}

}  // namespace

bool cfi_frame_equal(const CfiFrame& a, const CfiFrame& b) { return compare_frames(a, b) == 0; }
bool cfi_frame_less(const CfiFrame& a, const CfiFrame& b) { return compare_frames(a, b) < 0; }
bool cfi_resource_equal(const CfiResource& a, const CfiResource& b) {
  return compare_resources(a, b) == 0;
}
bool cfi_resource_less(const CfiResource& a, const CfiResource& b) {
  return compare_resources(a, b) < 0;
}

bool resource_list_equal(const std::vector<const CfiResource*>& a,
                         const std::vector<const CfiResource*>& b) {
  // Null entries are allowed: two nulls are equal, and a null comes before a resource.
  return compare_lists(a, b, compare_resource_pointers) == 0;
}

bool resource_list_less(const std::vector<const CfiResource*>& a,
                        const std::vector<const CfiResource*>& b) {
  return compare_lists(a, b, compare_resource_pointers) < 0;
}

bool cfi_names_block_equal(const CfiNamesBlock& a, const CfiNamesBlock& b) {
  return compare_blocks(&a, &b) == 0;
}

bool cfi_names_block_less(const CfiNamesBlock& a, const CfiNamesBlock& b) {
  return compare_blocks(&a, &b) < 0;
}

}  // namespace linker
