/*
 * Finds address ranges that two different owners occupy and reports each such pair. check_overlaps
 * gathers the absolute contents of the loaded modules and then the segments into an OverlapScan,
 * where every range names its owner by index. One owner can hold several ranges: its own span, the
 * bytes behind its bits and the images from the sharing table. report_overlaps sorts the ranges
 * and sweeps over them, and report_overlap picks the message or drops the pair. The segments must
 * have their final addresses before this runs.
 */
#include "linker/placement/overlap_check.h"

#include <algorithm>
#include <map>
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/overlap_settings.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/driver/segment_relation_options.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_chaining.h"
#include "linker/input/segment_types.h"
#include "linker/placement/address_sharing_table.h"
#include "linker/placement/area_range_list.h"
#include "linker/placement/area_range_map.h"
#include "linker/placement/bit_addresses.h"
#include "linker/placement/master_segment_list.h"
#include "linker/placement/placement_driver.h"
#include "linker/placement/segment_bounds.h"
#include "linker/placement/segment_size.h"

namespace linker {
namespace {

const CheckedInt64 kOne = CheckedInt64::One();
constexpr std::uint8_t kBitCode = 5;

// Warning 68 comes once per check.
bool sfr_warning_given = false;

bool is_bit(const segment_record* part) { return part->segment_type == kBitCode; }

bool is_absolute(const segment_record* part) { return (part->flags_a & kPartIsAbsolute) != 0; }

// Both ends belong to a range, so 0x00-0x10 and 0x10-0x20 intersect at 0x10, while 0x00-0x0F and
// 0x10-0x20 do not.
bool ranges_intersect(const AreaRange& a, const AreaRange& b) {
  return !a.IsEmpty() && !b.IsEmpty() && a.area == b.area && !(a.Last() < b.First()) &&
         !(b.Last() < a.First());
}

std::string content_text(const overlap_owner& owner) {
  return "on the address " + offset_text(owner.span.First()) + "-" + offset_text(owner.span.Last()) +
         " in the module " + module_name_text(owner.module) + " (" +
         module_file_path(owner.module) + ")";
}

const char* segment_text(const overlap_owner& owner, int buffer) {
  return part_context_text(owner.part, owner.span.First(), owner.span.Last(), buffer, true);
}

// With the overlap check switched off, every kind of overlap comes out as the same warning 18,
// with the texts its caller has already set.
void raise(std::int32_t error) {
  if (overlap_check_on != 0) {
    report_error(error);
  } else {
    report_warning(18);
  }
}

// Two segments give error 24, two absolute contents 77 and a mixed pair 78. Only segment pairs go
// through overlap_ignored, which needs two segment records.
void report_overlap(const overlap_owner& k, const overlap_owner& i) {
  if (k.part != nullptr && i.part != nullptr) {
    if (overlap_ignored(k.part, i.part)) return;
    diag_text_arg(3, segment_text(k, 0));
    diag_text_arg(4, segment_text(i, 1));
    raise(24);
    return;
  }
  if (k.part == nullptr && i.part == nullptr) {
    if ((overlap_check_settings & kIgnoreAbsoluteOverlaps) != 0) return;
    diag_text_arg(3, content_text(k));
    diag_text_arg(4, content_text(i));
    raise(77);
    return;
  }
  // The content is named first whichever way round the pair arrived, so the message keeps its
  // order.
  const overlap_owner& content = k.part == nullptr ? k : i;
  const overlap_owner& segment = k.part == nullptr ? i : k;
  diag_text_arg(3, content_text(content));
  diag_text_arg(4, segment_text(segment, 0));
  raise(78);
}

bool bit_ranges_intersect(const segment_record* a, const segment_record* b) {
  const AreaRange ra = AreaRange::FromStartSize(a->address, total_segment_size_all(
                                                                const_cast<segment_record*>(a)));
  const AreaRange rb = AreaRange::FromStartSize(b->address, total_segment_size_all(
                                                                const_cast<segment_record*>(b)));
  return ranges_intersect(ra, rb);
}

// The bytes that hold a BIT segment's bits, when bits have an area of
// their own.
void add_bit_bytes(OverlapScan& scan, std::uint32_t owner, segment_record* first,
                   const CheckedInt64& size, const AddressSharingTable* sharing) {
  const AreaAddress byte = bit_to_byte_address(first->address);
  // Without an area of their own, the bits are already covered by the range that add_segment
  // entered.
  if (byte.area == first->address.area) return;
  // The size counts bits here. From byte 0x20, 16 bits end at 0x20 + 2 - 1 = 0x21; 10 bits have
  // one whole byte and a rest, so they end at 0x20 + 1 = 0x21 too.
  const std::uint64_t whole = size.Magnitude() / 8;
  const bool exact = size.Magnitude() % 8 == 0;
  CheckedInt64 last = byte.offset + CheckedInt64::FromUnsigned64(whole);
  if (exact) last -= kOne;
  add_owned_range(scan, owner, AreaRange::FromOffsets(OffsetRange::FromFirstLast(byte.offset, last),
                                                      VoArea::Canonical(byte.area)),
                  sharing);
}

// A packed segment's parts lie wherever packing put them: each part counts
// up to where the next part's alignment lets it begin, and the spans that
// touch form one range each.
void add_packed_segment(OverlapScan& scan, segment_record* first,
                        const AddressSharingTable* sharing) {
  // Parts of one packed segment may lie in different areas, so spans are merged per area.
  std::map<VoArea, AreaRangeList> spans;
  for (segment_record* p = first; p != nullptr; p = p->next_in_name) {
    if (p->kind == kSegmentPlacement || (p->flags_b & kPartSuppressed) != 0) continue;
    CheckedInt64 end = p->address.offset + p->size;
    if (const segment_record* next = p->next_in_name; next != nullptr) {
      // A part at 0x100 of size 3 before a part with alignment 2 ends at 0x103, rounded up to
      // 0x104, and so covers 0x100-0x103.
      end = CheckedInt64::AlignUp(end, CheckedInt64::PowerOfTwo(next->alignment));
    }
    // An empty span has no last address: end - 1 would lie before its start.
    if (!(p->address.offset < end)) continue;
    const VoArea area = VoArea::Canonical(p->address.area);
    auto [it, added] = spans.try_emplace(area, AreaRangeList(area));
    it->second.Insert(OffsetRange::FromFirstLast(p->address.offset, end - kOne));
  }
  for (const auto& [area, list] : spans) {
    // Each merged range becomes an owner of its own, so a message shows the span that collides and
    // not the whole segment.
    for (const OffsetRange& range : list) add_segment_owner(scan, first, list.WithArea(range), sharing);
  }
}

bool is_packed(const segment_record* first) {
  return first->name_node != nullptr && first->name_node->packed_name;
}

void add_segment(OverlapScan& scan, segment_record* first, const AddressSharingTable* sharing) {
  if (first->kind == kSegmentPlacement) return;
  if (is_packed(first)) {
    add_packed_segment(scan, first, sharing);
    return;
  }
  std::uint8_t alignment = 0;
  const CheckedInt64 size = total_segment_size_of(first, alignment);
  // Also keeps zero sizes away from add_bit_bytes, whose last address would fall before the first.
  if (size.IsZero()) return;
  const AreaRange span = AreaRange::FromStartSize(first->address, size);
  const std::uint32_t owner = add_segment_owner(scan, first, span, sharing);
  // The bytes go under the same owner index, so a segment is not reported against its own bits.
  if (is_bit(first)) add_bit_bytes(scan, owner, first, size, sharing);
}

}  // namespace

void add_owned_range(OverlapScan& scan, std::uint32_t owner, const AreaRange& range,
                     const AddressSharingTable* sharing) {
  // Empty ranges must stay out, because report_overlaps stops looking at a range as soon as its
  // direct successor does not intersect it.
  if (range.IsEmpty()) return;
  const AreaRange canonical =
      AreaRange::FromOffsets(range.Offsets(), range.area.IsNull() ? range.area
                                                                  : VoArea::Canonical(range.area));
  scan.ranges.push_back(occupied_range{canonical, owner});
  if (sharing == nullptr || sharing->IsEmpty()) return;
  AreaRangeMap shared;
  sharing->SharingRanges(range, shared);
  // Images of shared memory count as occupied by the same owner. A clash is thus found through
  // either address, and a range never clashes with its own image.
  for (const AreaRange& image : shared) scan.ranges.push_back(occupied_range{image, owner});
}

std::uint32_t add_segment_owner(OverlapScan& scan, segment_record* first, const AreaRange& span,
                                const AddressSharingTable* sharing) {
  // Read before the push, so it is the position of the new entry.
  const auto index = static_cast<std::uint32_t>(scan.owners.size());
  scan.owners.push_back(overlap_owner{first, nullptr, span});
  add_owned_range(scan, index, span, sharing);
  return index;
}

std::uint32_t add_content_owner(OverlapScan& scan, module_record* module, const AreaRange& span,
                                const AddressSharingTable* sharing) {
  const auto index = static_cast<std::uint32_t>(scan.owners.size());
  scan.owners.push_back(overlap_owner{nullptr, module, span});
  add_owned_range(scan, index, span, sharing);
  return index;
}

// On the two processors tested here, this means DATA from 0x80 up: 0x7F is outside, 0x80 inside.
// On others the answer is false, and the call may also give warning 68.
bool in_sfr_area(const segment_record* part) {
  const std::int32_t row = selected_cpu_row();
  if (row != kCpuRow8051 && row != kCpuRowX51) {
    if (sfr_overlap_option_given && !sfr_warning_given) {
      sfr_warning_given = true;
      const char* name = kCpuTable[row].name;
      diag_text_arg(3, name != nullptr ? std::string(name) : cpu_display_name(row));
      report_warning(68);
    }
    return false;
  }
  const VoArea area = part->address.area;
  return !area.IsNull() && area.Kind() == OgSegmentConstants::DATA &&
         CheckedInt64::FromUnsigned32(0x80) <= part->address.offset;
}

bool overlap_ignored(const segment_record* a, const segment_record* b) {
  if ((is_bit(a) || is_bit(b)) && (overlap_check_settings & kIgnoreBitOverlaps) != 0) return true;
  // Two BIT segments can hold different bits of one byte, such as bits 0-2 and 3-5, and then their
  // byte ranges meet. Comparing the bit addresses themselves shows that nothing is shared.
  if (is_bit(a) && is_bit(b) && !bit_ranges_intersect(a, b)) return true;
  if (may_overlap(a->name_node, b->name_node)) return true;
  // in_sfr_area can warn, so warning 68 appears only when a pair gets past the tests above with
  // this setting on.
  if ((overlap_check_settings & kIgnoreSfrOverlaps) != 0 && in_sfr_area(a) && in_sfr_area(b)) {
    return true;
  }
  // Both segments must be absolute; one that the linker placed is still reported against an
  // absolute one.
  return (overlap_check_settings & kIgnoreAbsoluteOverlaps) != 0 && is_absolute(a) &&
         is_absolute(b);
}

void report_overlaps(OverlapScan& scan) {
  auto& v = scan.ranges;
  // Within an area the starts now only grow, which the early exits below rely on. Ranges with
  // equal starts keep the order in which they were entered.
  std::stable_sort(v.begin(), v.end(), [](const occupied_range& a, const occupied_range& b) {
    if (a.range.area != b.range.area) return a.range.area < b.range.area;
    return a.range.First() < b.range.First();
  });
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    // If the next range begins after this one ends, so do all later ones in the area.
    if (!ranges_intersect(v[i].range, v[i + 1].range)) continue;
    // A long range is compared with every range that starts inside it: 0x00-0xFF meets both
    // 0x10-0x1F and 0x30-0x3F, though those two do not touch. Pairs are not remembered, so owners
    // that meet in several ranges are reported for each.
    for (std::size_t k = i + 1; k < v.size() && v[k].range.area == v[i].range.area &&
                                !(v[i].range.Last() < v[k].range.First());
         ++k) {
      if (v[k].owner == v[i].owner || v[k].range.IsEmpty()) continue;
      report_overlap(scan.owners[v[k].owner], scan.owners[v[i].owner]);
    }
  }
}

void check_overlaps(const AddressSharingTable& sharing) {
  // Cleared here so that each check can give the warning again.
  sfr_warning_given = false;
  OverlapScan scan;
  const VoArea code = VoArea::FromKind(OgSegmentConstants::CODE);
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state != 1) continue;
      for (const AreaRange& block : module_absolute_areas(*m)) {
        if (block.IsEmpty()) continue;
        // Only the block's offsets are used; the range is always entered in the CODE area.
        add_content_owner(scan, m, AreaRange::FromOffsets(block.Offsets(), code), &sharing);
      }
    }
  }
  for (segment_record* s = absolute_parts_list(); s != nullptr; s = s->next_segment) {
    add_segment(scan, s, &sharing);
  }
  for (segment_record* s = master_segment_list(); s != nullptr; s = s->next_segment) {
    add_segment(scan, s, &sharing);
  }
  report_overlaps(scan);
}

}  // namespace linker
