// The front end's memory: two bump arenas over 32,700-byte blocks taken
// from the host's allocate slot. Nothing is freed singly; the host's heap
// goes as a whole at the end of the run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace compiler {

inline constexpr std::size_t kArenaBlockSize = 32700;
inline constexpr unsigned char kArenaFill = 0xFF;

struct ArenaBlock {
  unsigned char* block = nullptr;
  std::size_t offset = kArenaBlockSize;  // the first request starts a block
};

struct ArenaState {
  ArenaBlock main;
  ArenaBlock second;
  std::int32_t dynamic_memory_used = 0;  // bytes asked of the host so far
};

// Never null: exhaustion ends the run with "Dynamic memory used".
void* arena_alloc_M00(std::size_t size);

// Null when the host has no memory left; for the back end's pages.
void* arena_alloc_or_null_M00(std::size_t size);

// A copy of the text in the arena.
char* arena_copy_text(const char* text);
char* arena_copy_text(const char* text, std::size_t length);

}  // namespace compiler
