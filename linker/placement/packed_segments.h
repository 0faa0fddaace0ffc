// Packed segments: after every "-P" command is placed, packed blocks that
// lie next to each other in memory are joined into segments of their own,
// with made-up names such as "<CODE,DATA> 1" built from the names of the
// segments they hold. The map and the outputs treat them like any segment.
#pragma once

#include <string>

#include "linker/placement/packed_placement.h"

namespace linker {

struct segment_record;
struct segment_name_node;

// Joins the blocks of all packing results into groups: adjacent blocks
// (after alignment) of one segment type and equal "-K" data form one
// packed segment; a block of a segment that must stay together, or one the
// relay variant moved since the last packing, starts a group of its own. Returns the groups' first parts linked through next_segment, in
// memory order.
segment_record* form_packed_segments(PackResults& results);

// "<A,B>": the sorted, distinct names of the chain's parts that take
// space, shortened with ".." so that the text stays within 31 characters.
std::string packed_segment_base_name(const segment_record* first);

// Gives the chain from first on a new unique name ("<A,B> 1", "<A,B> 2",
// ...) and marks its parts as packed members.
void invent_name_for_packed_segment(segment_record* first);

// The name a packed member had before packing (null for other parts).
segment_name_node* packed_source_name(const segment_record* part);

// Start of a run: no packed segments, every base name counts from 1.
void reset_packed_segments();

}  // namespace linker
