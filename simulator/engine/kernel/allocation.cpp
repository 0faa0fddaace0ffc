/*
 * Wraps calloc and free; a size of zero becomes one byte, because calloc may answer zero with null
 * and that would raise the fatal error.
 */
#include "simulator/engine/kernel/allocation.h"

#include <cstdlib>

#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

namespace {
void* g_heap = nullptr;
}  // namespace

void* alloc_M00(std::size_t size) {
  void* block = std::calloc(1, size ? size : 1);
  if (!block) fatal_error_M00(81);
  return block;
}

void free_block_F00(void* block) { std::free(block); }

void* set_heap_handle_F00(void* heap) {
  g_heap = heap;
  return g_heap;
}

}  // namespace rimz80
