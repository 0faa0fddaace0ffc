#include "runtime/toolshared/crc16.h"

#include <array>

#include "runtime/toolshared/crc16_tables.h"

namespace toolshared {
namespace {

// Four steps at once. The step is linear in the register and the byte, so
// four steps from register (h, l) over bytes b0 to b3 are
//   kFromHigh[h] ^ kFromLow[l] ^ kByte0[b0] ^ kByte1[b1] ^ kByte2[b2] ^ TA[b3],
// each table carrying its share through the steps that follow it. Only the
// register's two lookups wait for the previous four bytes.
using Crc16Table = std::array<std::uint16_t, 256>;

// A register value after `steps` steps over zero bytes.
constexpr std::uint16_t after_zero_steps(std::uint16_t reg, int steps) {
  for (int i = 0; i < steps; ++i)
    reg = static_cast<std::uint16_t>(((reg << 8) & 0xFFFF) ^ kCrc16TableB[reg >> 8]);
  return reg;
}
constexpr Crc16Table carried(const Crc16Table& first, int steps) {
  Crc16Table table{};
  for (unsigned x = 0; x < 256; ++x) table[x] = after_zero_steps(first[x], steps);
  return table;
}
constexpr Crc16Table low_byte_shifted() {
  Crc16Table table{};
  for (unsigned x = 0; x < 256; ++x) table[x] = static_cast<std::uint16_t>(x << 8);
  return table;
}
constexpr Crc16Table kFromHigh = carried(kCrc16TableB, 3);
constexpr Crc16Table kFromLow = carried(low_byte_shifted(), 3);
constexpr Crc16Table kByte0 = carried(kCrc16TableA, 3);
constexpr Crc16Table kByte1 = carried(kCrc16TableA, 2);
constexpr Crc16Table kByte2 = carried(kCrc16TableA, 1);

}  // namespace

std::uint16_t crc16_fold(std::uint16_t reg, const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    reg = static_cast<std::uint16_t>(kFromHigh[reg >> 8] ^ kFromLow[reg & 0xFF] ^ kByte0[bytes[i]] ^
                                     kByte1[bytes[i + 1]] ^ kByte2[bytes[i + 2]] ^
                                     kCrc16TableA[bytes[i + 3]]);
  }
  for (; i < count; ++i) reg = crc16_step(reg, bytes[i]);
  return reg;
}

std::uint16_t crc16_update(std::uint16_t reg, std::uint8_t byte) {
  return crc16_step(reg, byte);
}

}  // namespace toolshared
