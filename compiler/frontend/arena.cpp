/*
 * Hands out memory by advancing an offset through large host blocks, with separate blocks for the
 * main and second arenas. Both allocators share one path and differ when the host has nothing
 * left: one ends the run, the other returns null. Text copies come from the main arena.
 */
#include "compiler/frontend/arena.h"

#include <cstring>

#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

// Pieces keep the fundamental alignment, so any record may live at a
// returned address; the block size and the fill byte stay as they are.
constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t rounded(std::size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

// Asks the host twice; the total counts the request either way.
unsigned char* host_block(std::size_t size) {
  ArenaState& arena = run().arena;
  arena.dynamic_memory_used += static_cast<std::int32_t>(size);
  void* block = host().allocate(size);
  if (block == nullptr) block = host().allocate(size);
  if (block != nullptr) std::memset(block, kArenaFill, size);
  return static_cast<unsigned char*>(block);
}

[[noreturn]] void exhausted() {
  host().message(3, "Dynamic memory used: %ld bytes", static_cast<long>(run().arena.dynamic_memory_used));
  fatal_abort_M00();
}

void* allocate(ArenaBlock& arena, std::size_t size, bool may_fail) {
  size = rounded(size);
  // An oversized piece gets its own host block; the current block and offset stay as they are for
  // later small requests.
  if (size > kArenaBlockSize) {
    unsigned char* piece = host_block(size);
    if (piece == nullptr && !may_fail) exhausted();
    return piece;
  }
  // What is left of the old block is abandoned. An exact fit also starts a new block.
  if (size + arena.offset >= kArenaBlockSize) {
    arena.offset = 0;
    arena.block = host_block(kArenaBlockSize);
    if (arena.block == nullptr) {
      // Marks the arena as full, so the next request asks the host again instead of using the null
      // block.
      arena.offset = kArenaBlockSize;
      if (!may_fail) exhausted();
      return nullptr;
    }
  }
  void* piece = arena.block + arena.offset;
  arena.offset += size;
  return piece;
}

}  // namespace

void* arena_alloc_M00(std::size_t size) { return allocate(run().arena.main, size, false); }

void* arena_alloc_or_null_M00(std::size_t size) { return allocate(run().arena.second, size, true); }

char* arena_copy_text(const char* text, std::size_t length) {
  char* copy = static_cast<char*>(arena_alloc_M00(length + 1));
  if (length > 0) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* arena_copy_text(const char* text) { return arena_copy_text(text, std::strlen(text)); }

}  // namespace compiler
