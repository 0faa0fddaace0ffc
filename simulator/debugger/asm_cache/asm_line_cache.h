// The assembly window's line cache: a ring of 201 lines around the lines the
// window shows, so scrolling does not disassemble the same code again. This
// file sets the cache up at kernel start and empties it when target memory
// has changed; filling and scrolling belong to the assembly window
// (asm_window.h).
#pragma once

#include <cstdint>

namespace rimz80 {

constexpr int kAsmCacheNodes = 201;
constexpr int kAsmCacheTextSize = 128;

struct AsmCacheNode {
  AsmCacheNode* previous;
  AsmCacheNode* next;
  uint32_t address;         // all ones while the node holds no line
  uint8_t flags;            // bit 0 current PC, bit 2 breakpoint
  char* text;               // kAsmCacheTextSize characters
  const void* source_item;  // the source-file record of a source entry
  uint16_t line_count;
};

// The cache holds the nodes from head up to, not including, tail: the tail
// is the node the next line goes to, so the ring keeps at most 200 lines.
struct AsmCacheControl {
  AsmCacheNode* top;   // the node of the window's first line
  AsmCacheNode* head;  // the oldest node
  AsmCacheNode* tail;  // the next node to write; empty while equal to head
  uint16_t subline;    // 1-based line of the top node that the window starts with
  // Instruction boundaries the cache must keep: the address the last
  // show_address had to build a cache for, and the address of the last fill.
  uint32_t show_target;
  uint32_t fill_target;
};

constexpr uint32_t kNoAsmTarget = 0xFFFFFFFF;

// Code memory as the window sees it; addresses exchanged with the host are
// in units of scale bytes.
struct AsmCodeSpace {
  uint32_t first;
  uint32_t last;
  uint32_t scale;
};

// At kernel start: takes the code space from the kernel's memory-location
// query for code memory, allocates the ring once (later starts reuse it) and
// empties the cache.
void init_asm_line_cache_M22();
// Target memory changed under the window: the kernel's memory-change counter
// moves on, so cached reads of target memory are made again, and the cache
// is emptied, keeping its nodes.
void invalidate_asm_cache_M22();

// Counts the kernel starts, so that what lives beside the window for one
// program (the line assembler's labels) can tell when it has to go.
uint32_t asm_window_generation_M22();

AsmCacheControl* asm_cache_control_M22();  // null before the first init
const AsmCodeSpace& asm_code_space_M22();
bool asm_cache_empty_M22();

}  // namespace rimz80
