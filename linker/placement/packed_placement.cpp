/*
 * Packs the segments of a placement command into its free ranges by first fit, trying several
 * orders of blocks and ranges until everything fits. Parts are first grouped into blocks that stay
 * contiguous; the packing then works on copies of the ranges, and only a successful attempt gives
 * the blocks their starts, from which the parts get addresses and the bytes are reserved. Where
 * each block went is remembered by its first part across runs. The relay variant reads those
 * records to put blocks back into the same ranges through the sequential placement, so they must
 * survive until it has run.
 */
#include "linker/placement/packed_placement.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/object_model.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/placement_texts.h"
#include "linker/placement/segment_size.h"
#include "linker/placement/sequential_placement.h"
#include "linker/placement/used_ranges.h"

namespace linker {
namespace {

// Range ends are inclusive, so a block's last offset is its start plus its size minus this.
const CheckedInt64 kOne = CheckedInt64::One();

// Only kept for callers of relay_packing; neither placement function here looks at it.
bool relay_variant = false;
// Looked up by part, never walked.
std::unordered_map<const segment_record*, packed_block_record> last_packing;

// One flagged part is enough to bind the whole segment.
bool keeps_together(const segment_record* segment) {
  for (const segment_record* p = segment; p != nullptr; p = p->next_in_name) {
    if ((p->flags_a & kPartKeepTogether) != 0) return true;
  }
  return false;
}

pack_item whole_segment_block(segment_record* segment) {
  pack_item item;
  item.kind = kPackSegment;
  bool is_common = false;
  item.size = total_segment_size(segment, nullptr, item.alignment, is_common, false);
  for (segment_record* p = segment; p != nullptr; p = p->next_in_name) {
    if (p->kind != kSegmentPlacement) item.parts.push_back(p);
  }
  return item;
}

// From part on: the part alone when it ends its run, else the run of the
// following parts of its module up to and including the one that ends it.
pack_item run_block(segment_record* part) {
  pack_item item;
  // A suppressed part still becomes a block and gets an address, but with size zero it takes no
  // room.
  if ((part->flags_a & kPartEndsRun) != 0) {
    item.kind = kPackOnePart;
    item.size = (part->flags_b & kPartSuppressed) != 0 ? CheckedInt64() : part->size;
    item.alignment = part->alignment;
    item.parts.push_back(part);
    return item;
  }
  item.kind = kPackRun;
  segment_record* last = part;
  item.parts.push_back(part);
  // A change of module also ends the run, even when no part carries the flag, so a block never
  // mixes modules.
  while ((last->flags_a & kPartEndsRun) == 0 && last->next_in_name != nullptr &&
         last->next_in_name->module == part->module) {
    last = last->next_in_name;
    item.parts.push_back(last);
  }
  bool is_common = false;
  item.size = total_segment_size(part, last->next_in_name, item.alignment, is_common, false);
  return item;
}

// The alignment is an exponent of two and is added as it stands: size 16 with alignment 2 gives 18
// and so ranks above size 17 with alignment 0.
CheckedInt64 key_of(const pack_item& item) {
  return item.size + CheckedInt64::FromUnsigned32(item.alignment);
}

CheckedInt64 free_bytes(const FreeList& free) {
  CheckedInt64 total;
  for (const AreaRange& r : free) {
    if (!r.IsEmpty()) total += r.Size();
  }
  return total;
}

// Keeps the list sorted as pieces come back, with a piece going in front of ranges of equal size:
// 8 into 4, 8, 16 lands before the old 8. In command order nothing is sorted and the piece goes to
// the front, to be tried next.
FreeList::iterator insert_position(FreeList& free, const AreaRange& piece, FreeOrder order) {
  switch (order) {
    case FreeOrder::kCommand:
      return free.begin();
    case FreeOrder::kIncreasingSize:
      return std::find_if(free.begin(), free.end(),
                          [&](const AreaRange& e) { return !(e.Size() < piece.Size()); });
    case FreeOrder::kDecreasingSize:
      return std::find_if(free.begin(), free.end(),
                          [&](const AreaRange& e) { return !(piece.Size() < e.Size()); });
  }
  return free.begin();
}

struct Strategy {
  bool decreasing_blocks;
  FreeOrder order;
};

// Tried from the top. The first entry also serves whenever blocks spill into the overflow area, so
// its position matters.
constexpr Strategy kStrategies[] = {
    {true, FreeOrder::kCommand},
    {true, FreeOrder::kIncreasingSize},
    {true, FreeOrder::kDecreasingSize},
    {false, FreeOrder::kIncreasingSize},
};

// Each attempt gets a fresh copy, because first_fit consumes the list. Empty and reversed ranges
// are dropped, and equal sizes keep their order in the command.
FreeList free_list_for(const AreaRangeVector& ranges, FreeOrder order) {
  std::vector<AreaRange> sorted;
  for (const AreaRange& r : ranges) {
    if (!r.IsEmpty() && !(r.Last() < r.First())) sorted.push_back(r);
  }
  if (order == FreeOrder::kIncreasingSize) {
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AreaRange& a, const AreaRange& b) { return a.Size() < b.Size(); });
  } else if (order == FreeOrder::kDecreasingSize) {
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AreaRange& a, const AreaRange& b) { return b.Size() < a.Size(); });
  }
  return FreeList(sorted.begin(), sorted.end());
}

