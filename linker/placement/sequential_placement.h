// Sequential placement ("-Z"): the segments of a command go one after the
// other into its ranges, each at the first place where it fits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct segment_record;
struct placement_command;
class UsedRangesTable;

// One "-Z" command at work: its working ranges (already reversed for a
// downward command) and where blocks that fit nowhere go in a test
// placement.
struct SequentialRun {
  UsedRangesTable& used;
  placement_command* command = nullptr;  // null in unit tests: no texts
  AreaRangeVector& ranges;
  std::uint8_t direction = 1;  // 1 upward, 2 downward
  bool final_placement = true;
  // Test placement only: the range that takes what does not fit.
  AreaRange* overflow = nullptr;
};

struct SegmentBlock {
  segment_record* first_part = nullptr;
  // The block ends before this part (null: the end of the chain).
  segment_record* stop = nullptr;
  CheckedInt64 size;
  std::uint8_t alignment = 0;
  segment_record* filler_owner = nullptr;
  int filler_mode = 1;
  // 0: record the results on the name and give the parts their addresses
  // now; 2: leave that to the address pass.
  int record_flag = 0;
};

// Whether a block of size bytes aligned to 2^alignment fits [first, last]
// and where it starts.
bool fits_in_range(std::uint8_t alignment, const CheckedInt64& size, const CheckedInt64& first,
                   const CheckedInt64& last, std::uint8_t direction, CheckedInt64& start);

// Places one block from the cursor on; returns the new cursor. Error 16
// when no range holds it (final placement).
std::size_t place_segment_block(SequentialRun& run, std::size_t cursor, const SegmentBlock& block);

// Places every segment of the list (first records linked through their
// next-segment link); split places groups of parts instead of whole
// segments. Returns the first segment.
segment_record* place_sequential_command(SequentialRun& run, bool split,
                                         segment_record* first_segment);

// The parts after the first, up to stop, get addresses behind it.
void assign_part_addresses(segment_record* first, segment_record* stop);

// Reserves the ranges of the "-K" copies of a block; error 154 for a copy
// outside 0 to 0xFFFFFFFF (test placements leave the report to the final
// one).
void reserve_duplicates(AreaAddress address, segment_record* first_part, const CheckedInt64& size,
                        UsedRangesTable& used, bool report = true);

// Index of the first range that holds [start, start + size - 1] (the
// start alone for size 0); -1 when none does.
std::int32_t range_index_of(const CheckedInt64& start, const CheckedInt64& size,
                            const AreaRangeVector& ranges);

// Ranges made empty while placing leave the list.
void drop_empty_ranges(AreaRangeVector& ranges);

}  // namespace linker
