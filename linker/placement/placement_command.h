// Placement commands: one per "-Z" (sequential) or "-P" (packed) option,
// naming the segments to place and the address ranges to place them in.
// The option handlers make them while the options are applied; the
// placement driver orders them, lets commands without ranges inherit the
// ranges of the command before them, and places them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linker/placement/area_range.h"

namespace linker {

struct segment_record;
struct segment_name_node;
// The free ranges that commands sharing one range list consume in turn;
// made by the placement driver.
struct placement_range_group;

enum : std::uint8_t { kPlacementPacked = 1, kPlacementSequential = 2 };
enum : std::uint8_t { kRangesUpward = 1, kRangesDownward = 2 };
// Split and hard placement: 1 off, 2 on.
enum : std::uint8_t { kPlacementOff = 1, kPlacementOn = 2 };

// Segment-name flag set by the placement driver: the name places a far
// segment type (FARDATA, FARCONST, FARCODE).
inline constexpr std::uint8_t kSegmentNameFar = 0x02;

struct placement_command {
  placement_command* next = nullptr;  // the command list, in creation order
  std::uint8_t kind = kPlacementSequential;
  std::uint8_t range_direction = kRangesUpward;
  std::uint8_t split = kPlacementOff;
  std::uint8_t hard_placement = kPlacementOff;
  // The placement declarations of the named segments in the order written,
  // linked through their next-segment link.
  segment_record* segments = nullptr;
  // The names of those segments in the same order, taken when the command
  // is made: chaining relinks the declarations' next-segment links later.
  std::vector<segment_name_node*> names;
  // The ranges as given, each with its flag byte (1: an open range).
  AreaRangeVector ranges;
  // Occurrence number of the option among all options read; the placement
  // driver sorts by it.
  std::int32_t order_number = 0;
  std::string option_text;  // "-Z" or "-P"
  std::string argument;     // as written
  std::int32_t segment_type = 1;
  segment_record* first_content_part = nullptr;  // set by the placement driver
  placement_range_group* range_group = nullptr;  // set by the placement driver
  // Set once the placement driver has ordered the list and the ranges were
  // inherited (the relay search places the same commands many times).
  bool prepared = false;
};

// Makes a command with a copy of the ranges and appends it to the list.
placement_command* new_placement_command(const AreaRangeVector& ranges, std::uint8_t kind,
                                         std::uint8_t range_direction, std::uint8_t split,
                                         std::uint8_t hard_placement, segment_record* segments,
                                         std::int32_t order_number, const std::string& option_text,
                                         const std::string& argument, std::int32_t segment_type);

// The first command of the list, in creation order (the placement driver
// may relink the list through next).
placement_command* placement_commands();
void set_placement_commands(placement_command* first);

// The option text and argument of the first command that has a range with
// its flag byte set; false when there is none.
bool find_flagged_placement_command(std::string& option_text, std::string& argument);

// No commands (start of a run).
void reset_placement_commands();

}  // namespace linker
