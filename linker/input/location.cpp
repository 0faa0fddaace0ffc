/*
 * Keeps the reading position in step with the records and files what the code there occupies and
 * refers to. advance_location moves the position, raise_current_part_size stores the highest one
 * reached in the part's slot, and close_absolute_area turns the run from area_start to the
 * position into a span of the module. References go to the current part's slot, or to module_level
 * when the code lies in no part.
 */
#include "linker/input/location.h"

#include <algorithm>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/loader_settings.h"
#include "linker/placement/area_range.h"

namespace linker {
namespace {

// An exclusive end: a location may equal 2^32, just past the last 32-bit address, but not exceed
// it.
constexpr std::uint64_t kAddressLimit = std::uint64_t{1} << 32;

// Callers compare the result's address with r.module_level to choose the pool, as the two kinds of
// slot take their storage from different places.
PartSlot& reference_slot(ModuleReading& r) {
  if (r.read.absolute_mode || r.read.current_part == nullptr) return r.module_level;
  return *loader_state().tables.FindPartSlot(r.read.current_part_number);
}

// Kept spans store their last address, while the arithmetic here uses an exclusive end: a last of
// 0x1FF gives 0x200. In 64 bits a last of 0xFFFFFFFF does not wrap to 0.
std::uint64_t span_end(const AreaRange& range) {
  return static_cast<std::uint64_t>(range.last.Signed()) + 1;
}

AreaRange make_span(std::uint64_t first, std::uint64_t end) {
  AreaRange range;
  range.first = CheckedInt64::FromUnsigned64(first);
  range.last = CheckedInt64::FromUnsigned64(end - 1);
  range.empty = false;
  return range;
}

}  // namespace

void advance_location(ModuleReading& r) {
  const std::uint64_t size = r.read.data_size;
  if (size == 0) return;
  const std::uint64_t next = r.read.location + size;
  // The size is tested by itself because the 64-bit sum can wrap: location 16 plus size 2^64 - 8
  // gives 8, which would pass the second test.
  if (size > kAddressLimit || next > kAddressLimit) {
    // A part's name, or the absolute code, which has no part.
    diag_text_arg(5, r.read.absolute_mode || r.read.current_part == nullptr
                         ? "Absolute code"
                         : r.read.current_part->name_node->name);
    report_error(26);
  }
  r.read.location = next;
  if (!r.read.absolute_mode && r.read.current_part != nullptr) {
    loader_state().tables.FindPartSlot(r.read.current_part_number)->flags |= kSlotHasContents;
  }
}

void raise_current_part_size(ModuleReading& r) {
  if (r.read.absolute_mode || r.read.current_part == nullptr) return;
  PartSlot* slot = loader_state().tables.FindPartSlot(r.read.current_part_number);
  const CheckedInt64 location = CheckedInt64::FromUnsigned64(r.read.location);
  // The size only grows: a part left at 0x40 after having reached 0x100 keeps 0x100.
  if (slot->size_reached < location) slot->size_reached = location;
}

void close_absolute_area(ModuleReading& r) {
  if (r.read.location == r.read.area_start) return;
  // Outside absolute mode no span is added, but area_start still catches up with the location.
  if (r.read.absolute_mode) add_absolute_area(*r.module, r.read.area_start, r.read.location);
  r.read.area_start = r.read.location;
}

void add_absolute_area(module_record& module, std::uint64_t first, std::uint64_t end) {
  if (end <= first) return;
  std::vector<AreaRange>& areas = module_extra(module).absolute_areas;
  // The first kept span that ends at or after the new one's start.
  auto it = std::lower_bound(areas.begin(), areas.end(), first,
                             [](const AreaRange& kept, std::uint64_t at) {
                               // Needs the kept spans sorted and disjoint. The strict comparison
                               // also finds a span that merely touches: for a new start of 0x200,
                               // a kept 0x100 to 0x1FF has end 0x200 and is not skipped.
                               return span_end(kept) < at;
                             });
  std::uint64_t merged_first = first;
  std::uint64_t merged_end = end;
  auto last = it;
  for (; last != areas.end(); ++last) {
    const std::uint64_t kept_first = static_cast<std::uint64_t>(last->first.Signed());
    const std::uint64_t kept_end = span_end(*last);
    if (kept_first > end) break;
    // Touching spans fail this test and merge silently. With 0x100 to 0x1FF kept, adding [0x200,
    // 0x210) gives 0x100 to 0x20F without a message; adding [0x1F0, 0x210) gives the same span but
    // is reported, once for each kept span it overlaps.
    if (kept_first < end && first < kept_end) {
      if (loader_settings().overlap_check) {
        report_error(76);
      } else {
        report_warning(19);
      }
    }
    merged_first = std::min(merged_first, kept_first);
    merged_end = std::max(merged_end, kept_end);
  }
  // The merged span replaces those it absorbed at the same place, which keeps the list sorted and
  // disjoint for the next search.
  it = areas.erase(it, last);
  areas.insert(it, make_span(merged_first, merged_end));
}

void add_part_reference(ModuleReading& r, std::uint32_t part_number) {
  PartSlot& slot = reference_slot(r);
  if (&slot == &r.module_level) {
    slot.parts.Add(part_number, loader_state().module_level_pool);
  } else {
    loader_state().tables.AddPartReference(slot, part_number);
  }
}

void add_bound_reference(ModuleReading& r, std::uint32_t part_number) {
  PartSlot& slot = reference_slot(r);
  if (&slot == &r.module_level) {
    slot.bounds.Add(part_number, loader_state().module_level_pool);
  } else {
    loader_state().tables.AddBoundReference(slot, part_number);
  }
}

void add_external_reference(ModuleReading& r, std::uint32_t external_number) {
  PartSlot& slot = reference_slot(r);
  if (&slot == &r.module_level) {
    slot.externals.Add(external_number, loader_state().module_level_pool);
  } else {
    loader_state().tables.AddExternalReference(slot, external_number);
  }
}

}  // namespace linker
