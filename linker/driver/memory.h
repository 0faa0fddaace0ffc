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

// Frees every pool block handed out since the last release. Only for a
// caller that runs the linker many times in one process and knows that no
// record of the runs before is referenced any more; a normal run never
// frees its pool.
void release_pool_memory();

// Makes the next heap request of the pool or the counted heap fail, so the
// out-of-memory path can be exercised.
void fail_next_heap_request();

}  // namespace linker
