// Remembers where a relocation expression starts, so that a failed range
// check can replay it from there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "linker/placement/vorda_read_state.h"

namespace linker {

// When the value stack is empty and the start may be recorded: the stream
// position after the tag, the stream's running checksum there and the tag;
// the check counter starts again at 0. The stream provides stream_offset
// and stream_update_checksum (the linker's byte stream does).
template <class Stream>
void mark_expression_start(Stream& stream, VordaReadFields& state, std::uint8_t tag,
                           std::size_t stack_depth) {
  if (stack_depth != 0 || state.start_locked) return;
  state.start.position = stream_offset(stream);
  state.start.checksum = stream_update_checksum(stream);
  state.start.tag = tag;
  state.check_counter = 0;
}

}  // namespace linker
