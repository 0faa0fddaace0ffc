#include "assembler/memory.h"

#include <cstddef>
#include <cstring>

#include "assembler/core_services.h"
#include "assembler/host.h"

namespace assembler {
namespace {

constexpr std::size_t kAlignment = kMemoryAlignment;
static_assert(kMemoryBlockSize % kAlignment == 0);

// The memory belongs to the host, which takes it back at the end of the
// run. Every block carries a link to the one before it in an aligned slot
// ahead of its usable bytes, so that all of them stay reachable from the
// newest one when the records of an earlier module no longer are.
constexpr std::size_t kLinkSlot = kAlignment;
static_assert(sizeof(unsigned char*) <= kLinkSlot);

// One stream of blocks.
struct Stream {
  unsigned char* block = nullptr;
  std::size_t offset = kMemoryBlockSize;  // the first request fetches a block
};

// The records of the segment chains have a stream of their own: the offset
// passes and the writers walk the chains from record to record, and records
// packed together are read from memory together; the records around them
// (names, expressions, lines) would only spread them out.
// Line texts have one too: they need no alignment, and packed together
// they take a few bytes less each.
struct AllocatorState {
  Stream other;
  Stream chain;
  Stream text;
  unsigned char* newest = nullptr;  // the block fetched last, of either stream
  std::int32_t total = 0;
};

AllocatorState state;

[[noreturn]] void out_of_memory() {
  console_text("\n            * * *   A S S E M B L E R   O U T   O F   M E M O R Y   * * *\n");
  console_text("\n                    Dynamic memory used: %ld bytes\n", static_cast<long>(state.total));
  fatal_exit_A01();
}

void fetch_block(Stream& stream) {
  stream.offset = 0;
  state.total += static_cast<std::int32_t>(kMemoryBlockSize);
  void* block = host().allocate(kLinkSlot + kMemoryBlockSize);
  if (block == nullptr) block = host().allocate(kLinkSlot + kMemoryBlockSize);
  if (block == nullptr) {
    stream.block = nullptr;
    stream.offset = kMemoryBlockSize;
    out_of_memory();
  }
  unsigned char* link = static_cast<unsigned char*>(block);
  unsigned char* previous = state.newest;
  std::memcpy(link, &previous, sizeof previous);
  state.newest = link;
  // Every record is initialised by its maker, so a fresh block is not
  // filled: that would only touch its pages before they are needed.
  stream.block = link + kLinkSlot;
}

template <std::size_t kStep = kAlignment>
void* take(Stream& stream, std::size_t bytes) {
  std::size_t rounded = (bytes + kStep - 1) / kStep * kStep;
  if (rounded >= kMemoryBlockSize) {
    // No record of the core is this large; a request that could never fit
    // must not walk past a block.
    internal_error_AI00("get_memory_A01", "Request larger than a block", static_cast<int>(bytes), 0);
    fatal_exit_A01();
  }
  if (stream.offset + rounded >= kMemoryBlockSize) fetch_block(stream);
  void* result = stream.block + stream.offset;
  stream.offset += rounded;
  return result;
}

}  // namespace

void* get_memory_A01(std::size_t bytes) { return take(state.other, bytes); }

void* get_chain_memory_A01(std::size_t bytes) { return take(state.chain, bytes); }

char* get_text_memory_A01(std::size_t bytes) { return static_cast<char*>(take<1>(state.text, bytes)); }

std::int32_t memory_total_A01() { return state.total; }

void reset_memory_A01() { state = AllocatorState{}; }

}  // namespace assembler
