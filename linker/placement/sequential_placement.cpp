/*
 * Lays segments into address ranges one after the other and uses the ranges up as it goes.
 * place_sequential_command sizes each segment and hands it to place_segment_block, whole or as
 * groups made by place_split_segment. That function cuts the block out of the first range that
 * holds it, hands lost space to the previous segment's filler, and then sets the part addresses.
 * Ranges are inclusive at both ends and are only emptied during a block, so that indexes stay
 * valid; they leave the list between segments. The same path serves test and final placement, but
 * only the final one reports errors and creates fillers.
 */
#include "linker/placement/sequential_placement.h"

#include <algorithm>
#include <string>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/segment_relation_options.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/duplicates.h"
#include "linker/placement/fillers.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/placement_texts.h"
#include "linker/placement/segment_size.h"
#include "linker/placement/used_ranges.h"

namespace linker {
namespace {

const CheckedInt64 kOne = CheckedInt64::One();

// Gives the last byte, not one past it: start 0x100 with size 0x10 ends at 0x10F. Size 0 yields
// the start itself, because subtracting one would put the end below the start.
CheckedInt64 block_end(const CheckedInt64& start, const CheckedInt64& size) {
  return size.IsZero() ? start : start + size - kOne;
}

bool is_code_type(std::uint8_t type) {
  return type == 1 || type == 14 || type == 15 || type == 16;
}

// The entry stays in the vector with its area and flag, positioned at its old first address, which
// place_nowhere may still use as a fallback.
void make_empty(AreaRange& range) {
  range = AreaRange::FromOffsets(OffsetRange::EmptyAt(range.First()), range.area, range.flag);
}

// Space a block cannot use: reserved for the filler owner in any placement,
// and covered by a filler segment in the final one when "-H" asks for
// filling.
void give_up_span(SequentialRun& run, const SegmentBlock& block, const CheckedInt64& first,
                  const CheckedInt64& last, VoArea area) {
  // Without an owner no segment with bytes has come before, so the space is left unclaimed. last
  // below first is the normal case of a block that touches the edge of its range and loses
  // nothing.
  if (block.filler_owner == nullptr || last < first) return;
  run.used.Reserve(first, last, area, block.filler_owner, nullptr);
  if (run.final_placement) {
    note_placement_filler(
        fill_gap(block.filler_owner, AreaAddress(first, area), AreaAddress(last, area), true));
  }
}

void record_on_name(SequentialRun& run, const SegmentBlock& block, const AreaAddress& start) {
  segment_name_node* node = block.first_part->name_node;
  if (node == nullptr) return;
  // The index refers to the ranges of the command, not to run.ranges, which shrink and lose
  // entries as blocks are placed.
  node->range_index = run.command != nullptr ? range_index_of(start.offset, block.size,
                                                              run.command->ranges)
                                             : -1;
  node->size = CheckedInt64::FromUnsigned32(block.size.ToUnsigned32());
  node->start = start;
}

void report_too_long(SequentialRun& run, const SegmentBlock& block, const CheckedInt64& needed,
                     const AreaRangeVector& available) {
  diag_text_arg(3, segment_name_of(block.first_part));
  diag_number_arg(6, static_cast<std::int32_t>(block.size.ToUnsigned32()));
  diag_number_arg(7, block.alignment);
  const CheckedInt64 magnitude = CheckedInt64::FromUnsigned64(needed.Magnitude());
  diag_number_arg(8, static_cast<std::int32_t>(magnitude.ToUnsigned32()));
  std::string problem;
  std::string report;
  if (run.command != nullptr) {
    problem = placement_problem_text(*run.command, available);
    report = reserved_ranges_report(run.command->ranges, run.used);
  }
  diag_text_arg(4, problem);
  report_error_text(16, report.c_str());
}

// Where a block goes that no range holds.
AreaAddress place_nowhere(SequentialRun& run, const SegmentBlock& block, const CheckedInt64& needed,
                          const AreaRangeVector& available) {
  const CheckedInt64 alignment = CheckedInt64::PowerOfTwo(block.alignment);
  // A test placement takes space from the overflow range upward, whatever the direction of the
  // run. With the range starting at 0x1001, exponent 2 and size 6, the block goes to 0x1004 and
  // the range then starts at 0x100A. The flag on the first part marks that the address came from
  // here.
  if (!run.final_placement && run.overflow != nullptr) {
    AreaRange& overflow = *run.overflow;
    const CheckedInt64 start = CheckedInt64::AlignUp(overflow.First(), alignment);
    const AreaAddress address(start, overflow.area);
    const CheckedInt64 next = block.size.IsZero() ? start : start + block.size;
    overflow = AreaRange::FromOffsets(OffsetRange::FromFirstLast(next, overflow.Last()),
                                      overflow.area);
    block.first_part->flags_b |= kPartOverflowPlaced;
    return address;
  }
  if (run.final_placement) report_too_long(run, block, needed, available);
  // The block still needs some address for the steps that follow: offset 0 in CODE if no range is
  // left, else the aligned start of the front range, even if that range is used up.
  if (run.ranges.empty()) return AreaAddress(CheckedInt64(), VoArea::FromKind(OgSegmentConstants::CODE));
  return AreaAddress(CheckedInt64::AlignUp(run.ranges.front().First(), alignment),
                     run.ranges.front().area);
}

}  // namespace

// start is written even when the answer is false, because place_segment_block computes the
// shortfall from it. Downward, the block is pushed against the top and then aligned down: last
// 0xFF, size 0x0A and exponent 2 give 0xF6, then 0xF4. Size 0 fits anywhere, so its start may lie
// just outside the range.
bool fits_in_range(std::uint8_t alignment, const CheckedInt64& size, const CheckedInt64& first,
                   const CheckedInt64& last, std::uint8_t direction, CheckedInt64& start) {
  const CheckedInt64 a = CheckedInt64::PowerOfTwo(alignment);
  if (direction == kRangesDownward) {
    start = CheckedInt64::AlignDown(last - size + kOne, a);
    return size.IsZero() || (first <= start && start <= last);
  }
  start = CheckedInt64::AlignUp(first, a);
  const CheckedInt64 end = block_end(start, size);
  return size.IsZero() || (end <= last && first <= start);
}

std::int32_t range_index_of(const CheckedInt64& start, const CheckedInt64& size,
                            const AreaRangeVector& ranges) {
  const CheckedInt64 end = block_end(start, size);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const AreaRange& r = ranges[i];
    if (r.IsEmpty()) continue;
    if (r.First() <= start && end <= r.Last()) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void drop_empty_ranges(AreaRangeVector& ranges) {
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                              [](const AreaRange& r) { return r.IsEmpty(); }),
               ranges.end());
}

