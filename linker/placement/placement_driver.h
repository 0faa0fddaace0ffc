// The placement driver: runs the "-Z"/"-P" placement commands against the
// address space, gives every remaining segment part its address, and
// checks the result for overlapping pieces.
#pragma once

namespace linker {

struct segment_record;
class AddressSharingTable;

// Places the segments of all placement commands. Final placement returns
// the segments placed (linked through their next-segment link) for the
// address pass; test placement (final_placement false) reports nothing,
// sends blocks that fit nowhere to the overflow area and returns nullptr.
// absolute_segments: the program's absolute segments (linked through their
// next-segment link), whose ranges are reserved before any command runs.
segment_record* place_all_segments(segment_record* absolute_segments, bool final_placement);

// The address pass over the master segment list: every part of every
// placed segment gets its final address.
void place_remaining_segments();

// Reports every pair of pieces of the program that occupy the same bytes
// (errors 77 to 79, or warning 18 after "-z").
void check_overlaps(const AddressSharingTable& sharing);

}  // namespace linker
