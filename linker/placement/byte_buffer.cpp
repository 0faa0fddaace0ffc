/*
 * Implements the chunk chains and their descriptor pool. Writes fill the current chunk, and
 * bb_reserve supplies room by stepping into a leftover chunk, linking a new one or consolidating
 * the chain. The current chunk's length lags behind the fill, so readers bring it up to date
 * before walking the chain. All buffers share the pool, the lookup cache and the output sink, none
 * of which is locked.
 */
#include "linker/placement/byte_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

constexpr std::uint32_t kDescriptorsPerBlock = 100;
// A buffer grows by new chunks until it holds this many chunks' worth of
// data; the next chunk it needs makes it consolidate.
constexpr std::uint64_t kChunksBeforeConsolidation = 20;
constexpr std::uint64_t kConsolidationFactor = 10;
constexpr std::uint64_t kMaxOffset = 0xFFFFFFFFu;

// The free list runs through the next links of the descriptors themselves, the same link that
// chains chunks in a buffer.
struct PoolBlock {
  PoolBlock* next;
  bb_buf* free_list;
  bb_buf descriptors[kDescriptorsPerBlock];
};

// Descriptors are taken from and returned to this block's free list alone; older blocks are
// reached just to be freed.
PoolBlock* newest_block = nullptr;
std::uint32_t descriptors_in_use = 0;

// The one-entry lookup cache: the chunk last found, and its buffer.
const bb_buffer* cached_buffer = nullptr;
bb_buf* cached_chunk = nullptr;

void write_to_stdout(void*, const std::uint8_t* bytes, std::size_t n) {
  std::fwrite(bytes, 1, n, stdout);
}

bb_output_sink output_sink = &write_to_stdout;
void* output_context = nullptr;

void free_pool_blocks() {
  while (newest_block != nullptr) {
    PoolBlock* next = newest_block->next;
    std::free(newest_block);
    newest_block = next;
  }
}

// The descriptor joins the newest block's list even if it belongs to an older block, which works
// because the blocks are all freed together. Its next link is overwritten, and its memory is gone
// if it was the last one in use. The cache must be cleared first, or a later lookup could return a
// released chunk.
void release_descriptor(bb_buf* chunk) {
  if (chunk == cached_chunk) {
    cached_chunk = nullptr;
    cached_buffer = nullptr;
  }
  chunk->next = newest_block->free_list;
  newest_block->free_list = chunk;
  if (--descriptors_in_use == 0) free_pool_blocks();
}

void settle_current(bb_buffer& buffer) { bb_settle_current(buffer); }

// Added in 64 bits so that a chunk ending at the top of the 32-bit offset range does not wrap to a
// small number.
std::uint64_t chunk_end(const bb_buf* chunk) { return std::uint64_t{chunk->start} + chunk->length; }

// Uses the fill, since the current chunk's recorded length may be out of date.
std::uint64_t write_position(const bb_buffer& buffer) {
  if (buffer.current == nullptr) return 0;
  return std::uint64_t{buffer.current->start} + buffer.fill;
}

void link_new_chunk(bb_buffer& buffer, std::uint32_t size) {
  bb_buf* chunk = bb_new_buf();
  chunk->data = static_cast<std::uint8_t*>(heap_alloc_counted(size));
  if (buffer.current == nullptr) {
    buffer.head = chunk;
  } else {
    // Must come before current and fill change, because the write position is computed from them.
    // The first chunk keeps the start 0 of a cleared descriptor.
    chunk->start = static_cast<std::uint32_t>(write_position(buffer));
    buffer.current->length = buffer.fill;
    buffer.current->next = chunk;
  }
  buffer.current = chunk;
  buffer.fill = 0;
  buffer.end = size;
}

// Moves on to a chunk left behind the current one from earlier use.
void step_into_next_chunk(bb_buffer& buffer) {
  buffer.current->length = buffer.fill;
  buffer.current = buffer.current->next;
  buffer.fill = 0;
  // A chunk with a successor may be filled just to its recorded length; writing further would
  // overlap the offsets at which the successor starts.
  buffer.end = buffer.current->next != nullptr ? buffer.current->length : buffer.chunk_size;
}