// The first part must already have its address. Behind a first part at 0x100 with 6 bytes, a part
// with exponent 2 goes to 0x108. The padding agrees with total_segment_size as long as the block
// starts on its largest alignment. Common parts do not advance the running offset, so they lie on
// top of each other.
void assign_part_addresses(segment_record* first, segment_record* stop) {
  const bool common = first->kind == kSegmentCommon;
  CheckedInt64 running = common ? first->address.offset : first->address.offset + first->size;
  for (segment_record* part = first->next_in_name; part != nullptr && part != stop;
       part = part->next_in_name) {
    const CheckedInt64 at =
        CheckedInt64::AlignUp(running, CheckedInt64::PowerOfTwo(part->alignment));
    part->address = AreaAddress(at, first->address.area);
    part->flags_b |= kPartPlaced;
    // A suppressed part gets an address, but the next part may start at the same place.
    if ((part->flags_b & kPartSuppressed) != 0 || common) continue;
    running = at + part->size;
  }
}

// The address is a private copy that moves on by the increment each time: base 0x1000 with
// increment 0x4000 reserves at 0x5000, 0x9000 and so on. The size must not be 0, or the reserved
// span would end below its start; place_segment_block checks this.
void reserve_duplicates(AreaAddress address, segment_record* first_part, const CheckedInt64& size,
                        UsedRangesTable& used, bool report) {
  const auto* duplicate = static_cast<const duplicate_record*>(segment_side_or_none(*first_part).duplicate_data);
  if (duplicate == nullptr) return;
  const CheckedInt64 top = CheckedInt64::FromUnsigned64(0x100000000u);
  const std::int64_t count = duplicate_copy_count(duplicate->count);
  for (std::int64_t copy = 1; copy <= count; ++copy) {
    address.offset += duplicate->increment;
    if (address.offset.IsNegative() || top <= address.offset) {
      if (report) {
        diag_text_arg(3, segment_name_of(first_part));
        report_error(154);
      }
      // The next copy counts on from this limit, not from the address that fell outside.
      address.offset = address.offset.IsNegative() ? CheckedInt64()
                                                   : CheckedInt64::FromUnsigned32(0xFFFFFFFFu);
    }
    used.Reserve(address.offset, address.offset + size - kOne, address.area, first_part, nullptr);
  }
}

namespace {

// A whole overlayable segment: its size came from the offsets its parts
// hold, so the parts must keep them.
bool overlaid_block(const SegmentBlock& block) {
  return block.stop == nullptr && block.first_part->overlayable != 0 &&
         block.first_part->kind != kSegmentCommon;
}

// Parts that do not refer to each other share bytes: each lies at its own
// offset from the segment's start, not behind the part before it.
void assign_overlay_addresses(segment_record* first, segment_record* stop,
                              const AreaAddress& start) {
  for (segment_record* part = first; part != nullptr && part != stop;
       part = part->next_in_name) {
    // The offset is relative to the segment before this line and absolute after it, so a second
    // pass over the same parts would add the start twice.
    part->address = AreaAddress(start.offset + part->address.offset, start.area);
    part->flags_b |= kPartPlaced;
  }
}

}  // namespace

