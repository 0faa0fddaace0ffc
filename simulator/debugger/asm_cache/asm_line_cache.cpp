/*
 * Owns the single line cache and the code space the assembly window works in. Initialisation
 * counts a new generation, queries the code range, allocates the nodes if there are none yet,
 * links them into a ring and empties it. Emptying only moves tail and top onto the head, so
 * pointers to nodes stay valid.
 */
#include "simulator/debugger/asm_cache/asm_line_cache.h"

#include <memory>

#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCodeMemory = 1;
constexpr uint8_t kQueryCodeSpace = 3;
constexpr uint8_t kByteWideUnit = 8;

struct LineCache {
  AsmCacheNode nodes[kAsmCacheNodes];
  char texts[kAsmCacheNodes][kAsmCacheTextSize];
  AsmCacheControl control;
};

std::unique_ptr<LineCache> g_cache;
AsmCodeSpace g_code_space{0, 0xFFFF, 1};
uint32_t g_generation = 0;

void link_ring(LineCache& cache) {
  // The modulo closes the ring both ways: node 0 gets node 200 as previous, and node 200 gets node
  // 0 as next.
  for (int k = 0; k < kAsmCacheNodes; ++k) {
    AsmCacheNode& node = cache.nodes[k];
    node.previous = &cache.nodes[(k + kAsmCacheNodes - 1) % kAsmCacheNodes];
    node.next = &cache.nodes[(k + 1) % kAsmCacheNodes];
    node.address = 0xFFFFFFFF;
    node.flags = 0;
    node.text = cache.texts[k];
    node.text[0] = '\0';
    node.source_item = nullptr;
    node.line_count = 0;
  }
  cache.control.head = &cache.nodes[0];
  cache.control.show_target = kNoAsmTarget;
  cache.control.fill_target = kNoAsmTarget;
}

AsmCodeSpace query_code_space() {
  rimz80_location record{};
  record.kind = kQueryCodeSpace;
  record.address = 0;
  record.space = kCodeMemory;
  testMemoryLocation_M51(&record);
  AsmCodeSpace space;
  space.first = record.block_start;
  // The last address is inclusive: a start of 0 and a size of 0x10000 give 0xFFFF. A size of zero
  // yields the start itself instead of wrapping below it.
  space.last = record.block_size ? record.block_start + record.block_size - 1 : record.block_start;
  space.scale = record.display[0] > kByteWideUnit ? 2 : 1;
  return space;
}

}  // namespace

void init_asm_line_cache_M22() {
  ++g_generation;
  g_code_space = query_code_space();
  if (!g_cache) g_cache = std::make_unique<LineCache>();
  link_ring(*g_cache);
  invalidate_asm_cache_M22();
}

void invalidate_asm_cache_M22() {
  // Done before the null check, so the counter moves on even when no cache exists yet.
  ++memory_write_counter_M51();
  if (!g_cache) return;
  AsmCacheControl& c = g_cache->control;
  c.tail = c.head;
  c.top = c.head;
  c.subline = 1;
}

uint32_t asm_window_generation_M22() { return g_generation; }

AsmCacheControl* asm_cache_control_M22() { return g_cache ? &g_cache->control : nullptr; }

const AsmCodeSpace& asm_code_space_M22() { return g_code_space; }

bool asm_cache_empty_M22() { return !g_cache || g_cache->control.tail == g_cache->control.head; }

}  // namespace rimz80
