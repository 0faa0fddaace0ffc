// Filler segments and parts: with "-H" the linker covers bytes that no
// module defines (alignment gaps, the unused rest of ranges, the "-h"
// ranges) with records of the internal module "?FILLER_BYTES", whose bytes
// the outputs take from the "-H" string. Without "-H" nothing is made.
#pragma once

#include <cstdint>

#include "linker/placement/area_address.h"

namespace linker {

struct segment_record;
struct module_record;
struct placement_command;
class UsedRangesTable;

// A new segment "?FILL<n>" of the type in the module (n counts from 1 in
// each run); it becomes its name's first record.
segment_record* new_fill_segment(std::uint8_t segment_type, module_record* module);

// A filler over [first, last] for the owner: a new filler segment when
// new_segment, else a new part of the owner's segment (the caller links
// it into the chain). Null when "-H" was not given, the span is empty, the
// owner is BIT or its segment holds no contents, or the span lies outside
// every "-h" range of the owner's address space.
segment_record* fill_gap(segment_record* owner, const AreaAddress& first, const AreaAddress& last,
                         bool new_segment);

// The filler segments made while the commands were placed, linked through
// their next-segment link, in the order made; the list is emptied.
segment_record* take_placement_fillers();
void note_placement_filler(segment_record* filler);

// The filler segments of the free space: the "-h" ranges when given, the
// code-alignment ends of the command ranges for "-hc" (rx only), else the
// unused rest of the ranges of every command that places contents. placed
// holds the segments placed so far (linked through next_segment), whose
// parts count as used, as do the banks, which the address pass fills.
// Every filler is reserved in used. Returns the fillers linked through
// their next-segment link.
segment_record* place_fillers(UsedRangesTable& used, placement_command* commands,
                              segment_record* placed);

// Filler parts over the alignment gaps between the parts of a placed
// segment.
void fill_alignment_gaps(segment_record* first);

// Start of a run: the counter of filler names starts again.
void reset_fillers();

}  // namespace linker
