/*
 * Gives segments their addresses by walking the master list and cutting blocks out of address
 * ranges. A range stays in force for the segments after it until one brings its own, and
 * place_block shrinks it with each block taken. Ordinary segments are placed as one block whose
 * parts are then laid out inside it, while banked and far ones are placed part by part and may end
 * up with a different first part. kPartPlaced marks parts whose address is settled, and these are
 * not moved. Gaps are offered to fill_gap, and any filler it returns joins a part chain or, for a
 * range's unused rest, the master list.
 */
#include "linker/placement/address_pass.h"

#include <algorithm>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/processor.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/command_preparation.h"
#include "linker/placement/duplicates.h"
#include "linker/placement/fillers.h"
#include "linker/placement/master_segment_list.h"
#include "linker/placement/placement_driver.h"
#include "linker/placement/segment_size.h"

namespace linker {
namespace {

const CheckedInt64 kOne = CheckedInt64::One();
// One past the highest 32-bit address. Block ends are inclusive, so 0xFFFFFFFF is the last end
// allowed.
const CheckedInt64 kTop = CheckedInt64::FromUnsigned64(0x100000000u);

const CheckedInt64 kFarPage = CheckedInt64::FromUnsigned64(0x10000u);
constexpr std::int32_t kCloseOpenRow = 6;

void report_too_long(const segment_record* part) {
  diag_text_arg(5, segment_name_of(part));
  report_error(26);
}

void report_far_too_large(const segment_record* part) {
  diag_text_arg(3, part != nullptr ? module_file_path(part->module) : "");
  diag_text_arg(4, module_name_of(part));
  diag_text_arg(5, segment_name_of(part));
  diag_number_arg(6, 0x10000);
  report_error(85);
}

CheckedInt64 page_of(const CheckedInt64& offset) { return offset / kFarPage; }

// A filler part behind its owner in the owner's chain.
void link_filler(segment_record* owner, const AreaAddress& first, const AreaAddress& last) {
  // A null result means that there is no filler, and the chain stays as it is. Otherwise
  // last_record must follow when the owner was the last part, or later appends through the name
  // node would lose the filler.
  segment_record* filler = fill_gap(owner, first, last, false);
  if (filler == nullptr) return;
  filler->next_in_name = owner->next_in_name;
  owner->next_in_name = filler;
  if (owner->name_node != nullptr && owner->name_node->last_record == owner) {
    owner->name_node->last_record = filler;
  }
}

bool has_range(const segment_record* s) {
  return !s->range.IsEmpty() && !s->range.area.IsNull() && s->range.First() <= s->range.Last();
}

bool is_bit(const segment_record* s) { return s->segment_type == 5; }

bool has_contents(const segment_record* first) {
  for (const segment_record* p = first; p != nullptr; p = p->next_in_name) {
    if ((p->flags_a & kPartHasContents) != 0) return true;
  }
  return false;
}

segment_record* last_part_of(segment_record* first) {
  segment_record* last = first;
  while (last->next_in_name != nullptr) last = last->next_in_name;
  return last;
}

// Clears the part's own link, so only a single part may be passed, not the head of a chain.
void append_to_chain(segment_record* first, segment_record* part) {
  segment_record* last = last_part_of(first);
  last->next_in_name = part;
  part->next_in_name = nullptr;
  if (first->name_node != nullptr) first->name_node->last_record = part;
}

// Only where the processor tells closed from open parts.
void warn_close_open_conflicts(const segment_record* first) {
  for (const segment_record* p = first->next_in_name; p != nullptr; p = p->next_in_name) {
    if (p->kind == kSegmentPlacement || p->open_closed == first->open_closed) continue;
    diag_text_arg(3, module_name_of(p));
    diag_text_arg(4, segment_name_of(p));
    report_warning(4);
  }
}

}  // namespace

// Cuts an aligned block from the low end of the range, or from the high end when downward, and
// leaves the remainder in *range, empty when nothing is left. alignment is an exponent of two.
// Without a range the block starts at 0 in the CODE area.
AreaAddress place_block(AreaRange* range, const CheckedInt64& size, std::uint8_t alignment,
                        bool downward, bool far, segment_record* filler_owner,
                        const segment_record* subject) {
  const CheckedInt64 a = CheckedInt64::PowerOfTwo(alignment);
  const VoArea area = range != nullptr ? range->area : VoArea::FromKind(OgSegmentConstants::CODE);
  if (far && kFarPage < size) report_far_too_large(subject);
  const CheckedInt64 first = range != nullptr ? range->First() : CheckedInt64();
  // Downward in 0x100-0x1FF with size 0x2A and alignment 4: 0x1FF - 0x2A + 1 = 0x1D6 is aligned
  // down to 0x1D0. The block ends at 0x1F9, 0x1FA-0x1FF may be filled, and 0x100-0x1CF remains.
  CheckedInt64 start = downward && range != nullptr
                           ? CheckedInt64::AlignDown(range->Last() - size + kOne, a)
                           : CheckedInt64::AlignUp(first, a);
  // An empty block ends where it starts, because start - 1 would lie below the block.
  CheckedInt64 end = size.IsZero() ? start : start + size - kOne;
  if (kTop <= end) report_too_long(subject);
  // Size 0x20 at 0x1FFF0 would end at 0x2000F, in the next page. Upward it moves to 0x20000;
  // downward it moves to 0x1FFE0 and so ends just below the boundary.
  if (far && !size.IsZero() && !(page_of(start) == page_of(end))) {
    // A far block stays inside one 64 KB page.
    start = downward ? CheckedInt64::AlignDown(page_of(end) * kFarPage - size, a)
                     : CheckedInt64::AlignUp(page_of(end) * kFarPage, a);
    end = start + size - kOne;
    if (kTop <= end) report_too_long(subject);
  }
  // An empty block gets an address but consumes nothing, so the next block may start at the same
  // place.
  if (size.IsZero() || range == nullptr) return AreaAddress(start, area);
  // Checked after alignment and the page move, since either can push the block out of the range. A
  // block that doesn't fit ends in the internal error below.
  if (range->First() <= start && end <= range->Last()) {
    if (downward) {
      if (end < range->Last()) {
        link_filler(filler_owner, AreaAddress(end + kOne, area), range->LastAddress());
      }
      *range = range->First() < start
                   ? AreaRange::FromOffsets(OffsetRange::FromFirstLast(range->First(), start - kOne),
                                            area, range->flag)
                   : AreaRange::FromOffsets(OffsetRange::EmptyAt(range->First()), area, range->flag);
    } else {
      // Upward, the bytes skipped for alignment or a page move lie below the block, so they are
      // offered as a gap before the range shrinks past them.
      if (range->First() < start) {
        link_filler(filler_owner, range->FirstAddress(), AreaAddress(start - kOne, area));
      }
      *range = end < range->Last()
                   ? AreaRange::FromOffsets(OffsetRange::FromFirstLast(end + kOne, range->Last()),
                                            area, range->flag)
                   : AreaRange::FromOffsets(OffsetRange::EmptyAt(range->First()), area, range->flag);
    }
    return AreaAddress(start, area);
  }
  internal_error("place_block - M07", "Segment didn't fit",
                 static_cast<std::int32_t>(size.ToUnsigned32()), 0);
}

// Returns the size of the whole chain as one block and passes the alignment it needs back through
// max_alignment; place_far_segment calls it for the alignment alone.
CheckedInt64 segment_block_size(segment_record* first, std::uint8_t& max_alignment) {
  if (selected_cpu_row() == kCloseOpenRow) warn_close_open_conflicts(first);
  bool is_common = false;
  return total_segment_size(first, nullptr, max_alignment, is_common, false);
}

// Lays the parts out one after another from the address of the first, which must be set
// beforehand. Parts of a common segment don't advance the running address, so they overlay each
// other.
void assign_segment_addresses(segment_record* first, bool common) {
  CheckedInt64 running = first->address.offset;
  const VoArea area = first->address.area;
  for (segment_record* part = first; part != nullptr; part = part->next_in_name) {
    if ((part->flags_b & kPartPlaced) != 0) {
      // A part placed earlier keeps its address, and the parts after it continue from its end.
      running = part->address.offset;
    } else {
      running = CheckedInt64::AlignUp(running, CheckedInt64::PowerOfTwo(part->alignment));
      part->address = AreaAddress(running, area);
      part->flags_b |= kPartPlaced;
    }
    // A suppressed part has been given an address by now but takes no room.
    if (common || (part->flags_b & kPartSuppressed) != 0) continue;
    running = running + part->size;
    // running is one past the part, so reaching kTop is fine for a part whose last byte is at
    // 0xFFFFFFFF. An empty part at kTop has no valid address and is reported.
    const bool ends_at_top = running == kTop && !part->size.IsZero();
    if (kTop < running || (running == kTop && !ends_at_top)) report_too_long(part);
  }
}

segment_record* sort_parts_by_address(segment_record* first) {
  if (first == nullptr) return first;
  std::vector<segment_record*> parts;
  for (segment_record* p = first; p != nullptr; p = p->next_in_name) parts.push_back(p);
  // The stable sort keeps parts with equal addresses, such as empty ones, in their chain order.
  std::stable_sort(parts.begin(), parts.end(), [](const segment_record* a, const segment_record* b) {
    return a->address < b->address;
  });
  return relink_parts(first, parts);
}

// Places the segment as a single block and then spreads its parts over it. If the first part is
// placed already, no block is taken from the range and the other parts follow from its address.
void place_sequential_segment(segment_record* first, bool downward, AreaRange* range) {
  std::uint8_t alignment = 0;
  const CheckedInt64 size = segment_block_size(first, alignment);
  if (first->bank_kind != 0) alignment = first->alignment;
  if ((first->flags_b & kPartPlaced) == 0) {
    // Downward, the gap left by alignment is above the block, so its filler belongs behind the
    // last part.
    segment_record* owner = downward ? last_part_of(first) : nullptr;
    first->address = place_block(range, size, alignment, downward, false, owner, first);
    first->flags_b |= kPartPlaced;
  }
  const bool common = first->kind == kSegmentCommon;
  assign_segment_addresses(first, common);
  if (common && !size.IsZero()) {
    // Bytes of the common area that no module defines are filled too.
    segment_record* filler = fill_gap(first, first->address,
                                      AreaAddress(first->address.offset + size - kOne,
                                                  first->address.area),
                                      false);
    if (filler != nullptr) append_to_chain(first, filler);
  } else {
    fill_alignment_gaps(first);
  }
}

// Places each part as a block of its own, so a far segment may exceed 64 KB as long as no single
// part does. Callers must go on with the returned part, as sorting can change the head of the
// chain.
segment_record* place_far_segment(segment_record* first, bool downward, AreaRange* range) {
  const bool banked = first->bank_kind != 0;
  const bool far = is_far_type(first->segment_type);
  std::uint8_t max_alignment = 0;
  segment_block_size(first, max_alignment);
  // place_block can link fillers into the chain during the loop; this list, taken beforehand,
  // keeps them from being placed as parts.
  std::vector<segment_record*> parts;
  for (segment_record* p = first; p != nullptr; p = p->next_in_name) {
    if (p->kind != kSegmentPlacement) parts.push_back(p);
  }
  const CheckedInt64 reserve = CheckedInt64::FromSigned32(first->reserve);
  segment_record* previous = nullptr;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    segment_record* part = parts[i];
    if ((part->flags_b & kPartPlaced) != 0) {
      previous = part;
      continue;
    }
    CheckedInt64 size = (part->flags_b & kPartSuppressed) != 0 ? CheckedInt64() : part->size;
    // The segment's reserve is added once, to the last part in the list, even if that part is
    // suppressed and otherwise counts as empty.
    if (i + 1 == parts.size()) size += reserve;
    // The first part takes the strictest alignment of the segment, the later ones their own; in a
    // banked segment every part uses its own.
    const std::uint8_t alignment = i == 0 && !banked ? max_alignment : part->alignment;
    // A later part with a range of its own consumes that one and leaves the shared range
    // untouched.
    AreaRange* target = part != first && has_range(part) ? &part->range : range;
    // The gap is above the part when going downward and below it when going upward, so the
    // filler's owner is the part itself or the one before it.
    segment_record* owner = downward ? part : previous;
    part->address = place_block(target, size, alignment, downward, far, owner, part);
    part->flags_b |= kPartPlaced;
    previous = part;
  }
  return sort_parts_by_address(first);
}

