#include "assembler/listing_code_column.h"

#include <cstdio>
#include <cstring>

#include "assembler/core_services.h"
#include "assembler/listing_output.h"
#include "assembler/listing_tag_table.h"

namespace assembler {
namespace {

using listing::kTagEntries;
using listing::TagShow;

// A record decoded in one call stays below this many characters.
constexpr int kMostPerCall = 10;
static_assert([] {
  for (const listing::TagEntry& entry : kTagEntries)
    if (2 * entry.width > kMostPerCall) return false;
  return true;
}(), "a tag shows more characters than one decoding call may add");

void hex_byte(CodeColumn& c, std::uint8_t byte) { c.pending.append(&kListHexPairs[2u * byte], 2); }

void shown(CodeColumn& c, std::int32_t bytes) {
  c.statement_left = c.statement_left > bytes ? c.statement_left - bytes : 0;
}

int block_piece(CodeColumn& c) {
  int produced = 0;
  if (c.block_size <= 0 || 2 * c.block_size > kMostPerCall) {
    c.in_block = false;
    return 0;
  }
  while (c.statement_left > 0 && produced + 2 * c.block_size <= kMostPerCall) {
    for (int i = 0; i < c.block_size; ++i) hex_byte(c, c.block_value);
    produced += 2 * c.block_size;
    shown(c, c.block_size);
  }
  if (c.statement_left == 0 || c.block_size == 0) c.in_block = false;
  return produced;
}

std::uint32_t read_long(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

void dots(CodeColumn& c, int bytes) { c.pending.append(static_cast<std::size_t>(2 * bytes), '.'); }

// Value tags one after the other, from the one at the read position, as
// long as the characters stay within one call's share and code bytes of
// the statement are left: the same characters as one call a tag.
int value_tags(CodeColumn& c, std::int32_t end) {
  int produced = 0;
  do {
    const std::uint8_t* p = c.record->bytes() + c.position;
    const listing::TagEntry& entry = kTagEntries[*p];
    const int stored = entry.show == TagShow::abs_24 ? 4 : entry.width;
    if (end - c.position - 1 < stored) {
      if (produced > 0) return produced;
      // A tag that cannot be read whole ends the decoding of the record.
      c.position = end;
      return 0;
    }
    for (int i = 0; i < entry.width; ++i) hex_byte(c, p[1 + i]);
    c.position += 1 + stored;
    shown(c, entry.width);
    produced += 2 * entry.width;
    if (c.position >= end || c.statement_left <= 0) return produced;
    const listing::TagEntry& next = kTagEntries[c.record->bytes()[c.position]];
    if (next.show != TagShow::value_bytes && next.show != TagShow::abs_24) return produced;
    if (produced + 2 * next.width > kMostPerCall) return produced;
  } while (true);
}

}  // namespace

int write_ABS_VORDA(CodeColumn& c) {
  if (c.pending.room() < static_cast<std::size_t>(kMostPerCall)) return 0;
  if (c.in_block) return block_piece(c);
  if (c.record == nullptr || c.statement_left <= 0) return 0;
  const std::int32_t end = c.record->tag;
  while (c.position < end) {
    const std::uint8_t* p = c.record->bytes() + c.position;
    const std::uint8_t tag = *p;
    const listing::TagEntry& entry = kTagEntries[tag];
    const std::int32_t left = end - c.position - 1;
    switch (entry.show) {
      case TagShow::value_bytes:
      case TagShow::abs_24:
        return value_tags(c, end);
      case TagShow::block:
        if (left < 9) break;
        c.position += 1 + 9;
        c.in_block = true;
        c.block_size = p[1];
        c.block_value = static_cast<std::uint8_t>(read_long(p + 2));
        return block_piece(c);
      case TagShow::dots: {
        // t_ref_fnt shows four dots but stands for one code byte.
        const int counted = tag == vorda::t_ref_fnt ? 1 : entry.width;
        c.position += 1 + entry.operands;
        dots(c, entry.width);
        shown(c, counted);
        return 2 * entry.width;
      }
      case TagShow::prm_arg: {
        if (left < entry.operands) break;
        const int bytes = p[1] == 1 ? 1 : 2;
        c.position += 1 + entry.operands;
        dots(c, bytes);
        shown(c, bytes);
        return 2 * bytes;
      }
      case TagShow::skip:
        c.position += 1 + entry.operands;
        continue;
      case TagShow::counted_text:
        c.position += 2 + (left > 0 ? p[1] : 0);
        continue;
      case TagShow::illegal:
        internal_error_AI00("write_ABS_VORDA A01", "Illegal tag", tag, c.position);
        break;
    }
    // A tag that cannot be read whole ends the decoding of the record.
    c.position = end;
  }
  return 0;
}

bool print_code_field_A01(CodeColumn& c, const MachineRecord* record, std::int32_t size, int width, bool first) {
  if (first) {
    c.record = record;
    c.position = 0;
    c.statement_left = size;
    c.pending.clear();
    c.in_block = false;
    c.block_size = 0;
    c.block_value = 0;
  }
  // What can still be decoded is tested here first, so that the end of the
  // statement's code takes no further call.
  while (static_cast<int>(c.pending.size()) <= width &&
         (c.in_block || (c.record != nullptr && c.statement_left > 0)) && write_ABS_VORDA(c) > 0) {
  }
  if (static_cast<int>(c.pending.size()) > width) {
    const int even = width & ~1;
    list_bytes(c.pending.data(), static_cast<std::size_t>(even));
    if (even < width) list_char(' ');
    c.pending.erase_front(static_cast<std::size_t>(even));
    return true;
  }
  const std::size_t shown_size = c.pending.size();
  if (width <= static_cast<int>(kListRoomSlack)) {
    // The characters and the blanks after them go in with two fixed-size
    // stores: the text holds more than the slack, and the room allows it.
    static_assert(CodeText::kCapacity >= kListRoomSlack);
    static constexpr char kBlanks[] = "                ";
    char* out = list_room(static_cast<std::size_t>(width));
    std::memcpy(out, c.pending.data(), kListRoomSlack);
    std::memcpy(out + shown_size, kBlanks, kListRoomSlack);
    list_commit(static_cast<std::size_t>(width));
  } else {
    list_bytes(c.pending.data(), shown_size);
    list_blanks(width - static_cast<int>(shown_size));
  }
  c.pending.clear();
  return false;
}

}  // namespace assembler
