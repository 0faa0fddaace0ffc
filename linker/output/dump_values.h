// Values the record loop of the output phase computes for the current
// module (defined with the Dumper).
#pragma once

#include <cstdint>
#include <string>

#include "linker/placement/area_address.h"
#include "linker/placement/checked_int64.h"

namespace linker {

class OutputFilterM08;
struct VordaReadFields;

// The current module's part plus the offset; a part without an address
// gives an address with a null area.
AreaAddress part_offset_address(std::uint32_t part_number, const CheckedInt64& offset);

// The external's address; with the check flag an undefined external not
// reported yet is error 46 once.
AreaAddress external_value(std::uint32_t external_index, bool check);

// The explanation of a failed range check; false (nothing reported) when
// the replayed expression is empty.
bool build_operand_context_text(const CheckedInt64& value, std::uint32_t part_number,
                                const CheckedInt64& high, const CheckedInt64& low,
                                OutputFilterM08& filter, VordaReadFields& read_state,
                                std::uint32_t check_number, std::string& text);

}  // namespace linker
