#include "platform/run_arena.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace platform {

struct alignas(std::max_align_t) RunArena::Chunk {
  Chunk* next;
  std::size_t size;  // usable bytes after the header
  std::size_t used;
};

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t round_up(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// A large run touches every page it takes, one fault per 4 KB page; chunks
// of whole huge pages, which the kernel may back with 2 MB pages, take a
// fault each 2 MB instead. Chunks grow to this size so that a small run
// stays small and a large one asks the system rarely.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargestChunk = std::size_t{16} << 20;

void* take_memory(std::size_t bytes) {
  if (bytes < kHugePage) return std::malloc(bytes);
  void* memory = std::aligned_alloc(kHugePage, bytes);
  if (memory != nullptr) madvise(memory, bytes, MADV_HUGEPAGE);  // a hint; refusal changes nothing
  return memory;
}
}  // namespace

RunArena::RunArena(std::size_t first_chunk) : first_chunk_(first_chunk), next_chunk_(first_chunk) {
  grow(0);
}

RunArena::~RunArena() { release(); }

RunArena::Chunk* RunArena::grow(std::size_t at_least) {
  std::size_t size = next_chunk_ > at_least ? next_chunk_ : round_up(at_least);
  if (size > SIZE_MAX - kHugePage - sizeof(Chunk)) return nullptr;
  // The header shares the first page, so that a large chunk is whole pages.
  std::size_t whole = sizeof(Chunk) + size;
  if (whole >= kHugePage) whole = (whole + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = take_memory(whole);
  if (memory == nullptr) return nullptr;
  auto* chunk = static_cast<Chunk*>(memory);
  chunk->next = head_;
  chunk->size = whole - sizeof(Chunk);
  chunk->used = 0;
  head_ = chunk;
  reserved_ += whole;
  if (next_chunk_ < kLargestChunk) next_chunk_ *= 2;
  return chunk;
}

void* RunArena::allocate(std::size_t bytes) {
  std::size_t need = round_up(bytes == 0 ? 1 : bytes);
  if (need < bytes) return nullptr;  // wrapped
  Chunk* chunk = head_;
  if (chunk == nullptr || chunk->size - chunk->used < need) {
    chunk = grow(need);
    if (chunk == nullptr) return nullptr;
  }
  void* result = reinterpret_cast<unsigned char*>(chunk + 1) + chunk->used;
  chunk->used += need;
  return result;
}

void RunArena::release() {
  while (head_ != nullptr) {
    Chunk* next = head_->next;
    std::free(head_);
    head_ = next;
  }
  reserved_ = 0;
  next_chunk_ = first_chunk_;
}

}  // namespace platform
