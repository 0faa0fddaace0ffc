// The CRC-16 tables of the object modules: polynomial 0x8005, most
// significant bit first (TB), and TB indexed by the bit-reversed byte (TA),
// which lets the update take the data byte in reflected order.
#pragma once

#include <array>
#include <cstdint>

namespace toolshared {

constexpr std::array<std::uint16_t, 256> make_crc16_msb_table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned reg = byte << 8;
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 0x8000) ? (reg << 1) ^ 0x8005 : reg << 1;
    table[byte] = static_cast<std::uint16_t>(reg & 0xFFFF);
  }
  return table;
}

constexpr unsigned reverse_byte(unsigned byte) {
  unsigned result = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (byte & (1u << bit)) result |= 0x80u >> bit;
  return result;
}

constexpr std::array<std::uint16_t, 256> make_crc16_reflected_table() {
  constexpr auto msb = make_crc16_msb_table();
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) table[byte] = msb[reverse_byte(byte)];
  return table;
}

inline constexpr std::array<std::uint16_t, 256> kCrc16TableB = make_crc16_msb_table();
inline constexpr std::array<std::uint16_t, 256> kCrc16TableA = make_crc16_reflected_table();

static_assert(kCrc16TableB[1] == 0x8005);

// One step of the object modules' CRC-16: the register shifted by a byte,
// the data byte entering in reflected order. The tables are read through
// data(): an object can be megabytes, and the step should stay a few
// instructions in unoptimised and instrumented builds too.
constexpr std::uint16_t crc16_step(std::uint16_t reg, std::uint8_t byte) {
  return static_cast<std::uint16_t>(((reg << 8) & 0xFFFF) ^ kCrc16TableA.data()[byte] ^ kCrc16TableB.data()[reg >> 8]);
}

}  // namespace toolshared