// Copies the whole buffer into chunks ten times larger (or twice the
// request, when that is larger) and takes them over.
void consolidate(bb_buffer& buffer, std::uint32_t n) {
  // With 100-byte chunks a request for 50 bytes gives 1000-byte chunks, and one for 4000 gives
  // 8000.
  const std::uint64_t size =
      std::max(kConsolidationFactor * buffer.chunk_size, 2 * std::uint64_t{n});
  // Offsets are 32-bit: a buffer that cannot be addressed cannot be held.
  if (size > kMaxOffset) out_of_memory();
  bb_buffer larger;
  larger.chunk_size = static_cast<std::uint32_t>(size);
  bb_copy_chunks(buffer, larger);
  bb_close(buffer, false);
  // Closing emptied the buffer and reset its flags to the defaults, which match those of the new
  // chain, so these five fields complete the takeover.
  buffer.head = larger.head;
  buffer.current = larger.current;
  buffer.fill = larger.fill;
  buffer.end = larger.end;
  buffer.chunk_size = larger.chunk_size;
}

// The chunk whose bytes reach the offset, searching up to the current chunk
// (which the caller has settled); null when the offset lies beyond the data.
bb_buf* first_chunk_reaching(const bb_buffer& buffer, std::uint32_t offset) {
  for (bb_buf* chunk = buffer.head; chunk != nullptr; chunk = chunk->next) {
    if (offset <= chunk_end(chunk)) return chunk;
    if (chunk == buffer.current) break;
  }
  return nullptr;
}

// Walks end at the current chunk because chunks linked behind it hold no data.
bb_buf* next_data_chunk(const bb_buffer& buffer, const bb_buf* chunk) {
  return chunk == buffer.current ? nullptr : chunk->next;
}