// Walks the ranges from the cursor and empties each one that is too small, so later blocks cannot
// go back to it. The returned cursor is the next range with room, or the number of ranges when
// none is left.
std::size_t place_segment_block(SequentialRun& run, std::size_t cursor, const SegmentBlock& block) {
  // What the ranges held before this block gave any up: the text of
  // error 16. Copied only once a range turns out too small.
  AreaRangeVector available;
  bool snapshot_taken = false;
  CheckedInt64 needed = block.size;
  bool placed = false;
  AreaAddress address;
  for (std::size_t i = cursor; i < run.ranges.size(); ++i) {
    AreaRange& range = run.ranges[i];
    CheckedInt64 start;
    const bool fits = !range.IsEmpty() && fits_in_range(block.alignment, block.size, range.First(),
                                                        range.Last(), run.direction, start);
    if (!fits) {
      if (!snapshot_taken) {
        // The copy must be made before the first range is emptied below, or the error text would
        // show ranges already used up.
        available.assign(run.ranges.begin() + static_cast<std::ptrdiff_t>(i), run.ranges.end());
        snapshot_taken = true;
      }
      // Keeps the smallest number of missing bytes over the ranges tried: 0x18 bytes against 0x100
      // to 0x10F lack 8 in either direction. For an empty range fits_in_range was not called, so
      // start holds nothing useful and the whole size counts.
      const CheckedInt64 shortfall =
          range.IsEmpty() ? block.size
          : run.direction == kRangesDownward ? range.First() - start
                                             : block.size - (range.Last() - start + kOne);
      if (shortfall < needed) needed = shortfall;
      // The bounds are read here, so this has to precede make_empty.
      if (!range.IsEmpty()) give_up_span(run, block, range.First(), range.Last(), range.area);
      make_empty(range);
      cursor = i + 1;
      continue;
    }
    address = AreaAddress(start, range.area);
    placed = true;
    // A block of no bytes takes its aligned start and leaves the range
    // as it was.
    if (!block.size.IsZero()) {
      const CheckedInt64 end = block_end(start, block.size);
      if (run.direction == kRangesDownward) {
        give_up_span(run, block, end + kOne, range.Last(), range.area);
        if (range.First() < start) {
          range = AreaRange::FromOffsets(OffsetRange::FromFirstLast(range.First(), start - kOne),
                                         range.area, range.flag);
        } else {
          make_empty(range);
        }
      } else {
        // Only the alignment gap below the block is lost. In 0x101 to 0x1FF, 8 bytes with exponent
        // 2 take 0x104 to 0x10B; 0x101 to 0x103 is given up and 0x10C to 0x1FF remains.
        give_up_span(run, block, range.First(), start - kOne, range.area);
        if (end + kOne <= range.Last()) {
          range = AreaRange::FromOffsets(OffsetRange::FromFirstLast(end + kOne, range.Last()),
                                         range.area, range.flag);
        } else {
          make_empty(range);
        }
      }
    }
    cursor = i;
    while (cursor < run.ranges.size() && run.ranges[cursor].IsEmpty()) ++cursor;
    break;
  }
  if (!placed) address = place_nowhere(run, block, needed, available);
  segment_record* part = block.first_part;
  part->flags_b |= kPartPlaced;
  // The first part's own offset is still needed by assign_overlay_addresses, so this branch must
  // not store the block address in the part beforehand.
  if (block.record_flag == 0 && run.final_placement && overlaid_block(block)) {
    record_on_name(run, block, address);
    assign_overlay_addresses(part, block.stop, address);
  } else {
    // assign_part_addresses reads this address as its starting point, so it has to be stored
    // first.
    part->address = address;
    if (block.record_flag == 0) {
      record_on_name(run, block, address);
      assign_part_addresses(part, block.stop);
    }
  }
  if (!block.size.IsZero() && segment_side_or_none(*part).duplicate_data != nullptr) {
    reserve_duplicates(address, part, block.size, run.used, run.final_placement);
  }
  return cursor;
}

