// The kernel's checked allocation: zero-filled blocks from the standard
// heap (the host's heap handle is only remembered).
#pragma once

#include <cstddef>

namespace rimz80 {

// Null, after fatal error 81, when no memory is left.
void* alloc_M00(std::size_t size);
void free_block_F00(void* block);

template <class T>
void free_and_clear_F00(T*& pointer) {
  free_block_F00(pointer);
  pointer = nullptr;
}

void* set_heap_handle_F00(void* heap);

}  // namespace rimz80
