// The address pass after the placement driver: segments not placed yet go
// into their range records, and every part of every segment gets its final
// address.
#pragma once

#include <cstdint>

#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct segment_record;

// Places a block of size bytes aligned to 2^alignment at the low end of
// the range (the high end when downward) and cuts it out of the range.
// A block that does not fit is an internal error.
AreaAddress place_block(AreaRange* range, const CheckedInt64& size, std::uint8_t alignment,
                        bool downward);

// The size of a segment for the address pass; max_alignment gets the
// largest alignment of its parts.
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

}  // namespace linker