namespace {

struct PartGroup {
  segment_record* first;
  segment_record* stop;
};

// Code parts keep the following parts of their module with them up to the
// part that ends the run; any other part stands alone.
std::vector<PartGroup> split_groups(segment_record* segment) {
  std::vector<PartGroup> groups;
  segment_record* part = segment;
  while (part != nullptr) {
    segment_record* last = part;
    if (is_code_type(part->segment_type)) {
      while ((last->flags_a & kPartEndsRun) == 0 && last->next_in_name != nullptr &&
             last->next_in_name->module == part->module) {
        last = last->next_in_name;
      }
    }
    // The stop of a group is the first part of the next one, or null at the end. Code parts A1, A2
    // (ends a run) and A3 of one module, then B1 of another, give the groups A1-A2, A3 and B1.
    groups.push_back(PartGroup{part, last->next_in_name});
    part = last->next_in_name;
  }
  return groups;
}

bool group_holds(const PartGroup& group, const segment_record* wanted) {
  for (const segment_record* p = group.first; p != group.stop; p = p->next_in_name) {
    if (p == wanted) return true;
  }
  return false;
}

const segment_record* last_real_part(const segment_record* segment) {
  const segment_record* last = nullptr;
  for (const segment_record* p = segment; p != nullptr; p = p->next_in_name) {
    if (p->kind != kSegmentPlacement) last = p;
  }
  return last;
}

// Describes the last segment that had bytes, which owns the gap before the next block. The owner
// is null at first, so space before the first such segment gets no filler.
struct SegmentState {
  segment_record* filler_owner = nullptr;
  int filler_mode = 1;
};

std::size_t place_split_segment(SequentialRun& run, std::size_t cursor, segment_record* segment,
                                std::uint8_t segment_alignment, SegmentState& state) {
  std::vector<PartGroup> groups = split_groups(segment);
  // Downward placement fills from the top, so the last group goes first and the first group ends
  // up lowest. The parts inside a group still ascend.
  if (run.direction == kRangesDownward) std::reverse(groups.begin(), groups.end());
  const segment_record* reserve_holder = last_real_part(segment);
  const CheckedInt64 reserve = CheckedInt64::FromSigned32(segment->reserve);
  bool sized_block_placed = false;
  segment_record* previous = state.filler_owner;
  for (const PartGroup& group : groups) {
    std::uint8_t alignment = 0;
    bool is_common = false;
    CheckedInt64 size =
        total_segment_size(group.first, group.stop, alignment, is_common, run.final_placement);
    // The segment's reserve belongs after its last part, not its first.
    const bool has_first = group.first == segment;
    const bool has_holder = group_holds(group, reserve_holder);
    // total_segment_size counts the reserve with the group that contains the first record. With
    // reserve 0x20, groups measured as 0x50 and 0x10 become 0x30 and 0x30.
    if (has_first && !has_holder) size -= reserve;
    if (!has_first && has_holder) size += reserve;
    SegmentBlock block;
    block.first_part = group.first;
    block.stop = group.stop;
    block.size = size;
    // Blocks keep the alignment of the whole segment until one with bytes is placed; later groups
    // need only their own, and their gaps belong to the group before.
    block.alignment = sized_block_placed ? alignment : segment_alignment;
    block.filler_owner = sized_block_placed ? previous : state.filler_owner;
    block.filler_mode = sized_block_placed ? 1 : state.filler_mode;
    cursor = place_segment_block(run, cursor, block);
    if (!size.IsZero()) sized_block_placed = true;
    previous = group.first;
  }
  return cursor;
}

}  // namespace

segment_record* place_sequential_command(SequentialRun& run, bool split,
                                         segment_record* first_segment) {
  std::size_t cursor = 0;
  SegmentState state;
  for (segment_record* segment = first_segment; segment != nullptr;
       segment = segment->next_segment) {
    std::uint8_t alignment = 0;
    bool is_common = false;
    CheckedInt64 size =
        total_segment_size(segment, nullptr, alignment, is_common, run.final_placement);
    if (const segment_name_node* node = segment->name_node; node != nullptr && node->alignment != 0) {
      // The alignment on the name can raise that of the parts but not lower it.
      alignment = std::max(alignment, node->alignment);
      // "|align|": the segment's size becomes a multiple of the alignment.
      if (node->pad_at_end || (node->flags & kSegmentNamePadAtEnd) != 0) {
        // With exponent 3, a size of 0x0D becomes 0x10.
        size = CheckedInt64::AlignUp(size, CheckedInt64::PowerOfTwo(node->alignment));
      }
    }
    // Common parts share the same bytes, so they cannot be placed as separate groups.
    if (!split || is_common) {
      SegmentBlock block;
      block.first_part = segment;
      block.size = size;
      block.alignment = alignment;
      block.filler_owner = state.filler_owner;
      block.filler_mode = state.filler_mode;
      cursor = place_segment_block(run, cursor, block);
    } else {
      cursor = place_split_segment(run, cursor, segment, alignment, state);
    }
    // An empty segment does not become the filler owner; the last one with bytes keeps that role.
    if (!size.IsZero()) {
      state.filler_owner = segment;
      state.filler_mode = 2;
    }
    // Every range before the cursor is used up, so the cursor comes to
    // the head of what is left.
    drop_empty_ranges(run.ranges);
    cursor = 0;
  }
  return first_segment;
}

}  // namespace linker
