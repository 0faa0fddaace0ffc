// Getting the placement commands ready to run: segments that only a
// command defines leave it, the commands come into order, and commands
// without ranges take over the ranges of the command before them.
#pragma once

#include <deque>
#include <vector>

#include "linker/placement/area_range.h"

namespace linker {

struct placement_command;
struct segment_record;

// The free space that commands sharing one range list consume in turn.
struct placement_range_group {
  AreaRangeVector remaining;
  bool has_remaining = false;  // false until a command of the group ran
};

// Owns the group records of a command list.
using PlacementRangeGroups = std::deque<placement_range_group>;

// A segment whose chain holds only placement declarations leaves its
// command unless its name is referenced; a command left without segments
// leaves the list. Returns the new head.
placement_command* drop_definition_only_segments(placement_command* first);

// Stable sort by order number.
placement_command* sort_by_order_number(placement_command* first);

// Range inheritance: errors 130 and 127, warning 64.
void inherit_placement_ranges(placement_command* first, PlacementRangeGroups& groups);

// Hard placement first, then BIT first, then order of appearance.
placement_command* sort_hard_and_bit_first(placement_command* first);

// The whole preparation, in that order; returns the new head.
placement_command* prepare_placement_commands(placement_command* first,
                                              PlacementRangeGroups& groups);

// The first record of the command's first segment that still has a name,
// or null.
segment_record* first_command_segment(const placement_command& command);

// The chain of a segment with a part marked keep-together is ordered by
// decreasing alignment; a new first part takes over the segment's
// attributes. Returns the (possibly new) first record.
segment_record* order_keep_together(segment_record* first);

// Chains a segment name's parts (first and the rest of its chain) in the
// order given; the segment's own fields (next segment, range, reserve, the
// name's first and last record) move to the new first part, which is
// returned.
segment_record* relink_parts(segment_record* first, const std::vector<segment_record*>& parts);

}  // namespace linker