std::vector<std::size_t> block_order(const std::vector<pack_item>& blocks, bool decreasing) {
  std::vector<std::size_t> order(blocks.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stable, so that equal keys keep block order and every run packs alike.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return decreasing ? key_of(blocks[b]) < key_of(blocks[a]) : key_of(blocks[a]) < key_of(blocks[b]);
  });
  return order;
}

// Shrinks the caller's overflow range, so the next block follows this one: with the range starting
// at 0x101, alignment 2 and size 0x10, the block starts at 0x104 and the range then begins at
// 0x114. The flag on the parts tells finish_block that the block has no real place.
AreaAddress into_overflow(AreaRange& overflow, pack_item& block) {
  const CheckedInt64 start =
      CheckedInt64::AlignUp(overflow.First(), CheckedInt64::PowerOfTwo(block.alignment));
  const CheckedInt64 next = start + block.size;
  overflow = AreaRange::FromOffsets(OffsetRange::FromFirstLast(next, overflow.Last()), overflow.area);
  for (segment_record* p : block.parts) p->flags_b |= kPartOverflowPlaced;
  return AreaAddress(start, overflow.area);
}

// One strategy; blocks keep their starts only when every block found room
// (or, with an overflow area, always).
bool pack_with(std::vector<pack_item>& blocks, const AreaRangeVector& ranges,
               const Strategy& strategy, pack_failure& failure, AreaRange* overflow) {
  FreeList free = free_list_for(ranges, strategy.order);
  const std::vector<std::size_t> order = block_order(blocks, strategy.decreasing_blocks);
  std::vector<AreaAddress> starts(blocks.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    pack_item& block = blocks[order[k]];
    if (first_fit(block, free, starts[order[k]], strategy.order)) continue;
    if (overflow != nullptr) {
      starts[order[k]] = into_overflow(*overflow, block);
      continue;
    }
    // Counts the block that failed and all after it in this order, even those that might still
    // have fitted: when the third of five fails, 3 blocks are reported.
    failure.blocks = static_cast<std::uint32_t>(order.size() - k);
    failure.bytes = CheckedInt64();
    for (std::size_t rest = k; rest < order.size(); ++rest) failure.bytes += blocks[order[rest]].size;
    failure.free_bytes = free_bytes(free);
    return false;
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i].start = starts[i];
  return true;
}

// The parts of a packed block one after the other from its start.
void give_block_addresses(pack_item& block) {
  if (block.parts.empty()) return;
  const bool common = block.parts.front()->kind == kSegmentCommon;
  CheckedInt64 running = block.start.offset;
  for (segment_record* part : block.parts) {
    // Common and suppressed parts get an address but do not move the running offset. From start
    // 0x100, a part of size 3 and then one with alignment 1 and size 4 land at 0x100 and 0x104,
    // the second rounded up from 0x103.
    const CheckedInt64 at =
        CheckedInt64::AlignUp(running, CheckedInt64::PowerOfTwo(part->alignment));
    part->address = AreaAddress(at, block.start.area);
    part->flags_b |= kPartPlaced;
    if (common || (part->flags_b & kPartSuppressed) != 0) continue;
    running = at + part->size;
  }
}

// A packed block as the sequential block placement takes it.
SegmentBlock segment_block(const pack_item& block) {
  SegmentBlock result;
  result.first_part = block.parts.front();
  result.stop = block.parts.back()->next_in_name;
  result.size = block.size;
  result.alignment = block.alignment;
  return result;
}

