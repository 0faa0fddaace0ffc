/*
 * Keeps one process-wide table of access types and translates between two numberings of the access
 * bits. The table starts empty and is filled with the defaults on first use, so every reader goes
 * through access_type_table_M40 and stops at the entry without a name. The masks in the table are
 * stored bits; command bits must be converted before they are compared with them.
 */
#include "simulator/engine/run/access_types.h"

#include <array>
#include <cstring>

namespace rimz80 {

namespace {

constexpr uint32_t kNoLimit = 0xFFFFFFFF;

constexpr std::array<AccessType, 8> kDefaultTable = {{
    {1, "FETCH", "F", 1, kNoLimit},
    {2, "READ", "R", 2, kNoLimit},
    {4, "WRITE", "W", 2, kNoLimit},
    {8, "READ Imm", "I", 2, kNoLimit},
    {16, "WRITE Imm", "O", 2, kNoLimit},
    {32, "GUARDED", "G", 2, kNoLimit},
    {64, "PROTECTED", "P", 2, kNoLimit},
    {0, nullptr, nullptr, 0, 0},
}};

// Command bit to stored bit; bit 8 (0x08) is dropped.
struct BitPair {
  uint32_t command;
  uint32_t stored;
};

constexpr BitPair kCommandBits[] = {
    {1, 2}, {2, 4}, {4, 1}, {16, 8}, {32, 16}, {64, 32}, {128, 64},
};

constexpr uint32_t kKeptBits = 0xFF00;

// The slot beyond kAccessTypeSlots leaves room for the closing entry when all 16 are taken.
std::array<AccessType, kAccessTypeSlots + 1> g_table{};

}  // namespace

void reset_access_types_M40() {
  g_table = {};
  for (std::size_t i = 0; i < kDefaultTable.size(); ++i) g_table[i] = kDefaultTable[i];
}

AccessType* access_type_table_M40() {
  if (!g_table[0].name) reset_access_types_M40();
  return g_table.data();
}

// Command bits 3 (read and write) become stored bits 6; the bits in 0xFF00 pass through unchanged.
uint32_t command_to_stored_access(uint32_t bits) {
  uint32_t stored = bits & kKeptBits;
  for (const BitPair& p : kCommandBits)
    if (bits & p.command) stored |= p.stored;
  return stored;
}

// Guarded (32) and protected (64) are not translated back; describe_map_M40 sets their command
// bits itself.
uint32_t stored_to_command_access(uint32_t bits) {
  uint32_t command = bits & kKeptBits;
  for (const BitPair& p : kCommandBits)
    if (p.stored <= 16 && (bits & p.stored)) command |= p.command;
  return command;
}

uint32_t code_break_mask_M40() {
  uint32_t mask = 0;
  for (const AccessType* t = access_type_table_M40(); t->name; ++t)
    if (t->flags & 1) mask |= t->mask;
  return mask;
}

uint32_t fetch_limit_M40() {
  for (const AccessType* t = access_type_table_M40(); t->name; ++t)
    if (std::strcmp(t->name, "FETCH") == 0) return t->limit;
  return kNoLimit;
}

// Letters follow the table's order, so bits 6 give "RW". Letters that do not fit are dropped,
// leaving room for the terminator; a size of 0 writes nothing.
void access_letters(uint32_t bits, char* text, int size) {
  int n = 0;
  for (const AccessType* t = access_type_table_M40(); t->name && n + 1 < size; ++t)
    if (bits & t->mask) text[n++] = t->letter[0];
  if (size > 0) text[n < size ? n : size - 1] = '\0';
}

}  // namespace rimz80
