/*
 * Serializes numbers and counted names byte by byte, so the result does not depend on the host's
 * byte order; numbers advance the position in the caller's buffer, while names go straight to the
 * writer callback.
 */
#include "runtime/toolshared/object_staging.h"

#include <cstring>

namespace toolshared {

void put_buffer_word(StagingBuffer& buffer, std::uint32_t value) {
  // A value of 0x1234 stores 0x12, then 0x34; its upper 16 bits are dropped.
  buffer.data[buffer.position] = static_cast<std::uint8_t>(value >> 8);
  buffer.data[buffer.position + 1] = static_cast<std::uint8_t>(value);
  buffer.position += 2;
}

void put_buffer_long(StagingBuffer& buffer, std::uint32_t value) {
  buffer.data[buffer.position] = static_cast<std::uint8_t>(value >> 24);
  buffer.data[buffer.position + 1] = static_cast<std::uint8_t>(value >> 16);
  buffer.data[buffer.position + 2] = static_cast<std::uint8_t>(value >> 8);
  buffer.data[buffer.position + 3] = static_cast<std::uint8_t>(value);
  buffer.position += 4;
}

void put_object_string(const char* text, ByteWriter write) {
  std::size_t length = std::strlen(text);
  if (length > 255) length = 255;
  write(static_cast<std::uint8_t>(length));
  for (std::size_t i = 0; i < length; ++i) write(static_cast<std::uint8_t>(text[i]));
}

}  // namespace toolshared
