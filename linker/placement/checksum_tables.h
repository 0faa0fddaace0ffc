// The tables of the "-J" checksums: the CRC step table of a width and
// polynomial, built at compile time for the two named CRCs, and the bit
// reversal of the mirrored forms.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/toolshared/crc16_tables.h"

namespace linker {

using ChecksumCrcTable = std::array<std::uint32_t, 256>;

inline constexpr std::uint32_t kCrc16Polynomial = 0x11021;
inline constexpr std::uint32_t kCrc32Polynomial = 0x04C11DB7;

// T[i]: i shifted to the top byte of the w-bit register, then eight steps
// of the shift register, in 32-bit arithmetic. Only the low w bits of the
// polynomial reach the low w bits of an entry.
constexpr ChecksumCrcTable make_checksum_crc_table(unsigned size, std::uint32_t polynomial) {
  ChecksumCrcTable table{};
  const unsigned width = 8 * size;
  const std::uint32_t top = std::uint32_t{1} << (width - 1);
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t x = i << (width - 8);
    for (int step = 0; step < 8; ++step) x = (x & top) != 0 ? (x << 1) ^ polynomial : x << 1;
    table[i] = x;
  }
  return table;
}

inline constexpr ChecksumCrcTable kCrc16Table = make_checksum_crc_table(2, kCrc16Polynomial);
inline constexpr ChecksumCrcTable kCrc32Table = make_checksum_crc_table(4, kCrc32Polynomial);

static_assert(kCrc16Table[1] == 0x1021);
static_assert(kCrc32Table[1] == 0x04C11DB7);
static_assert(kCrc32Table[2] == 0x09823B6E);

// The low w bits, for sizes 1, 2 and 4.
constexpr std::uint32_t checksum_width_mask(unsigned size) {
  return size == 4 ? 0xFFFFFFFFu : (std::uint32_t{1} << (8 * size)) - 1;
}

constexpr std::uint8_t reverse_checksum_byte(std::uint8_t b) {
  return static_cast<std::uint8_t>(toolshared::reverse_byte(b));
}

// The low 8 x size bits in reverse order (the rest cleared).
constexpr std::uint32_t reverse_checksum_bits(std::uint32_t value, unsigned size) {
  std::uint32_t result = 0;
  for (unsigned i = 0; i < size; ++i) {
    const auto byte = static_cast<std::uint8_t>(value >> (8 * i));
    result |= std::uint32_t{reverse_checksum_byte(byte)} << (8 * (size - 1 - i));
  }
  return result;
}

static_assert(reverse_checksum_bits(0x0001, 2) == 0x8000);
static_assert(reverse_checksum_bits(0x12345601, 1) == 0x80);

}  // namespace linker
