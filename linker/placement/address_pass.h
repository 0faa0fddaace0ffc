// The address pass after the placement driver: segments not placed yet
// (banked segments, segments of range groups) go into their range records,
// and every part of every segment gets its final address; "-K" copies and
// the fillers of "-H" are made on the way.
#pragma once

#include <cstdint>

#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct segment_record;

// Places a block of size bytes aligned to 2^alignment at the low end of
// the range (the high end when downward) and cuts it out of the range.
// far: the block must not cross a 64 KB page (error 85 when it is larger);
// it moves to the next page (downward: below the page boundary). The free
// bytes the alignment leaves become a filler part behind filler_owner
// (with "-H"). subject names the block in messages. A block that does not
// fit is an internal error.
AreaAddress place_block(AreaRange* range, const CheckedInt64& size, std::uint8_t alignment,
                        bool downward, bool far = false, segment_record* filler_owner = nullptr,
                        const segment_record* subject = nullptr);

// The size of a segment for the address pass; max_alignment gets the
// largest alignment of its parts. Warning 4 for parts whose open/closed
// attribute differs from the first part's, where the processor cares.
CheckedInt64 segment_block_size(segment_record* first, std::uint8_t& max_alignment);

// Part addresses from the segment's start; parts placed already keep
// theirs. Error 26 when a part would end above 0xFFFFFFFF.
void assign_segment_addresses(segment_record* first, bool common);

// Orders a chain by address (stable); a new first part takes over the
// segment's attributes and becomes the name's first record.
segment_record* sort_parts_by_address(segment_record* first);

// One segment that is placed whole: into the range when the driver has not
// placed it, then its part addresses.
void place_sequential_segment(segment_record* first, bool downward, AreaRange* range);

// A banked or far segment: every part goes on its own into its range
// record (or the group's range). Returns the first part of the chain,
// which is sorted by address afterwards.
segment_record* place_far_segment(segment_record* first, bool downward, AreaRange* range);

}  // namespace linker
