#include "linker/placement/used_ranges.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/address_sharing_table.h"
#include "linker/placement/address_space_rules.h"
#include "linker/placement/area_range_map.h"
#include "linker/placement/bit_addresses.h"
#include "linker/placement/segment_space.h"
#include "linker/placement/segment_size.h"

namespace linker {
namespace {

bool is_bit_area(VoArea area) {
  return !area.IsNull() && area.Kind() == OgSegmentConstants::BIT;
}

VoArea canonical(VoArea area) { return area.IsNull() ? area : VoArea::Canonical(area); }

}  // namespace

UsedRangesTable::UsedRangesTable(const AddressSharingTable* sharing) : sharing_(sharing) {
  segment_space_table();
}

bool UsedRangesTable::UsesBitList(VoArea area) const {
  return is_bit_area(area) && !segment_space_table().bit_space_is_own;
}

AreaRangeList& UsedRangesTable::ListFor(VoArea area) {
  const VoArea key = canonical(area);
  auto& lists = UsesBitList(key) ? bit_lists_ : byte_lists_;
  auto it = lists.find(key);
  if (it == lists.end()) it = lists.emplace(key, AreaRangeList(key)).first;
  return it->second;
}

void UsedRangesTable::ReservePiece(const AreaRange& piece, segment_record* part,
                                   module_record* module) {
  if (piece.IsEmpty() || piece.Last() < piece.First()) return;
  const AreaRange in_canonical = AreaRange::FromOffsets(piece.Offsets(), canonical(piece.area));
  ListFor(in_canonical.area).Insert(in_canonical);
  owners_.push_back(range_owner{in_canonical, part, module});
}

void UsedRangesTable::Reserve(const CheckedInt64& first, const CheckedInt64& last, VoArea area,
                              segment_record* part, module_record* module) {
  if (last < first) return;
  const VoArea key = canonical(area);
  AreaRangeVector pieces{AreaRange::FromOffsets(OffsetRange::FromFirstLast(first, last), key)};
  remove_used_ranges(ListFor(key), pieces);
  for (const AreaRange& piece : pieces) {
    ReservePiece(piece, part, module);
    if (sharing_ == nullptr || sharing_->IsEmpty()) continue;
    AreaRangeMap shared;
    sharing_->SharingRanges(AreaRange::FromOffsets(piece.Offsets(), area), shared);
    for (const AreaRange& image : shared) ReservePiece(image, part, module);
  }
}

bool UsedRangesTable::SharesSpaceWithBitArea(const AreaAddress& address) const {
  auto not_separate = [](VoArea area) {
    if (area.IsNull()) return false;
    const std::int32_t code = segment_type_code_from_index(area.Kind());
    const std::int32_t bit_code = segment_type_code_from_index(OgSegmentConstants::BIT);
    return !separate_address_spaces(code, bit_code);
  };
  if (not_separate(address.area)) return true;
  if (sharing_ == nullptr || sharing_->IsEmpty()) return false;
  AreaRangeMap shared;
  sharing_->SharingRanges(AreaRange::FromStartSize(address, CheckedInt64::One()), shared);
  for (const AreaRange& image : shared) {
    if (not_separate(image.area)) return true;
  }
  return false;
}

void UsedRangesTable::MirrorBitRanges() {
  if (bit_lists_.empty() || segment_space_table().bit_space_is_own) return;
  const VoArea bit_area = VoArea::FromKind(OgSegmentConstants::BIT);
  auto it = bit_lists_.find(canonical(bit_area));
  if (it == bit_lists_.end()) return;
  const std::size_t before = owners_.size();
  const std::vector<range_owner> bit_owners(owners_.begin(), owners_.end());
  // Runs of bits that land in consecutive bytes become one byte range.
  std::vector<AreaRange> runs;
  for (const OffsetRange& bits : it->second) {
    bool open = false;
    AreaAddress run_first;
    AreaAddress run_last;
    for (CheckedInt64 b = bits.first; b <= bits.last; b += CheckedInt64::One()) {
      const AreaAddress byte = bit_to_byte_address(AreaAddress(b, bit_area));
      if (open && byte.area == run_last.area &&
          (byte.offset == run_last.offset || byte.offset == run_last.offset + CheckedInt64::One())) {
        run_last = byte;
        continue;
      }
      if (open) runs.push_back(AreaRange::FromFirstLast(run_first, run_last));
      run_first = run_last = byte;
      open = true;
    }
    if (open) runs.push_back(AreaRange::FromFirstLast(run_first, run_last));
  }
  for (const AreaRange& run : runs) Reserve(run.First(), run.Last(), run.area, nullptr, nullptr);
  // The new byte records name the segments whose bits they hold.
  for (const range_owner& bit : bit_owners) {
    if (!is_bit_area(bit.range.area) || bit.range.IsEmpty()) continue;
    const AreaAddress lo = bit_to_byte_address(bit.range.FirstAddress());
    const AreaAddress hi = bit_to_byte_address(bit.range.LastAddress());
    AreaRangeMap images;
    const AreaRange image = AreaRange::FromFirstLast(AreaAddress::Canonical(lo), hi);
    images.Insert(image);
    if (sharing_ != nullptr) sharing_->SharingRanges(image, images);
    for (std::size_t i = before; i < owners_.size(); ++i) {
      range_owner& record = owners_[i];
      if (!images.Overlaps(record.range)) continue;
      record.part = bit.part;
      record.module = bit.module;
    }
  }
}

void remove_used_ranges(const AreaRangeList& used, AreaRangeVector& ranges) {
  // Visit the ranges by first offset so that one forward cursor over the
  // used list serves all of them.
  std::vector<std::size_t> order(ranges.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return ranges[a].First() < ranges[b].First();
  });
  std::vector<AreaRangeVector> pieces(ranges.size());
  auto cursor = used.begin();
  for (std::size_t index : order) {
    const AreaRange& r = ranges[index];
    if (r.IsEmpty() || r.Last() < r.First()) continue;
    if (!used.Area().IsNull() && canonical(r.area) != used.Area()) {
      pieces[index].push_back(r);
      continue;
    }
    while (cursor != used.end() && cursor->last < r.First()) ++cursor;
    CheckedInt64 next = r.First();
    bool open = true;
    for (auto u = cursor; u != used.end() && u->first <= r.Last(); ++u) {
      if (next < u->first) {
        pieces[index].push_back(AreaRange::FromOffsets(
            OffsetRange::FromFirstLast(next, u->first - CheckedInt64::One()), r.area, r.flag));
      }
      if (!(u->last < r.Last())) {
        open = false;
        break;
      }
      if (next <= u->last) next = u->last + CheckedInt64::One();
    }
    if (open) {
      pieces[index].push_back(
          AreaRange::FromOffsets(OffsetRange::FromFirstLast(next, r.Last()), r.area, r.flag));
    }
  }
  AreaRangeVector result;
  for (const AreaRangeVector& p : pieces) result.insert(result.end(), p.begin(), p.end());
  ranges = std::move(result);
}

