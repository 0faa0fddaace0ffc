// Growable byte vectors of the link phase (module byte stores, collected
// expression bytes).
#pragma once

#include <cstdint>
#include <vector>

namespace linker {

using ByteVector = std::vector<std::uint8_t>;

// 7-bit groups from the lowest, bit 7 set while more groups follow; zero is
// the single byte 0.
void append_varint64(std::uint64_t value, ByteVector& bytes);

// A copy of [first, last).
ByteVector byte_vector_from_span(const std::uint8_t* first, const std::uint8_t* last);

}  // namespace linker
