#include "runtime/toolshared/crc16.h"

#include <array>

#include "runtime/toolshared/crc16_tables.h"

namespace toolshared {
namespace {

// Two steps at once. The step is linear in the register and the byte, so
// two steps from register (h, l) over bytes b0, b1 are
//   kHigh[h] ^ kFirst[b0] ^ kTableA[b1] ^ kTableB[l],
// where kHigh and kFirst carry h and b0 through the second step.
using Crc16Table = std::array<std::uint16_t, 256>;
constexpr Crc16Table carried(const Crc16Table& first) {
  Crc16Table table{};
  for (unsigned x = 0; x < 256; ++x)
    table[x] = static_cast<std::uint16_t>(((first[x] & 0xFF) << 8) ^ kCrc16TableB[first[x] >> 8]);
  return table;
}
constexpr Crc16Table kHigh = carried(kCrc16TableB);
constexpr Crc16Table kFirst = carried(kCrc16TableA);

}  // namespace

std::uint16_t crc16_fold(std::uint16_t reg, const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    reg = static_cast<std::uint16_t>(kHigh[reg >> 8] ^ kFirst[bytes[i]] ^ kCrc16TableA[bytes[i + 1]] ^
                                     kCrc16TableB[reg & 0xFF]);
  }
  if (i < count) reg = crc16_step(reg, bytes[i]);
  return reg;
}

std::uint16_t crc16_update(std::uint16_t reg, std::uint8_t byte) {
  return crc16_step(reg, byte);
}

}  // namespace toolshared
