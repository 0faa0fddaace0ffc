// The module checksum of the object format: a CRC-16 over x^16+x^15+x^2+1,
// register shifted most significant bit first, start value 0, no final
// inversion, each data byte bit-reversed before it enters. Writers feed
// every byte of a module from its start tag up to the checksum field of the
// end record; readers compare at the end record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorda {

constexpr std::uint8_t reverse8(std::uint8_t b) {
  b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  b = static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
  return b;
}

namespace crc_detail {

constexpr std::array<std::uint16_t, 256> msb_first_table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i << 8;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x8000) ? (r << 1) ^ 0x8005 : r << 1;
    table[i] = static_cast<std::uint16_t>(r);
  }
  return table;
}

}  // namespace crc_detail

// T[i]: the register after shifting i * 256 eight times.
inline constexpr std::array<std::uint16_t, 256> kModuleCrcTable = crc_detail::msb_first_table();

// T indexed by the bit-reversed byte, so a step needs no reversal.
inline constexpr std::array<std::uint16_t, 256> kModuleCrcByteTable = [] {
  std::array<std::uint16_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) table[b] = kModuleCrcTable[reverse8(static_cast<std::uint8_t>(b))];
  return table;
}();

// crc = T[reverse8(b)] ^ T[crc >> 8] ^ (crc & 0xFF) << 8, which by the
// linearity of T is ((crc << 8) ^ T[(crc >> 8) ^ reverse8(b)]) in 16 bits.
constexpr std::uint16_t module_crc_step(std::uint16_t crc, std::uint8_t byte) {
  return static_cast<std::uint16_t>(kModuleCrcByteTable[byte] ^ kModuleCrcTable[crc >> 8] ^
                                    ((crc & 0xFF) << 8));
}

constexpr std::uint16_t module_crc_update(std::uint16_t crc, const std::uint8_t* data,
                                          std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) crc = module_crc_step(crc, data[i]);
  return crc;
}

}  // namespace vorda
