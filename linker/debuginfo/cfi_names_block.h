// The vocabulary of one piece of call-frame information: the frame
// addresses ("frames") and the registers or memory places ("resources")
// that its rules name. A block with a parent extends the parent's lists, so
// the chain and the block together form one numbering.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "linker/debuginfo/rc_object.h"

namespace linker {

class CfiNamesBlock;
struct CfiResource;

struct CfiFrame {
  enum Kind : std::int32_t { kStackFrame = 0, kNamedFrame = 1, kMemoryFrame = 2 };

  Kind kind = kStackFrame;
  const CfiResource* stack_pointer = nullptr;  // kind 0
  std::int32_t memory_kind = 0;                // kinds 0 and 2: a segment-type number
  std::string name;                            // kind 1
  std::uint32_t index = 0;
  const CfiNamesBlock* owner = nullptr;

  // "CFA" for the only frame of its block chain; else "CFA_" and the stack
  // pointer's or the frame's name, or "CBA_" and the index.
  std::string DisplayName() const;
};

struct CfiResource {
  std::string name;  // empty for the memory places of a child block
  std::uint8_t tag = 0;
  bool flag = false;
  const CfiFrame* frame = nullptr;  // memory places: the frame they are relative to
  std::int32_t offset = 0;
  std::uint32_t index = 0;
  const CfiNamesBlock* owner = nullptr;
};

class CfiNamesBlock : public GeRcObjectShare {
 public:
  // A block without a parent; the caller holds the first reference.
  static RcPtr<CfiNamesBlock> Create();
  // A block extending the parent's lists; it holds a reference to the parent.
  static RcPtr<CfiNamesBlock> Create(const RcPtr<const CfiNamesBlock>& parent);

  CfiNamesBlock(const CfiNamesBlock&) = delete;
  CfiNamesBlock& operator=(const CfiNamesBlock&) = delete;

  const CfiFrame& AddStackFrame(const CfiResource& stack_pointer, std::int32_t memory_kind);
  const CfiFrame& AddNamedFrame(std::string name);
  const CfiFrame& AddMemoryFrame(std::int32_t memory_kind);
  const CfiResource& AddNamedResource(std::string name, std::uint8_t tag, bool flag);
  const CfiResource& AddFrameResource(const CfiFrame& frame, std::int32_t offset, std::uint8_t tag);
  // The whole resource is made of the part; kept by the block that owns the
  // whole resource's index.
  void AddPart(const CfiResource& whole, const CfiResource& part);

  // Null for an index at or above the totals.
  const CfiFrame* Frame(std::uint32_t index) const;
  const CfiResource* Resource(std::uint32_t index) const;
  std::uint32_t PartCount(const CfiResource& whole) const;
  // Null for i at or above the part count.
  const CfiResource* Part(const CfiResource& whole, std::uint32_t i) const;

  std::uint32_t FrameBase() const { return frame_base_; }
  std::uint32_t ResourceBase() const { return resource_base_; }
  std::uint32_t OwnFrameCount() const { return static_cast<std::uint32_t>(frames_.size()); }
  std::uint32_t OwnResourceCount() const { return static_cast<std::uint32_t>(resources_.size()); }
  std::uint32_t TotalFrames() const { return frame_base_ + OwnFrameCount(); }
  std::uint32_t TotalResources() const { return resource_base_ + OwnResourceCount(); }
  const CfiNamesBlock* Parent() const { return parent_.get(); }
  // The block itself when it has no parent, else null: only root blocks
  // name registers.
  const CfiNamesBlock* RootOrNull() const { return parent_ ? nullptr : this; }

  const std::deque<CfiFrame>& OwnFrames() const { return frames_; }
  const std::deque<CfiResource>& OwnResources() const { return resources_; }
  const std::map<std::uint32_t, std::vector<std::uint32_t>>& Parts() const { return parts_; }

 private:
  CfiNamesBlock() = default;
  // The block of the chain that owns the index.
  const CfiNamesBlock* OwnerOfResource(std::uint32_t index) const;
  CfiFrame& NewFrame(CfiFrame::Kind kind);

  RcPtr<const CfiNamesBlock> parent_;
  std::uint32_t frame_base_ = 0;
  std::uint32_t resource_base_ = 0;
  // Deques keep entries in place as they grow: entries refer to each other.
  std::deque<CfiFrame> frames_;
  std::deque<CfiResource> resources_;
  std::map<std::uint32_t, std::vector<std::uint32_t>> parts_;
};

// Value equality and order of entries, lists and blocks: the flag and the
// index of a resource take no part, nor the memory kind of a kind-2 frame.
// Entries given by reference are equal when they are the same entry.
bool cfi_frame_equal(const CfiFrame& a, const CfiFrame& b);
bool cfi_frame_less(const CfiFrame& a, const CfiFrame& b);
bool cfi_resource_equal(const CfiResource& a, const CfiResource& b);
bool cfi_resource_less(const CfiResource& a, const CfiResource& b);
bool resource_list_equal(const std::vector<const CfiResource*>& a,
                         const std::vector<const CfiResource*>& b);
// Lexicographic by the resource order; a proper prefix comes first.
bool resource_list_less(const std::vector<const CfiResource*>& a,
                        const std::vector<const CfiResource*>& b);
bool cfi_names_block_equal(const CfiNamesBlock& a, const CfiNamesBlock& b);
bool cfi_names_block_less(const CfiNamesBlock& a, const CfiNamesBlock& b);

}  // namespace linker
