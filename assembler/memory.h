// The run's only allocator: a bump allocator over 20,480-byte blocks taken
// from the host. Nothing is freed singly; the run's memory goes as a whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assembler {

inline constexpr std::size_t kMemoryBlockSize = 20480;
// Requests are rounded to this, the alignment of the widest field of any
// record (pointers and 64-bit numbers); no record holds a wider type.
inline constexpr std::size_t kMemoryAlignment = alignof(std::uint64_t) > alignof(void*) ? alignof(std::uint64_t) : alignof(void*);

void* get_memory_A01(std::size_t bytes);
// The same, for the records linked into the segment chains and their bytes.
void* get_chain_memory_A01(std::size_t bytes);
// The same, unaligned, for the texts of the statements' lines.
char* get_text_memory_A01(std::size_t bytes);

// Bytes asked of the host so far (the "Dynamic memory used" figure).
std::int32_t memory_total_A01();

void reset_memory_A01();

}  // namespace assembler