std::string placement_range_text(const AreaRange& range) {
  const SegmentSpaceTable& spaces = segment_space_table();
  if (!spaces.has_several_spaces || spaces.spaces_differ_only_by_register) {
    return range.Offsets().Text();
  }
  return range.Text();
}

namespace {

bool relevant(const range_owner& record, const AreaRangeVector& ranges) {
  if (record.part == nullptr && record.module == nullptr) return false;
  if (record.range.IsEmpty()) return false;
  for (const AreaRange& r : ranges) {
    if (r.IsEmpty() || canonical(r.area) != record.range.area) continue;
    if (r.First() <= record.range.Last() && record.range.First() <= r.Last()) return true;
  }
  return false;
}

bool joins(const range_owner& a, const range_owner& b) {
  if (a.part == nullptr || b.part == nullptr) return false;
  if (a.part->name_node != b.part->name_node) return false;
  if (a.range.area != b.range.area) return false;
  const CheckedInt64 after = a.range.Last() + CheckedInt64::One();
  if (b.range.First() <= after) return true;
  const std::uint8_t exponent = std::max(a.part->alignment, b.part->alignment);
  return b.range.First() == CheckedInt64::AlignUp(after, CheckedInt64::PowerOfTwo(exponent));
}

std::string owner_line(const range_owner& record) {
  char head[64];
  std::snprintf(head, sizeof head, "   %-19s  ", placement_range_text(record.range).c_str());
  std::string line = head;
  if (record.part != nullptr) {
    line += segment_name_of(record.part);
  } else {
    line += "Absolute code from ";
    line += record.module->name_node != nullptr && record.module->name_node->name != nullptr
                ? record.module->name_node->name
                : "";
  }
  return line + "\n";
}

}  // namespace

std::string reserved_ranges_report(const AreaRangeVector& ranges, const UsedRangesTable& table) {
  std::vector<const range_owner*> records;
  for (const range_owner& record : table.owners()) {
    if (relevant(record, ranges)) records.push_back(&record);
  }
  if (records.empty()) return std::string();
  std::stable_sort(records.begin(), records.end(),
                   [](const range_owner* a, const range_owner* b) { return a->range < b->range; });
  std::string text = "   Reserved ranges relevant to this placement:\n";
  range_owner current = *records.front();
  for (std::size_t i = 1; i < records.size(); ++i) {
    const range_owner& next = *records[i];
    if (joins(current, next)) {
      current.range = AreaRange::FromOffsets(
          OffsetRange::FromFirstLast(current.range.First(), next.range.Last()), current.range.area);
      continue;
    }
    text += owner_line(current);
    current = next;
  }
  text += owner_line(current);
  return text;
}

}  // namespace linker