std::int32_t as_parameter(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

bb_buf* bb_new_buf() {
  // Looking at the newest block is enough: a block is added just when this list is empty, and
  // released descriptors come back to the newest one.
  if (newest_block == nullptr || newest_block->free_list == nullptr) {
    auto* block = static_cast<PoolBlock*>(heap_alloc_counted(sizeof(PoolBlock)));
    block->next = newest_block;
    block->free_list = nullptr;
    // Threaded from the last to the first, so descriptors are handed out in array order.
    for (std::uint32_t i = kDescriptorsPerBlock; i-- > 0;) {
      block->descriptors[i].next = block->free_list;
      block->free_list = &block->descriptors[i];
    }
    newest_block = block;
  }
  bb_buf* chunk = newest_block->free_list;
  newest_block->free_list = chunk->next;
  *chunk = bb_buf{};
  ++descriptors_in_use;
  return chunk;
}

// Needed before chunk lengths are read, as bb_write advances the fill and leaves the length alone.
void bb_settle_current(bb_buffer& buffer) {
  if (buffer.current == nullptr) return;
  buffer.current->length = buffer.length_is_end ? buffer.end : buffer.fill;
}

std::uint32_t bb_descriptors_in_use() { return descriptors_in_use; }

void bb_open(bb_buffer& buffer, std::uint32_t size) {
  // Old contents are dropped unwritten. Without this the new chunk would be appended to the old
  // chain.
  if (buffer.head != nullptr) bb_close(buffer, false);
  buffer.chunk_size = size;
  buffer.owns_data = true;
  link_new_chunk(buffer, size);
}

std::uint32_t bb_tell(const bb_buffer& buffer) {
  return static_cast<std::uint32_t>(write_position(buffer));
}

// Loops until the current chunk has room. Space left at the end of a chunk is given up, but
// offsets stay gapless: with 90 of 100 bytes used, reserving 20 links a chunk that starts at
// offset 90.
void bb_reserve(bb_buffer& buffer, std::uint32_t n) {
  for (;;) {
    if (std::uint64_t{buffer.fill} + n <= buffer.end) return;
    if (write_position(buffer) + n > kMaxOffset) out_of_memory();
    if (buffer.current != nullptr && buffer.current->next != nullptr) {
      step_into_next_chunk(buffer);
      continue;
    }
    // With 100-byte chunks, position 2000 gives 20 and still links a chunk; position 2100 gives 21
    // and consolidates.
    const std::uint64_t chunks_used =
        buffer.chunk_size == 0 ? 0 : write_position(buffer) / buffer.chunk_size;
    // A request larger than a chunk must not link one of the usual size, since it would never fit
    // and the loop would not end.
    if (buffer.chunk_size != 0 && n <= buffer.chunk_size &&
        chunks_used <= kChunksBeforeConsolidation) {
      link_new_chunk(buffer, buffer.chunk_size);
      continue;
    }
    // This also serves a buffer that was never opened: a 10-byte write sets the chunk size to 20,
    // and the next pass links the first chunk.
    consolidate(buffer, n);
  }
}

void bb_write(bb_buffer& buffer, const void* bytes, std::uint32_t n) {
  const auto* from = static_cast<const std::uint8_t*>(bytes);
  while (n > 0) {
    // A full chunk needs one more byte of room; a buffer without chunks
    // gets its first chunk sized for the whole write.
    if (buffer.fill == buffer.end) bb_reserve(buffer, buffer.head == nullptr ? n : 1);
    // A write may be split over chunks; callers that need contiguous bytes must reserve them
    // first.
    const std::uint32_t take = std::min(n, buffer.end - buffer.fill);
    std::memcpy(buffer.current->data + buffer.fill, from, take);
    buffer.fill += take;
    from += take;
    n -= take;
  }
}

void bb_append(bb_buffer& source, bb_buffer& destination) {
  settle_current(source);
  if (&source == &destination) {
    // Growing the destination could consolidate the chunks being read.
    std::vector<std::uint8_t> copy;
    for (bb_buf* chunk = source.head; chunk != nullptr; chunk = next_data_chunk(source, chunk))
      copy.insert(copy.end(), chunk->data, chunk->data + chunk->length);
    bb_write(destination, copy.data(), static_cast<std::uint32_t>(copy.size()));
    return;
  }
  for (bb_buf* chunk = source.head; chunk != nullptr; chunk = next_data_chunk(source, chunk))
    bb_write(destination, chunk->data, chunk->length);
}

void bb_copy_chunks(bb_buffer& source, bb_buffer& destination) {
  settle_current(source);
  for (bb_buf* chunk = source.head; chunk != nullptr; chunk = next_data_chunk(source, chunk)) {
    // Reserving 0 bytes in an empty destination links no chunk, so the copy below would go through
    // a null current pointer.
    if (chunk->length == 0) continue;
    bb_reserve(destination, chunk->length);
    std::memcpy(destination.current->data + destination.fill, chunk->data, chunk->length);
    destination.fill += chunk->length;
  }
}

bb_buf* bb_find_buf(std::uint32_t offset, bb_buffer& buffer) {
  // The length is raised but never lowered here, so a length already settled to the capacity
  // survives.
  if (buffer.current != nullptr && buffer.fill > buffer.current->length)
    buffer.current->length = buffer.fill;
  // The end is excluded, unlike in the search below, where an offset on a boundary yields the
  // earlier chunk and bb_get_ptr moves on to the next.
  if (cached_buffer == &buffer && cached_chunk != nullptr && cached_chunk->start <= offset &&
      offset < chunk_end(cached_chunk))
    return cached_chunk;
  if (buffer.head == nullptr)
    internal_error("bb_find_buf - M15", "no data", as_parameter(offset), 0);
  for (bb_buf* chunk = buffer.head; chunk != nullptr; chunk = chunk->next) {
    if (offset <= chunk_end(chunk)) {
      cached_buffer = &buffer;
      cached_chunk = chunk;
      return chunk;
    }
  }
  internal_error("bb_find_buf - M15", "missing data", as_parameter(offset), 0);
}

void bb_get_ptr_no_data(std::uint32_t offset, const bb_buf* chunk) {
  internal_error("bb_get_ptr - M15", "no data", as_parameter(offset), as_parameter(chunk->start));
}

// The sum wraps modulo 2^32. A length of 0 returns before the checks, so any offset is accepted
// with it.
std::uint32_t bb_sum_string(bb_buffer& buffer, std::uint32_t offset, std::uint32_t n) {
  if (n == 0) return 0;
  constexpr const char* kFunction = "bb_sum_string";
  if (buffer.head == nullptr)
    internal_error(kFunction, "no data", as_parameter(offset), as_parameter(n));
  settle_current(buffer);
  const bb_buf* chunk = first_chunk_reaching(buffer, offset);
  if (chunk == nullptr)
    internal_error(kFunction, "missing data", as_parameter(offset), as_parameter(n));
  std::uint32_t sum = 0;
  std::uint32_t at = offset - chunk->start;
  for (std::uint32_t left = n; left > 0;) {
    // Reached when the offset falls on a chunk's end, when a chunk is used up or when it is empty.
    // For 10 bytes from offset 95 in 100-byte chunks, 5 come from each of two chunks.
    if (at == chunk->length) {
      chunk = next_data_chunk(buffer, chunk);
      if (chunk == nullptr)
        internal_error(kFunction, "passed end of buffer", as_parameter(offset), as_parameter(n));
      at = 0;
      continue;
    }
    const std::uint32_t take = std::min(left, chunk->length - at);
    for (std::uint32_t i = 0; i < take; ++i) sum += chunk->data[at + i];
    at += take;
    left -= take;
  }
  return sum;
}

void bb_dump_string(bb_buffer& buffer, std::uint32_t offset, std::uint32_t n) {
  if (n == 0) return;
  constexpr const char* kFunction = "bb_dump_string - M15";
  if (buffer.head == nullptr)
    internal_error(kFunction, "no data", as_parameter(offset), as_parameter(n));
  settle_current(buffer);
  const bb_buf* chunk = first_chunk_reaching(buffer, offset);
  if (chunk == nullptr)
    internal_error(kFunction, "missing data", as_parameter(offset), as_parameter(n));
  std::uint32_t at = offset - chunk->start;
  for (std::uint32_t left = n; left > 0;) {
    if (at == chunk->length) {
      chunk = next_data_chunk(buffer, chunk);
      // Writing fewer bytes than asked would leave a silently short output.
      if (chunk == nullptr)
        internal_error(kFunction, "passed end of buffer", as_parameter(offset), as_parameter(n));
      at = 0;
      continue;
    }
    const std::uint32_t take = std::min(left, chunk->length - at);
    // Bytes go out chunk by chunk, so some may already be written when the end of the data is
    // found.
    output_sink(output_context, chunk->data + at, take);
    at += take;
    left -= take;
  }
}

std::uint32_t bb_sum_all(bb_buffer& buffer) {
  settle_current(buffer);
  std::uint32_t sum = 0;
  for (const bb_buf* chunk = buffer.head; chunk != nullptr; chunk = next_data_chunk(buffer, chunk))
    for (std::uint32_t i = 0; i < chunk->length; ++i) sum += chunk->data[i];
  return sum;
}

void bb_close(bb_buffer& buffer, bool write) {
  settle_current(buffer);
  bool in_data = true;  // chunks after the current one hold no data
  for (bb_buf* chunk = buffer.head; chunk != nullptr;) {
    // Read before the release, which overwrites the link and may free the descriptor's block.
    bb_buf* next = chunk->next;
    if (write && in_data && chunk->length > 0)
      output_sink(output_context, chunk->data, chunk->length);
    if (chunk == buffer.current) in_data = false;
    // Data laid over memory the buffer does not own is left to its owner.
    if (buffer.owns_data) std::free(chunk->data);
    release_descriptor(chunk);
    chunk = next;
  }
  // The chunk size is kept, so a later write can link chunks without another bb_open.
  buffer.head = nullptr;
  buffer.current = nullptr;
  buffer.fill = 0;
  buffer.end = 0;
  buffer.length_is_end = false;
  buffer.owns_data = true;
}

void bb_set_output_sink(bb_output_sink sink, void* context) {
  // A null sink restores standard output and drops the context with it.
  output_sink = sink != nullptr ? sink : &write_to_stdout;
  output_context = sink != nullptr ? context : nullptr;
}

}  // namespace linker
