// The permanent pool and the counted heap. Nothing here is freed during a
// run: the process ends with its records. The blocks are remembered only so
// that a caller of many runs in one process can give them back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "linker/driver/internal_error.h"
#include "linker/driver/memory.h"

namespace linker {
namespace {

std::uint32_t memory_used = 0;
unsigned char* pool_block = nullptr;
std::size_t pool_used = kPoolBlockSize;  // the first request opens a block
bool fail_next = false;
// Never destroyed: the blocks stay reachable until the process has ended.
std::vector<void*>& pool_blocks = *new std::vector<void*>;

void* heap_request(std::size_t size) {
  if (fail_next) {
    fail_next = false;
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

void* pool_request(std::size_t size) {
  void* block = heap_request(size);
  if (block == nullptr) out_of_memory();
  pool_blocks.push_back(block);
  return block;
}

// Records hold pointers and 64-bit values, so pool sizes are kept to
// multiples of 8.
std::size_t round_pool_size(std::size_t size) { return (size + 7) & ~std::size_t{7}; }

}  // namespace

void reset_memory_accounting() {
  memory_used = 0;
  pool_block = nullptr;
  pool_used = kPoolBlockSize;
  fail_next = false;
}

void release_pool_memory() {
  for (void* block : pool_blocks) std::free(block);
  pool_blocks.clear();
  pool_block = nullptr;
  pool_used = kPoolBlockSize;
}

void fail_next_heap_request() { fail_next = true; }

std::uint32_t dynamic_memory_used() { return memory_used; }

void out_of_memory() {
  std::fputs("\n            * * *   L I N K E R   O U T   O F   M E M O R Y   * * *\n", stdout);
  std::printf("\n                    Dynamic memory used: %ld bytes\n", static_cast<long>(memory_used));
  fatal_exit();
}

void* heap_alloc_counted(std::size_t size) {
  void* block = heap_request(size);
  if (block == nullptr) out_of_memory();
  memory_used += static_cast<std::uint32_t>(size);
  return block;
}

void* pool_alloc(std::size_t size) {
  size = round_pool_size(size);
  if (size > kPoolBlockSize) {
    void* own = pool_request(size);
    memory_used += static_cast<std::uint32_t>(size);
    return own;
  }
  // A zero-size request before any block exists still needs a real address.
  if (pool_used + size > kPoolBlockSize || pool_block == nullptr) {
    memory_used += static_cast<std::uint32_t>(kPoolBlockSize);
    pool_block = static_cast<unsigned char*>(pool_request(kPoolBlockSize));
    pool_used = 0;
  }
  void* result = pool_block + pool_used;
  pool_used += size;
  return result;
}

const char* pool_copy(std::string_view text) {
  auto* copy = static_cast<char*>(pool_alloc(text.size() + 1));
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

}  // namespace linker