namespace {

// What the segments of one range record share: the range they consume and
// the last segment with contents, which owns the filler of the rest.
struct RangeGroup {
  AreaRange range;
  bool active = false;
  bool consumed = false;  // some segment of the group was placed into it
  segment_record* owner = nullptr;
};

// The unused rest of a range group becomes a filler segment (with "-H").
void close_group(RangeGroup& group, std::vector<segment_record*>& fillers) {
  // A rest is filled only if a segment was placed into the range, one with contents can own the
  // filler, and the range is neither flagged nor used up.
  if (group.active && group.consumed && group.owner != nullptr && !group.range.IsEmpty() &&
      group.range.flag == 0 && !(group.range.Last() < group.range.First())) {
    segment_record* filler =
        fill_gap(group.owner, group.range.FirstAddress(), group.range.LastAddress(), true);
    if (filler != nullptr) fillers.push_back(filler);
  }
  // The reset happens with or without a filler, so no owner or range leaks into the next group.
  group = RangeGroup{};
}

bool goes_far(const segment_record* s) {
  return s->bank_kind != 0 || (is_far_type(s->segment_type) && s->kind != kSegmentCommon);
}

// One segment of the master list; returns the segment's (possibly new)
// first part.
segment_record* place_listed_segment(segment_record* s, RangeGroup& group,
                                     std::vector<segment_record*>& fillers) {
  // A segment with a range ends the previous group and starts a new one; a segment without one
  // goes on consuming the current group's range.
  if (has_range(s)) {
    close_group(group, fillers);
    // A copy, so placing blocks shrinks the group's range and not the one stored in the segment.
    group.range = s->range;
    group.active = true;
  }
  // Must be tested before placement, which sets kPartPlaced on the segment.
  if ((s->flags_b & kPartPlaced) == 0 && group.active) group.consumed = true;
  const bool downward = s->kind == kSegmentStack;
  AreaRange* range = group.active ? &group.range : nullptr;
  segment_record* first = s;
  if (goes_far(s)) {
    first = place_far_segment(s, downward, range);
  } else {
    place_sequential_segment(s, downward, range);
  }
  // Uses the first part after sorting. A later segment with contents replaces the owner, one
  // without leaves it.
  if (has_contents(first)) group.owner = first;
  make_duplicates(first);
  return first;
}

}  // namespace

