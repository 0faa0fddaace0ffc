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
  std::size_t present;  // bytes after the header made present so far
};

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t round_up(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// A large run touches every page it takes. Chunks grow to 16 MB so that a
// small run stays small and a large one asks the system rarely; the pages
// of a chunk are made present a span at a time as the allocations reach
// them, one system call per span instead of one fault per page. Huge pages
// are not asked for: where memory is fragmented their faults wait for the
// kernel to compact it, which costs more than the small faults they save.
constexpr std::size_t kLargestChunk = std::size_t{16} << 20;
constexpr std::size_t kPresentSpan = std::size_t{1} << 20;
constexpr std::size_t kPage = 4096;

void* take_memory(std::size_t bytes) { return std::malloc(bytes); }

// Makes the whole pages of [from, to) present; a refusal changes nothing,
// the pages then come by faults.
void make_present(std::uintptr_t from, std::uintptr_t to) {
#ifdef MADV_POPULATE_WRITE
  from = (from + kPage - 1) & ~std::uintptr_t{kPage - 1};
  to &= ~std::uintptr_t{kPage - 1};
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)from;
  (void)to;
#endif
}
}  // namespace

RunArena::RunArena(std::size_t first_chunk) : first_chunk_(first_chunk), next_chunk_(first_chunk) {
  grow(0);
}

RunArena::~RunArena() { release(); }

RunArena::Chunk* RunArena::grow(std::size_t at_least) {
  std::size_t size = next_chunk_ > at_least ? next_chunk_ : round_up(at_least);
  if (size > SIZE_MAX - kPage - sizeof(Chunk)) return nullptr;
  // The header shares the first page, so that a chunk is whole pages.
  const std::size_t whole = (sizeof(Chunk) + size + kPage - 1) / kPage * kPage;
  void* memory = take_memory(whole);
  if (memory == nullptr) return nullptr;
  auto* chunk = static_cast<Chunk*>(memory);
  chunk->next = head_;
  chunk->size = whole - sizeof(Chunk);
  chunk->used = 0;
  chunk->present = 0;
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
  if (chunk->used > chunk->present && chunk->size >= kLargestChunk / 2) {
    // Only large chunks: a small run's pages are few and come by faults.
    const auto start = reinterpret_cast<std::uintptr_t>(chunk + 1);
    std::size_t present = chunk->present + kPresentSpan;
    if (present < chunk->used) present = chunk->used;
    if (present > chunk->size) present = chunk->size;
    make_present(start + chunk->present, start + present);
    chunk->present = present;
  }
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
