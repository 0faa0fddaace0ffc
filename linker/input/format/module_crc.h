// The module checksum of the object format: a CRC-16 over x^16+x^15+x^2+1,
// register shifted most significant bit first, start value 0, no final
// inversion, each data byte bit-reversed before it enters. Writers feed
// every byte of a module from its start tag up to the checksum field of the
// end record; readers compare at the end record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/toolshared/crc16_tables.h"

namespace vorda {

constexpr std::uint8_t reverse8(std::uint8_t b) {
  return static_cast<std::uint8_t>(toolshared::reverse_byte(b));
}

// The tools share one CRC: the assembler's and compiler's object writers
// use the same tables.
constexpr std::uint16_t module_crc_step(std::uint16_t crc, std::uint8_t byte) {
  return toolshared::crc16_step(crc, byte);
}

constexpr std::uint16_t module_crc_update(std::uint16_t crc, const std::uint8_t* data,
                                          std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) crc = module_crc_step(crc, data[i]);
  return crc;
}

}  // namespace vorda
