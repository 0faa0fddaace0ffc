// The "Segments in Address Order" section (each segment's memory type,
// extent, size and alignment, lowest start first) and the "Memory
// Summary" (bytes per memory type).
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "linker/input/object_model.h"
#include "linker/output/list_primitives.h"
#include "linker/output/list_table.h"
#include "linker/output/map_sections.h"
#include "linker/placement/master_segment_list.h"

namespace linker {
namespace {

struct SegmentExtent {
  std::string name;
  std::string memory;
  std::int32_t segment_type = 0;
  long long start = 0;
  long long end = 0;  // one past the last byte
  std::uint8_t alignment = 0;
  std::uint32_t sequence = 0;  // master-list order, for equal starts
};

// A segment's extent over its parts in the output: from the lowest start
// to the highest end; no part in the output gives no extent.
bool segment_extent(const segment_record& first, SegmentExtent& extent) {
  bool any = false;
  const segment_record* part = first.name_node != nullptr ? first.name_node->first_record : &first;
  for (; part != nullptr; part = first.name_node != nullptr ? part->next_in_name : nullptr) {
    if (!part_in_output(*part) || part->address.area.IsNull()) continue;
    const long long start = part_start(*part);
    const long long end = start + part_size(*part);
    if (!any) {
      extent.start = start;
      extent.end = end;
      extent.memory = part_memory_text(*part);
      extent.segment_type = part->segment_type;
      any = true;
    }
    extent.start = std::min(extent.start, start);
    extent.end = std::max(extent.end, end);
    extent.alignment = std::max(extent.alignment, part->alignment);
  }
  return any;
}

std::vector<SegmentExtent> segments_in_address_order() {
  std::vector<SegmentExtent> segments;
  std::uint32_t sequence = 0;
  for (const segment_record* s = master_segment_list(); s != nullptr; s = s->next_segment) {
    SegmentExtent extent;
    extent.name = part_segment_name(*s);
    extent.sequence = sequence++;
    if (segment_extent(*s, extent)) segments.push_back(std::move(extent));
  }
  std::stable_sort(segments.begin(), segments.end(),
                   [](const SegmentExtent& a, const SegmentExtent& b) { return a.start < b.start; });
  return segments;
}

}  // namespace

void write_segment_map_section(bool html) {
  list_section_heading("Segments in Address Order", html);
  const std::vector<SegmentExtent> segments = segments_in_address_order();
  if (segments.empty()) {
    write_list_text_line("  No segments.", html);
    write_list_text_line("", html);
    return;
  }
  ListTable table({"Segment", "Memory", "Start", "End", "Size", "Align"},
                  {false, false, true, true, true, true});
  for (const SegmentExtent& s : segments) {
    const long long size = s.end - s.start;
    table.Add({{s.name},
               {s.memory},
               {list_address_text(s.start), true},
               {size > 0 ? list_address_text(s.end - 1) : std::string(), true},
               {list_size_text(size), true},
               {std::to_string(1u << s.alignment), true}});
  }
  write_list_table(table, html);
}

void write_memory_summary_section(bool html) {
  list_section_heading("Memory Summary", html);
  std::map<std::int32_t, std::string> names;
  std::map<std::int32_t, long long> bytes;
  for (const module_record* module : map_modules()) {
    for (const segment_record* p = module->first_part; p != nullptr; p = p->next_in_module) {
      if (!part_in_output(*p) || part_size(*p) <= 0) continue;
      names.emplace(p->segment_type, part_memory_text(*p));
      bytes[p->segment_type] += part_size(*p);
    }
  }
  if (names.empty()) {
    write_list_text_line("  No memory used.", html);
    write_list_text_line("", html);
    return;
  }
  ListTable table({"Memory", "Bytes", "Size"}, {false, true, true});
  for (const auto& memory : names) {
    const long long size = bytes[memory.first];
    table.Add({{memory.second}, {std::to_string(size), true}, {list_size_text(size), true}});
  }
  write_list_table(table, html);
}

}  // namespace linker