void place_remaining_segments() {
  RangeGroup group;
  std::vector<segment_record*> fillers;
  segment_record* previous = nullptr;
  segment_record* s = master_segment_list();
  // Leading BIT segments go into their own range (or the last one seen).
  for (; s != nullptr && is_bit(s); s = s->next_segment) {
    if (s->kind == kSegmentPlacement) continue;
    if (has_range(s)) {
      group.range = s->range;
      group.active = true;
    }
    place_sequential_segment(s, s->kind == kSegmentStack, group.active ? &group.range : nullptr);
    make_duplicates(s);
    previous = s;
  }
  // Drops the BIT range without close_group, so its rest gets no filler and the segments that
  // follow don't inherit it.
  group = RangeGroup{};
  for (; s != nullptr; s = s->next_segment) {
    if (s->kind == kSegmentPlacement) {
      previous = s;
      continue;
    }
    segment_record* first = place_listed_segment(s, group, fillers);
    // When sorting has changed the first part, the list entry is exchanged before s moves on,
    // because the loop continues through the new part's next_segment.
    if (first != s) replace_master_list_entry(previous, s, first);
    s = first;
    previous = s;
  }
  close_group(group, fillers);
  // Appended only after the walk, which would otherwise reach the fillers and place them as
  // ordinary segments.
  for (segment_record* filler : fillers) {
    filler->next_segment = nullptr;
    append_to_master_list(filler);
  }
}

}  // namespace linker
