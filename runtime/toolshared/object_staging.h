// Pieces of the object writers that the compiler and the assembler share:
// big-endian numbers into the record staging buffer and counted names
// through the CRC-updating byte writer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace toolshared {

struct StagingBuffer {
  std::uint8_t* data;
  std::size_t position;
};

// Most significant byte first; the caller keeps the record within its
// buffer (records are flushed before they can grow past it).
void put_buffer_word(StagingBuffer& buffer, std::uint32_t value);
void put_buffer_long(StagingBuffer& buffer, std::uint32_t value);

using ByteWriter = void (*)(std::uint8_t byte);

// A length byte, then the characters. The length byte holds at most 255,
// so a longer text is cut there rather than written with a wrapped count.
void put_object_string(const char* text, ByteWriter write);

}  // namespace toolshared
