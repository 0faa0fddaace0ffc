// Which pairs of segment types lie in different address spaces, by
// processor. Codes are object-format segment-type codes (0 UNTYPED, 1 CODE,
// 2 DATA, 3 XDATA, 4 IDATA, 5 BIT, 6 REGISTER, 7 CONST, 8.. the near, far
// and huge variants).
#pragma once

#include <cstdint>

namespace linker {

// Maps the near/far/huge variants to DATA, CONST or CODE; bits above the
// low byte and other codes are kept.
std::int32_t base_segment_type(std::int32_t type);

// The rule for a named processor (the processor table's "-c" keyword);
// processors without a row of their own never separate spaces. Not
// symmetric for every processor: pass the segment's own type first.
bool separate_address_spaces_for(const char* processor, std::int32_t first_type,
                                 std::int32_t second_type);

// The rule for the selected processor.
bool separate_address_spaces(std::int32_t first_type, std::int32_t second_type);

// Hands the rule to the segment-space table (once per run is enough).
void install_address_space_rule();

}  // namespace linker
