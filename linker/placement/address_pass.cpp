#include "linker/placement/address_pass.h"

#include <algorithm>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/master_segment_list.h"
#include "linker/placement/placement_driver.h"
#include "linker/placement/segment_size.h"

namespace linker {
namespace {

const CheckedInt64 kOne = CheckedInt64::One();
const CheckedInt64 kTop = CheckedInt64::FromUnsigned64(0x100000000u);

void report_too_long(const segment_record* part) {
  diag_text_arg(5, segment_name_of(part));
  report_error(26);
}

bool has_range(const segment_record* s) {
  return !s->range.IsEmpty() && !s->range.area.IsNull() && s->range.First() <= s->range.Last();
}

bool is_bit(const segment_record* s) { return s->segment_type == 5; }

}  // namespace

AreaAddress place_block(AreaRange* range, const CheckedInt64& size, std::uint8_t alignment,
                        bool downward) {
  const CheckedInt64 a = CheckedInt64::PowerOfTwo(alignment);
  const VoArea area = range != nullptr ? range->area : VoArea::FromKind(OgSegmentConstants::CODE);
  const CheckedInt64 first = range != nullptr ? range->First() : CheckedInt64();
  const CheckedInt64 start = downward && range != nullptr
                                 ? CheckedInt64::AlignDown(range->Last() - size + kOne, a)
                                 : CheckedInt64::AlignUp(first, a);
  const CheckedInt64 end = size.IsZero() ? start : start + size - kOne;
  if (kTop <= end) {
    diag_text_arg(5, "");
    report_error(26);
  }
  if (size.IsZero() || range == nullptr) return AreaAddress(start, area);
  if (range->First() <= start && end <= range->Last()) {
    if (downward) {
      *range = range->First() < start
                   ? AreaRange::FromOffsets(OffsetRange::FromFirstLast(range->First(), start - kOne),
                                            area, range->flag)
                   : AreaRange::FromOffsets(OffsetRange::EmptyAt(range->First()), area, range->flag);
    } else {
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

CheckedInt64 segment_block_size(segment_record* first, std::uint8_t& max_alignment) {
  bool is_common = false;
  return total_segment_size(first, nullptr, max_alignment, is_common, false);
}

void assign_segment_addresses(segment_record* first, bool common) {
  CheckedInt64 running = first->address.offset;
  const VoArea area = first->address.area;
  for (segment_record* part = first; part != nullptr; part = part->next_in_name) {
    if ((part->flags_b & kPartPlaced) != 0) {
      running = part->address.offset;
    } else {
      running = CheckedInt64::AlignUp(running, CheckedInt64::PowerOfTwo(part->alignment));
      part->address = AreaAddress(running, area);
      part->flags_b |= kPartPlaced;
    }
    if (common || (part->flags_b & kPartSuppressed) != 0) continue;
    running = running + part->size;
    const bool ends_at_top = running == kTop && !part->size.IsZero();
    if (kTop < running || (running == kTop && !ends_at_top)) report_too_long(part);
  }
}

segment_record* sort_parts_by_address(segment_record* first) {
  if (first == nullptr) return first;
  std::vector<segment_record*> parts;
  for (segment_record* p = first; p != nullptr; p = p->next_in_name) parts.push_back(p);
  std::stable_sort(parts.begin(), parts.end(), [](const segment_record* a, const segment_record* b) {
    return a->address < b->address;
  });
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) parts[i]->next_in_name = parts[i + 1];
  parts.back()->next_in_name = nullptr;
  segment_record* head = parts.front();
  if (head == first) return first;
  head->next_segment = first->next_segment;
  head->range = first->range;
  head->reserve = first->reserve;
  first->reserve = 0;
  if (segment_name_node* node = first->name_node) {
    node->first_record = head;
    node->last_record = parts.back();
  }
  return head;
}

void place_sequential_segment(segment_record* first, bool downward, AreaRange* range) {
  std::uint8_t alignment = 0;
  const CheckedInt64 size = segment_block_size(first, alignment);
  if ((first->flags_b & kPartPlaced) == 0) {
    first->address = place_block(range, size, alignment, downward);
    first->flags_b |= kPartPlaced;
  }
  assign_segment_addresses(first, first->kind == kSegmentCommon);
}

void place_remaining_segments() {
  AreaRange group_range;
  bool have_group = false;
  segment_record* s = master_segment_list();
  // Leading BIT segments go into their own range (or the last one seen).
  for (; s != nullptr && is_bit(s); s = s->next_segment) {
    if (s->kind == kSegmentPlacement) continue;
    if (has_range(s)) {
      group_range = s->range;
      have_group = true;
    }
    place_sequential_segment(s, s->kind == kSegmentStack, have_group ? &group_range : nullptr);
  }
  for (; s != nullptr; s = s->next_segment) {
    if (s->kind == kSegmentPlacement) continue;
    if (has_range(s)) {
      group_range = s->range;
      have_group = true;
    }
    place_sequential_segment(s, s->kind == kSegmentStack, have_group ? &group_range : nullptr);
  }
}

}  // namespace linker
