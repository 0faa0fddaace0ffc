// The run's only allocator: a bump allocator over 20,480-byte blocks taken
// from the host. Nothing is freed singly; the run's memory goes as a whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assembler {

inline constexpr std::size_t kMemoryBlockSize = 20480;

void* get_memory_A01(std::size_t bytes);

// Bytes asked of the host so far (the "Dynamic memory used" figure).
std::int32_t memory_total_A01();

void reset_memory_A01();

}  // namespace assembler
