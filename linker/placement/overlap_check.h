// The check that no two pieces of the program occupy the same bytes: two
// segments, a segment and a module's absolute content, or two pieces of
// absolute content.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/placement/area_range.h"

namespace linker {

struct segment_record;
struct module_record;
class AddressSharingTable;

struct overlap_owner {
  segment_record* part = nullptr;   // the segment's first record
  module_record* module = nullptr;  // absolute content: its module
  AreaRange span;                   // what messages name
};

struct occupied_range {
  AreaRange range;
  std::uint32_t owner = 0;
};

struct OverlapScan {
  std::vector<overlap_owner> owners;
  std::vector<occupied_range> ranges;
};

// Adds the range, and every range that shares storage with it, for the
// owner.
void add_owned_range(OverlapScan& scan, std::uint32_t owner, const AreaRange& range,
                     const AddressSharingTable* sharing);

// Adds an owner with its span and the span itself; returns its index.
std::uint32_t add_segment_owner(OverlapScan& scan, segment_record* first, const AreaRange& span,
                                const AddressSharingTable* sharing);
std::uint32_t add_content_owner(OverlapScan& scan, module_record* module, const AreaRange& span,
                                const AddressSharingTable* sharing);

// Sorts the ranges and reports every overlapping pair.
void report_overlaps(OverlapScan& scan);

bool overlap_ignored(const segment_record* a, const segment_record* b);
bool in_sfr_area(const segment_record* part);

}  // namespace linker
