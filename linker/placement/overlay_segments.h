// The segments the call-graph computation makes (static overlay areas and
// function tables), their names, and the steps around placement that turn
// overlay offsets into addresses and check the small memories.
#pragma once

#include <cstdint>

#include "linker/placement/area_address.h"

namespace linker {

struct segment_record;

// A part of the linker's own module "?ABS_ENTRY_MOD" for the named
// segment, at the head of the module's parts. Errors 72 (no "-Z", "-b" or
// "-P" declares the segment) and 71 (a bank declaration or another segment
// type, on the 8051 group) are fatal.
segment_record* make_linker_segment_part(const char* name, std::uint8_t segment_type,
                                         std::uint32_t size, std::uint32_t part_number,
                                         bool has_contents);

// One static overlay part per overlay area (count of them) with a
// non-zero size.
void make_static_overlay_segments(const std::uint32_t* sizes, std::size_t count);

// Column heads of the listings.
const char* overlay_area_name(std::size_t area);
const char* stack_area_name(std::size_t stack);

// The address of the segment's first part; offset 0 in the unnamed area of
// kind 1 when the segment has none.
AreaAddress segment_start_address(const char* name);

// After placement: overlay bases, table entries and function values become
// addresses; warning 17 for segments beyond the small memories.
void apply_overlay_addresses(bool static_overlay_map);

// Before placement (8051): the parts of an overlayable segment share
// addresses unless one refers to the other.
void size_overlay_segments();

}  // namespace linker
