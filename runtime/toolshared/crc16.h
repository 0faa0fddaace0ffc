// The one CRC-16 of the object modules.
#pragma once

#include <cstddef>
#include <cstdint>

namespace toolshared {

// register := ((register << 8) & 0xFFFF) ^ TA[byte] ^ TB[register >> 8]
std::uint16_t crc16_update(std::uint16_t reg, std::uint8_t byte);

// The register after `count` bytes, four at a time.
std::uint16_t crc16_fold(std::uint16_t reg, const std::uint8_t* bytes, std::size_t count);

}  // namespace toolshared
