#include "runtime/toolshared/crc16.h"

#include "runtime/toolshared/crc16_tables.h"

namespace toolshared {

std::uint16_t crc16_update(std::uint16_t reg, std::uint8_t byte) {
  return crc16_step(reg, byte);
}

std::uint16_t crc16_update(std::uint16_t reg, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) reg = crc16_step(reg, bytes[i]);
  return reg;
}

}  // namespace toolshared
