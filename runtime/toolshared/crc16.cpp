#include "runtime/toolshared/crc16.h"

#include "runtime/toolshared/crc16_tables.h"

namespace toolshared {

std::uint16_t crc16_update(std::uint16_t reg, std::uint8_t byte) {
  return static_cast<std::uint16_t>(((reg << 8) & 0xFFFF) ^ kCrc16TableA[byte] ^ kCrc16TableB[reg >> 8]);
}

}  // namespace toolshared
