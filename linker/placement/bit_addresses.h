// Bit addresses of bit-addressable memory and the bytes that hold them,
// per processor.
#pragma once

#include <cstdint>

#include "linker/placement/area_address.h"

namespace linker {

// The byte that holds a BIT-area address; any other address unchanged.
AreaAddress bit_to_byte_address(const AreaAddress& address);
// Whether the byte holds addressable bits; with an output, the bit address
// of its bit 0.
bool byte_to_bit_address(AreaAddress* bit, const AreaAddress& byte);
// (byte address * 8) | bit for processors with a bit area (not 8051, x51).
std::uint32_t bit_address_to_bit_number(const AreaAddress& address);

// Pure forms on numbers for a processor name, used by the two above.
std::int64_t bit_to_byte_number(const char* processor, std::int64_t bit);
bool byte_to_bit_number(const char* processor, std::int64_t byte, std::int64_t& bit);

}  // namespace linker
