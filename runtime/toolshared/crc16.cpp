#include "runtime/toolshared/crc16.h"

#include "runtime/toolshared/crc16_tables.h"

namespace toolshared {

std::uint16_t crc16_update(std::uint16_t reg, std::uint8_t byte) {
  return crc16_step(reg, byte);
}

}  // namespace toolshared
