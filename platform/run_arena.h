// A private growable heap for one tool run: allocations are never freed one
// by one, the whole arena goes at once. Chunks double from the first one's
// size up to 16 MB.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class RunArena {
 public:
  static constexpr std::size_t kFirstChunk = 0x100000;  // 1 MB

  explicit RunArena(std::size_t first_chunk = kFirstChunk);
  ~RunArena();
  RunArena(const RunArena&) = delete;
  RunArena& operator=(const RunArena&) = delete;

  // False when the first chunk could not be had.
  bool ok() const { return head_ != nullptr; }

  // Memory aligned for any type, or null when the system has none left.
  void* allocate(std::size_t bytes);

  // Frees every chunk; the arena can be used again afterwards.
  void release();

  // Bytes taken from the system so far.
  std::size_t reserved() const { return reserved_; }

 private:
  struct Chunk;
  struct Mapping {
    std::uintptr_t base = 0;
    std::size_t bytes = 0;
    std::uintptr_t present = 0;  // made present (or asked for) up to here
  };
  class PageWorker;

  Chunk* grow(std::size_t at_least);
  Mapping new_mapping(std::size_t at_least);
  void present_through_use(Chunk* chunk);
  void populate(std::uintptr_t from, std::uintptr_t to, std::uintptr_t end);
  bool huge_pages() const;

  std::size_t first_chunk_;
  std::size_t next_chunk_;
  Chunk* head_ = nullptr;
  std::size_t reserved_ = 0;
  // The next mapped chunk, made ahead while the newest one fills up so
  // that its first pages are present when it is needed.
  Mapping spare_;
  PageWorker* worker_ = nullptr;
  bool worker_failed_ = false;
  // Cleared for the rest of the run once a huge page came slowly.
  bool huge_pages_ = true;
};

}  // namespace platform
