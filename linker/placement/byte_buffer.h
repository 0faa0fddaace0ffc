// Chained byte buffers: a growable buffer made of a chain of chunks,
// addressed by a 32-bit byte offset from its start. Appending never moves
// written bytes, except when a buffer grows past 20 chunks or a request is
// larger than a chunk: then it is copied once into chunks ten times larger,
// so the chain stays short and each byte is copied a bounded number of times.
// Chunk descriptors come from a shared pool so that small buffers stay cheap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace linker {

struct bb_buf {
  bb_buf* next;
  std::uint32_t start;   // offset of the chunk's first byte in its buffer
  std::uint32_t length;  // bytes in use; fixed when the chunk is closed
  std::uint8_t* data;
};

struct bb_buffer {
  bb_buf* head = nullptr;
  bb_buf* current = nullptr;
  std::uint32_t fill = 0;  // bytes written into the current chunk
  std::uint32_t end = 0;   // capacity of the current chunk
  // When the current chunk is closed its length becomes its capacity rather
  // than its fill: for a buffer laid over a block that is full from the start.
  bool length_is_end = false;
  bool owns_data = true;
  std::uint32_t chunk_size = 0;  // capacity of new chunks
};

// A cleared descriptor from the pool.
bb_buf* bb_new_buf();

void bb_open(bb_buffer& buffer, std::uint32_t size);
std::uint32_t bb_tell(const bb_buffer& buffer);
// Room for n contiguous bytes in the current chunk.
void bb_reserve(bb_buffer& buffer, std::uint32_t n);
void bb_write(bb_buffer& buffer, const void* bytes, std::uint32_t n);
void bb_append(bb_buffer& source, bb_buffer& destination);
// Appends the source chunk by chunk, each chunk's bytes reserved in one piece.
void bb_copy_chunks(bb_buffer& source, bb_buffer& destination);

// The chunk that holds the offset (at a chunk's end: that chunk).
bb_buf* bb_find_buf(std::uint32_t offset, bb_buffer& buffer);
// Out of line: the report when bb_get_ptr runs past the data.
[[noreturn]] void bb_get_ptr_no_data(std::uint32_t offset, const bb_buf* chunk);

// The byte at the offset.
inline std::uint8_t* bb_get_ptr(std::uint32_t offset, bb_buffer& buffer) {
  bb_buf* chunk = bb_find_buf(offset, buffer);
  if (offset == std::uint64_t{chunk->start} + chunk->length) {
    if (chunk->next == nullptr) bb_get_ptr_no_data(offset, chunk);
    chunk = chunk->next;
  }
  return chunk->data + (offset - chunk->start);
}

// The sum of n unsigned bytes from the offset.
std::uint32_t bb_sum_string(bb_buffer& buffer, std::uint32_t offset, std::uint32_t n);
// Writes n bytes from the offset to the current output file.
void bb_dump_string(bb_buffer& buffer, std::uint32_t offset, std::uint32_t n);
// Closes the current chunk at its length and sums every byte. The output
// phase passes its shared record buffer.
std::uint32_t bb_sum_all(bb_buffer& buffer);
// Releases the chunks, first writing them to the current output file when
// the write flag is set. The buffer is left empty and owning.
void bb_close(bb_buffer& buffer, bool write);

// The current output file, as a byte sink. The output phase installs the
// file it is writing; until then bytes go to standard output.
using bb_output_sink = void (*)(void* context, const std::uint8_t* bytes, std::size_t n);
void bb_set_output_sink(bb_output_sink sink, void* context);

// Closes the current chunk at its length (its fill, or its capacity for a
// buffer with length_is_end).
void bb_settle_current(bb_buffer& buffer);

// Calls visit(data, length) for every chunk that holds data, in order.
template <class Visit>
void bb_for_each_chunk(bb_buffer& buffer, Visit visit) {
  bb_settle_current(buffer);
  for (const bb_buf* chunk = buffer.head; chunk != nullptr; chunk = chunk->next) {
    if (chunk->length > 0) visit(static_cast<const std::uint8_t*>(chunk->data), chunk->length);
    if (chunk == buffer.current) break;
  }
}

// Descriptors in use (the pool frees its blocks when this drops to 0).
std::uint32_t bb_descriptors_in_use();

}  // namespace linker
