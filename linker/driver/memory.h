// Run-state control of the linker's memory accounting, beside the allocation
// entry points of internal_error.h.
#pragma once

#include <cstddef>

namespace linker {

// Size of one permanent-pool block; also the figure a block adds to the
// "Dynamic memory used" total.
inline constexpr std::size_t kPoolBlockSize = 32700;

// Forgets the pool and sets the total to 0 (the blocks themselves stay
// allocated; records in them may still be referenced).
void reset_memory_accounting();

// Makes the next heap request of the pool or the counted heap fail, so the
// out-of-memory path can be exercised.
void fail_next_heap_request();

}  // namespace linker
