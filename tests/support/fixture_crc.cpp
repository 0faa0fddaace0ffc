#include "tests/support/fixture_crc.h"

namespace vorda_fixture {

std::uint16_t crc_step_bitwise(std::uint16_t crc, std::uint8_t byte) {
  // Feeding the data bits lowest first is the same as reversing the byte and
  // feeding it highest first.
  for (int bit = 0; bit < 8; ++bit) {
    const bool data_bit = (byte >> bit) & 1;
    const bool top_bit = (crc >> 15) & 1;
    crc = static_cast<std::uint16_t>(crc << 1);
    if (data_bit != top_bit) crc ^= 0x8005;
  }
  return crc;
}

std::uint16_t crc_bitwise(const std::uint8_t* data, std::size_t size, std::uint16_t crc) {
  for (std::size_t i = 0; i < size; ++i) crc = crc_step_bitwise(crc, data[i]);
  return crc;
}

}  // namespace vorda_fixture
