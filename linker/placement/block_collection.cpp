/*
 * Flattens chained buffers into one byte vector and replays them block by block, using the stored
 * lengths to find the boundaries.
 */
#include "linker/placement/block_collection.h"

#include <new>

#include "linker/driver/internal_error.h"

namespace linker {

void append_block(BlockCollection& collection, bb_buffer& buffer) {
  std::uint32_t size = 0;
  try {
    bb_for_each_chunk(buffer, [&](const std::uint8_t* data, std::uint32_t length) {
      collection.bytes.insert(collection.bytes.end(), data, data + length);
      size += length;
    });
    // An empty buffer still adds a block of length 0, for which the reader is called with first
    // equal to end.
    collection.block_lengths.push_back(size);
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}

void for_each_block(const BlockCollection& collection, void* context, BlockReader reader) {
  const std::uint8_t* first = collection.bytes.data();
  for (std::uint32_t length : collection.block_lengths) {
    reader(first, first + length, context);
    first += length;
  }
}

}  // namespace linker
