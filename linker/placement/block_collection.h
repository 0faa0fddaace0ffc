// The payloads of records that a module decodes later, kept back to back in
// the order read. Block i starts where block i - 1 ends.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/placement/byte_buffer.h"

namespace linker {

struct BlockCollection {
  std::vector<std::uint32_t> block_lengths;
  std::vector<std::uint8_t> bytes;
};

// Called once per block with its first and end byte and the context.
using BlockReader = void (*)(const std::uint8_t* first, const std::uint8_t* end, void* context);

// Appends all bytes of the buffer as one block.
void append_block(BlockCollection& collection, bb_buffer& buffer);
void for_each_block(const BlockCollection& collection, void* context, BlockReader reader);

}  // namespace linker
