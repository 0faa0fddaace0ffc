// Packed placement ("-P"): the segments of a command are cut into blocks
// that are packed into the free space of its ranges in whatever order
// fills them, trying four packing strategies until one places every block.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct placement_command;
struct segment_record;
class UsedRangesTable;

enum : std::uint8_t {
  kPackOnePart = 1,   // a part that ends its run, alone
  kPackRun = 2,       // a run of parts of one module
  kPackSegment = 3,   // a segment that must stay together
};

struct pack_item {
  CheckedInt64 size;
  std::uint8_t alignment = 0;
  std::uint32_t number = 0;  // block number within the command, from 0
  std::uint8_t kind = kPackOnePart;
  // The block's parts in chain order; the first is the block's first part.
  std::vector<segment_record*> parts;
  AreaAddress start;  // once packed
  // Relay variant: the block did not keep the start of the last packing,
  // so it stays out of the packed segment of its neighbours.
  bool moved = false;
  // Relay variant: where the last test placement put the block (tested
  // false: it had no place there).
  bool tested = false;
  AreaAddress test_start;
  CheckedInt64 test_size;
};

struct pack_failure {
  std::uint32_t blocks = 0;
  CheckedInt64 bytes;
  CheckedInt64 free_bytes;
};

// The blocks of the segments of a command (first records linked through
// their next-segment link). split: the command splits segments that must
// stay together. total gets the sum of the block sizes.
std::vector<pack_item> make_pack_items(segment_record* first_segment, bool split,
                                       CheckedInt64& total);

// The order the free list keeps while one strategy packs.
enum class FreeOrder { kCommand, kIncreasingSize, kDecreasingSize };
using FreeList = std::list<AreaRange>;

// The first free range that holds the block; the range leaves the list
// and its unused left and right parts go back where the order puts them.
bool first_fit(const pack_item& block, FreeList& free, AreaAddress& start, FreeOrder order);

// Packs the blocks into the ranges; on success every block has its start.
// On failure, failure describes the strategy that left the fewest bytes
// unplaced.
bool pack_blocks(std::vector<pack_item>& blocks, const AreaRangeVector& ranges,
                 pack_failure& failure);
// The same for a test placement: what fits nowhere goes to the overflow
// area (when one is given), so that every block gets a start.
bool pack_blocks_or_overflow(std::vector<pack_item>& blocks, const AreaRangeVector& ranges,
                             pack_failure& failure, AreaRange* overflow);

// The packed blocks of one command, for packed-segment formation.
struct pack_result {
  std::vector<pack_item> blocks;
};
using PackResults = std::vector<pack_result>;

// Packs one command into its working ranges (reversed already for a
// downward command) and appends its result. Error 104 when the blocks do
// not fit (final placement); a test placement sends what does not fit to
// the overflow area instead. Every block placed is reserved in used.
// False when the blocks were left without addresses.
bool place_packed_command(placement_command& command, const AreaRangeVector& working,
                          segment_record* first_segment, UsedRangesTable& used,
                          PackResults& results, bool final_placement, AreaRange* overflow);

// The variant for programs with relay functions, whose test placements
// come again and again: blocks go one at a time, in block order, with the
// sequential block placement, each from the range it used in the previous
// placement; blocks that found no range then go into what is left of all
// ranges. Error 16 for a block that fits nowhere (final placement).
bool place_packed_command_relay(placement_command& command, const AreaRangeVector& working,
                                segment_record* first_segment, UsedRangesTable& used,
                                PackResults& results, bool final_placement, AreaRange* overflow);

// Whether the placement driver packs with the relay variant; the relay
// search turns it on while relays are in use.
void set_relay_packing(bool on);
bool relay_packing();

// Where each block went in the last packing, by its first part.
struct packed_block_record {
  AreaAddress start;
  CheckedInt64 size;
  std::int32_t range_index = -1;  // in the command's working ranges; -1: none
  bool placed = false;            // false: it fitted nowhere
};
const packed_block_record* last_packing_of(const segment_record* first_part);

// Whether a block no longer there in the final placement (or moved away
// since) covered a byte of [first, last] in the area when it was last
// packed. A scan of the records: asked only for gaps inside packed
// segments of programs with relays.
bool packed_before_in(VoArea area, const CheckedInt64& first, const CheckedInt64& last);

// Start of a run: no packing remembered, the plain variant.
void reset_packed_placement();

}  // namespace linker
