// The call-graph information that modules carry for the processors with
// static overlay: one record per function, the calls it makes, and sizes
// indexed by frame-segment number. The function trees and the stack-usage
// listings of the link phase work on these records.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/placement/byte_vector.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct module_record;
struct scoped_name;
struct segment_record;

// Sizes indexed by frame-segment number; entries never written are 0.
class size_vector {
 public:
  // Grows to the index + 1 (doubling, at least 4) and raises the run's
  // frame-segment count.
  void Set(std::uint32_t index, std::uint32_t size);
  std::uint32_t Get(std::uint32_t index) const {
    return index < sizes_.size() ? sizes_[index] : 0;
  }
  std::size_t Count() const { return sizes_.size(); }
  const std::vector<std::uint32_t>& Sizes() const { return sizes_; }

 private:
  std::vector<std::uint32_t> sizes_;
};

struct call_record {
  call_record* next = nullptr;
  std::uint32_t callee = 0;  // function index; 0 for an indirect call
  std::uint16_t number_a = 0xFFFF;
  std::uint16_t number_b = 0xFFFF;
  size_vector stack_sizes;
  ByteVector bytes;  // the call's byte string, empty when it has none
};

// Record flags.
enum : std::uint32_t {
  kFunctionDefined = 0x0001,
  kFunctionIndirect = 0x0002,
  kFunctionFlag0080 = 0x0080,
  kFunctionFlag0100 = 0x0100,
  kFunctionFlag0200 = 0x0200,
  kFunctionTiny = 0x2000,
  kFunctionReferencedIndirectly = 0x10000,
};

struct function_info_record {
  // The short record of an external function holds these.
  std::uint32_t flags = 0;
  scoped_name* name = nullptr;
  call_record* overlay_calls = nullptr;
  call_record* stack_calls = nullptr;
  size_vector static_parameter_sizes;
  std::uint32_t flag_word = 0;
  // The full record of a defined function adds these.
  std::uint16_t part_number = 0;
  std::uint8_t relative = 0;
  CheckedInt64 value;
  size_vector static_local_sizes;
  call_record* indirect_calls = nullptr;
  module_record* module = nullptr;
  std::uint16_t number_a = 0xFFFF;
  std::uint16_t number_b = 0xFFFF;
  size_vector stack_sizes;
  size_vector parameter_block_sizes;
  ByteVector registers;
  // The two working register sets share one zeroed block of the count's size.
  ByteVector register_work;
  std::uint8_t register_count = 0;
};

// A frame-segment number stands for a segment name; the table keeps, per
// number, the first part of the name as static and as stack segment.
struct FrameSegmentPair {
  segment_record* static_segment = nullptr;
  segment_record* stack_segment = nullptr;
};

// The run's frame segments: the largest index written plus one over all
// size vectors (at least 4 once a fixed-layout record was read), and the
// table by number.
std::uint32_t frame_segment_count();
void raise_frame_segment_count(std::uint32_t count);
std::vector<FrameSegmentPair>& frame_segment_table();
// Whether any MULTWEAK entry was read, any attribute byte seen.
bool multweak_entries_seen();
void note_multweak_entry();
bool attribute_bytes_seen();
void note_attribute_bytes();
void reset_function_records();

}  // namespace linker
