// The placement driver: runs the "-Z"/"-P" placement commands against the
// address space, gives every remaining segment part its address, and
// checks the result for overlapping pieces.
#pragma once

#include <cstdint>

#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct segment_record;
struct placement_command;
class AddressSharingTable;
class UsedRangesTable;

// Places the segments of all placement commands. Final placement returns
// the segments placed (linked through their next-segment link) for the
// address pass and puts them on the master segment list; test placement
// (final_placement false) reports nothing, sends blocks that fit nowhere
// to the overflow area and returns nullptr.
// absolute_segments: the program's absolute segments (linked through their
// next-segment link), whose ranges are reserved before any command runs.
segment_record* place_all_segments(segment_record* absolute_segments, bool final_placement);

// The same over a given command list and used-ranges table, which the
// caller has filled with what is fixed already.
segment_record* run_placement_commands(placement_command*& commands, UsedRangesTable& used,
                                       bool final_placement);

// Reserves absolute segments (with their "-K" copies) and the absolute
// content of every program module.
// Only the final placement reports copies outside the address range.
void reserve_absolute_content(UsedRangesTable& used, segment_record* absolute_segments,
                              bool final_placement = true);

// The address pass over the master segment list: every part of every
// placed segment gets its final address.
void place_remaining_segments();

// Reports every pair of pieces of the program that occupy the same bytes
// (errors 24, 77, 78, or warning 18 after "-z").
void check_overlaps(const AddressSharingTable& sharing);

// FARDATA, FARCONST and FARCODE: placed in pieces that do not cross a
// 64 KB boundary.
bool is_far_type(std::uint8_t segment_type);
// The ranges cut at every 64 KB boundary (from the top when downward), in
// range order, until the pieces hold limit bytes.
AreaRangeVector far_pieces(const AreaRangeVector& ranges, bool downward,
                           const CheckedInt64& limit);
// After placing into the pieces: the full ranges continue at the first
// piece with room left; none left empties them.
void consume_far_pieces(AreaRangeVector& full, const AreaRangeVector& pieces, bool downward);

// Where test placement puts blocks that fit nowhere: above every 32-bit
// address.
AreaRange overflow_area();

}  // namespace linker
