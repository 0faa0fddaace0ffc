// Wider numbers read from the linker's byte input stream.
#pragma once

#include <cstdint>

namespace linker {

// A 32-bit number stored as two 16-bit numbers, the high half first. The
// 16-bit read belongs to the byte input stream: any stream type works that
// has a free function stream_read_u16(stream&) found by argument lookup (the
// input stream supplies it next to its type).
template <class Stream>
std::uint32_t stream_read_u32(Stream& stream) {
  const std::uint32_t high = stream_read_u16(stream);
  const std::uint32_t low = stream_read_u16(stream);
  return (high << 16) | low;
}

}  // namespace linker