// Reserves a placed block and remembers where it went.
void finish_block(const pack_item& block, const AreaRangeVector& working, UsedRangesTable& used) {
  if (block.parts.empty()) return;
  segment_record* first = block.parts.front();
  packed_block_record& record = last_packing[first];
  record.start = block.start;
  record.size = block.size;
  record.placed = (first->flags_b & kPartOverflowPlaced) == 0;
  // The index refers to the ranges as the command gave them, not to the pieces left by packing, so
  // that the relay run can use it on its own copy.
  record.range_index = record.placed ? range_index_of(block.start.offset, block.size, working) : -1;
  // An empty block would have its last offset before its first, and overflow bytes are not real
  // storage, so neither is reserved; the record above is kept all the same.
  if (block.size.IsZero() || !record.placed) return;
  used.Reserve(block.start.offset, block.start.offset + block.size - kOne, block.start.area, first,
               nullptr);
}

void mark_packed_names(const placement_command& command) {
  for (segment_name_node* node : command.names) {
    if (node != nullptr) node->packed_name = true;
  }
}

void report_unplaced(const placement_command& command, const AreaRangeVector& working,
                     segment_record* first_segment, const pack_failure& failure) {
  diag_text_arg(3, segment_name_of(first_segment));
  diag_number_arg(6, static_cast<std::int32_t>(failure.blocks));
  diag_number_arg(7, static_cast<std::int32_t>(failure.bytes.ToUnsigned32()));
  diag_number_arg(8, static_cast<std::int32_t>(failure.free_bytes.ToUnsigned32()));
  diag_text_arg(4, placement_problem_text(command, working));
  report_error(104);
}

}  // namespace

std::vector<pack_item> make_pack_items(segment_record* first_segment, bool split,
                                       CheckedInt64& total) {
  std::vector<pack_item> items;
  total = CheckedInt64();
  for (segment_record* segment = first_segment; segment != nullptr;
       segment = segment->next_segment) {
    if (segment->kind == kSegmentPlacement) continue;
    // Splitting overrides the keep-together flag: the segment is then cut into runs like the
    // others.
    if (!split && keeps_together(segment)) {
      items.push_back(whole_segment_block(segment));
    } else {
      for (segment_record* part = segment; part != nullptr;) {
        if (part->kind == kSegmentPlacement) {
          part = part->next_in_name;
          continue;
        }
        items.push_back(run_block(part));
        part = items.back().parts.back()->next_in_name;
      }
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].number = static_cast<std::uint32_t>(i);
    total += items[i].size;
  }
  return items;
}

// Takes the first range that holds the block after alignment and returns the rest as up to two
// pieces. Range 0x10 to 0x4F with size 0x10 and alignment 5 puts the block at 0x20, leaving 0x30
// to 0x4F and 0x10 to 0x1F. In command order the right piece goes in before the left, so the lower
// one ends up in front.
bool first_fit(const pack_item& block, FreeList& free, AreaAddress& start, FreeOrder order) {
  const CheckedInt64 alignment = CheckedInt64::PowerOfTwo(block.alignment);
  for (auto it = free.begin(); it != free.end(); ++it) {
    // A copy, because the erase below destroys the list entry while its bounds are still needed.
    const AreaRange range = *it;
    const CheckedInt64 at = CheckedInt64::AlignUp(range.First(), alignment);
    const CheckedInt64 end = at + block.size - kOne;
    if (range.Last() < end) continue;
    start = AreaAddress(at, range.area);
    free.erase(it);
    if (end < range.Last()) {
      const AreaRange right = AreaRange::FromOffsets(
          OffsetRange::FromFirstLast(end + kOne, range.Last()), range.area, range.flag);
      free.insert(insert_position(free, right, order), right);
    }
    if (range.First() < at) {
      const AreaRange left = AreaRange::FromOffsets(
          OffsetRange::FromFirstLast(range.First(), at - kOne), range.area, range.flag);
      free.insert(insert_position(free, left, order), left);
    }
    return true;
  }
  return false;
}

bool pack_blocks(std::vector<pack_item>& blocks, const AreaRangeVector& ranges,
                 pack_failure& failure) {
  return pack_blocks_or_overflow(blocks, ranges, failure, nullptr);
}

bool pack_blocks_or_overflow(std::vector<pack_item>& blocks, const AreaRangeVector& ranges,
                             pack_failure& failure, AreaRange* overflow) {
  CheckedInt64 total;
  for (const pack_item& b : blocks) total += b.size;
  failure.blocks = static_cast<std::uint32_t>(blocks.size());
  failure.bytes = total;
  failure.free_bytes = free_bytes(free_list_for(ranges, FreeOrder::kCommand));
  // No order can pack more bytes than are free, so the strategies are skipped; failure then
  // already describes all blocks as unplaced.
  if (failure.free_bytes < total) {
    return overflow != nullptr && pack_with(blocks, ranges, kStrategies[0], failure, overflow);
  }
  for (const Strategy& strategy : kStrategies) {
    pack_failure attempt;
    if (pack_with(blocks, ranges, strategy, attempt, nullptr)) return true;
    // Of several failed attempts, the one leaving the fewest bytes unplaced is the one reported.
    if (attempt.bytes < failure.bytes) failure = attempt;
  }
  return overflow != nullptr && pack_with(blocks, ranges, kStrategies[0], failure, overflow);
}

