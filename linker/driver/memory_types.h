// Memory names in option arguments: the relocation areas that "-V"
// declares, then the built-in memory types valid for the selected
// processor. Readers take a cursor into the argument and move it past what
// they read; they return false when the text does not fit.
#pragma once

#include <cstdint>
#include <string>

#include "linker/placement/area.h"

namespace linker {

// Reads a memory name up to the first of the terminator characters and
// gives its area. Error 102 when the text ends first or the name is
// unknown; the reading fails then.
bool parse_memory_type_name(const char*& cursor, const char* terminators, VoArea& area);

// "-V": a built-in memory-type name up to ")" (the cursor stops on it).
// Fails without a message when there is no ")"; an unknown name is error
// 102 and gives segment type 1.
bool read_memory_segment_type(const char*& cursor, std::int32_t& segment_type);

// The optional "(" memory ")" before a range list ("-M", "-U", "-h", "-J");
// the area of kind 1 without it.
bool read_memory_type_prefix(const char*& cursor, VoArea& area);

// The optional "(" ["SPLIT-"] memory [":" type] ")" before a segment list
// ("-Z", "-P").
struct PlacementPrefix {
  VoArea area;
  std::int32_t segment_type = 1;
  bool split = false;
};
bool read_placement_prefix(const char*& cursor, PlacementPrefix& prefix);

// The relocation areas "-V" declares, with the width of their values.
void declare_relocation_area(const std::string& name, VoArea area, std::uint8_t address_bits);
bool relocation_areas_declared();
// The value width of a declared area of that name; 32 for any other area.
std::uint8_t memory_address_bits(VoArea area);

// The name of the first memory type with the code that is valid for the
// selected processor; "- Unspecified -" when none.
std::string memory_type_name(std::int32_t segment_type);
// A segment's own area name when it has one, else the name of its type.
std::string segment_memory_type_text(VoArea own_area, std::int32_t segment_type);

// Forgets the declared areas (start of a run).
void reset_relocation_areas();

}  // namespace linker
