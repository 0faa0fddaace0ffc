/*
 * Holds the call-graph state that all modules of a run share: the frame-segment count, the segment
 * table and two flags that stay set until the reset. Writing to any size_vector also raises the
 * shared count.
 */
#include "linker/input/function_records.h"

#include <algorithm>

namespace linker {
namespace {

std::uint32_t frame_segments = 0;
std::vector<FrameSegmentPair> frame_table;
bool multweak_seen = false;
bool attributes_seen = false;

}  // namespace

void size_vector::Set(std::uint32_t index, std::uint32_t size) {
  if (index >= sizes_.size()) {
    // With 4 entries, index 5 grows the vector to 8; index 20 lies beyond 8, so it grows to 21.
    std::size_t grown = std::max<std::size_t>(sizes_.size() * 2, 4);
    if (grown <= index) grown = std::size_t{index} + 1;
    sizes_.resize(grown, 0);
  }
  sizes_[index] = size;
  raise_frame_segment_count(index + 1);
}

std::uint32_t frame_segment_count() { return frame_segments; }
void raise_frame_segment_count(std::uint32_t count) {
  frame_segments = std::max(frame_segments, count);
}
std::vector<FrameSegmentPair>& frame_segment_table() { return frame_table; }
bool multweak_entries_seen() { return multweak_seen; }
void note_multweak_entry() { multweak_seen = true; }
bool attribute_bytes_seen() { return attributes_seen; }
void note_attribute_bytes() { attributes_seen = true; }

void reset_function_records() {
  frame_segments = 0;
  frame_table.clear();
  multweak_seen = false;
  attributes_seen = false;
}

}  // namespace linker
