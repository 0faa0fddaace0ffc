// "-K" copies: segments of the internal module "?DUPLICATED_SEGMENTS"
// named "?DUPL-<copy>-<segment>" that repeat the bytes of a segment at a
// fixed step from it.
#pragma once

#include <cstdint>

namespace linker {

struct segment_record;

// The number of copies a "-K" count gives: "*" makes one per bank after
// the first (the highest bank number minus 1).
std::int64_t duplicate_copy_count(std::uint32_t count);

// The copies of a placed segment (an absolute one as a whole, others part
// by part, each part with contents); nothing without "-K" data.
void make_duplicates(segment_record* first);

// Appends the copies made so far, ordered by address, to the master
// segment list (only when "-K" was given).
void append_duplicate_segments();

// Start of a run: no copies.
void reset_duplicates();

}  // namespace linker