bool place_packed_command(placement_command& command, const AreaRangeVector& working,
                          segment_record* first_segment, UsedRangesTable& used,
                          PackResults& results, bool final_placement, AreaRange* overflow) {
  mark_packed_names(command);
  CheckedInt64 total;
  std::vector<pack_item> blocks =
      make_pack_items(first_segment, command.split == kPlacementOn, total);
  pack_failure failure;
  // The overflow area is withheld in the final run, where a block without room is an error. In
  // earlier runs a failure is only returned, without a message.
  if (!pack_blocks_or_overflow(blocks, working, failure, final_placement ? nullptr : overflow)) {
    if (final_placement) report_unplaced(command, working, first_segment, failure);
    return false;
  }
  for (pack_item& block : blocks) {
    give_block_addresses(block);
    finish_block(block, working, used);
  }
  results.push_back(pack_result{std::move(blocks)});
  return true;
}

bool place_packed_command_relay(placement_command& command, const AreaRangeVector& working,
                                segment_record* first_segment, UsedRangesTable& used,
                                PackResults& results, bool final_placement, AreaRange* overflow) {
  mark_packed_names(command);
  CheckedInt64 total;
  std::vector<pack_item> blocks =
      make_pack_items(first_segment, command.split == kPlacementOn, total);
  // The sequential placement works on this copy, while working stays whole for finish_block to
  // look up range indexes.
  AreaRangeVector ranges = working;
  SequentialRun run{used, &command, ranges, kRangesUpward, final_placement, overflow};
  std::vector<pack_item*> later;
  for (pack_item& block : blocks) {
    if (block.parts.empty()) continue;
    const packed_block_record* before = last_packing_of(block.parts.front());
    // Blocks with no usable earlier place, including those that went to overflow, wait until the
    // others have their ranges back.
    if (before == nullptr || !before->placed || before->range_index < 0 ||
        static_cast<std::size_t>(before->range_index) >= ranges.size()) {
      later.push_back(&block);
      continue;
    }
    place_segment_block(run, static_cast<std::size_t>(before->range_index), segment_block(block));
  }
  // What the blocks placed first left of all ranges, joined.
  drop_empty_ranges(ranges);
  // Dropping empty ranges can shift the indexes of the rest, so it has to wait until the blocks
  // with recorded indexes are placed. The later blocks start their search at range 0.
  for (pack_item* block : later) place_segment_block(run, 0, segment_block(*block));
  for (pack_item& block : blocks) {
    if (block.parts.empty()) continue;
    block.start = block.parts.front()->address;
    // This points at the very record that finish_block overwrites below, so the comparison and the
    // copies of the earlier start and size have to come first.
    const packed_block_record* before = last_packing_of(block.parts.front());
    block.moved = before == nullptr || !before->placed || !(before->start == block.start);
    if (before != nullptr && before->placed) {
      block.tested = true;
      block.test_start = before->start;
      block.test_size = before->size;
    }
    finish_block(block, working, used);
  }
  results.push_back(pack_result{std::move(blocks)});
  return true;
}

void set_relay_packing(bool on) { relay_variant = on; }
bool relay_packing() { return relay_variant; }

// The pointer stays valid while further records are added, but finish_block may change what it
// points to, and reset_packed_placement ends its life.
const packed_block_record* last_packing_of(const segment_record* first_part) {
  auto found = last_packing.find(first_part);
  return found == last_packing.end() ? nullptr : &found->second;
}

// Both bounds are inclusive: a block at 0x100 of size 0x10 ends at 0x10F, so a query starting at
// 0x10F meets it and one starting at 0x110 does not. Empty and overflow blocks never count.
bool packed_before_in(VoArea area, const CheckedInt64& first, const CheckedInt64& last) {
  for (const auto& [part, record] : last_packing) {
    if (!record.placed || record.size.IsZero() || !(record.start.area == area)) continue;
    const CheckedInt64 end = record.start.offset + record.size - kOne;
    if (!(end < first) && !(last < record.start.offset)) return true;
  }
  return false;
}

// The keys are pointers to segment records, so the table has to be emptied before those records go
// away.
void reset_packed_placement() {
  relay_variant = false;
  last_packing.clear();
}

}  // namespace linker
