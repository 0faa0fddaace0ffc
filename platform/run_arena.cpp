#include "platform/run_arena.h"

#include <cstddef>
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
}  // namespace

RunArena::RunArena(std::size_t first_chunk) : first_chunk_(first_chunk) {
  grow(0);
}

RunArena::~RunArena() { release(); }

RunArena::Chunk* RunArena::grow(std::size_t at_least) {
  std::size_t size = first_chunk_ > at_least ? first_chunk_ : round_up(at_least);
  void* memory = std::malloc(sizeof(Chunk) + size);
  if (memory == nullptr) return nullptr;
  auto* chunk = static_cast<Chunk*>(memory);
  chunk->next = head_;
  chunk->size = size;
  chunk->used = 0;
  head_ = chunk;
  reserved_ += sizeof(Chunk) + size;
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
}

}  // namespace platform
