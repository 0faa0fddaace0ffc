// The segment table: one slot per memory class, each with its address
// ranges, which never overlap.
#include <cstdio>
#include <string>

#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"

namespace rimz80 {

namespace {

SegRangeTree& tree_of(seg_slot_M01& slot) {
  if (!slot.ranges) slot.ranges = &program_db().segment_trees.emplace_back();
  return *slot.ranges;
}

bool overlaps(const SegRangeTree& tree, const seg_range_M01& range) {
  auto after = tree.by_start.upper_bound(range.start);
  if (after != tree.by_start.end() && after->second->start <= range.end) return true;
  if (after == tree.by_start.begin()) return false;
  return std::prev(after)->second->end >= range.start;
}

// "; segment Memory in module "M"": the class's name and the current
// module's, or nothing when the class has no name.
std::string overlap_suffix(uint8_t memory_class) {
  char name[64] = {};
  kernel_engine().get_segtype_P10(name, sizeof name, memory_class);
  if (!name[0]) return {};
  const module_rec_M01* module = vorda_load().module;
  const char* module_name = module ? name_by_index_M01(module->name_index) : "";
  if (!*module_name) return std::string("; segment ") + name;
  return std::string("; segment ") + name + " in module \"" + module_name + "\"";
}

}  // namespace

seg_slot_M01& segment_slot_for_M01(uint8_t slot) {
  return program_db().segments[slot % kMemoryClasses];
}

const seg_slot_M01* segment_slot_M01(uint8_t slot) {
  return slot < kMemoryClasses ? &program_db().segments[slot] : nullptr;
}

void insert_seg_range_M01(uint8_t slot, const seg_range_M01& range) {
  SegRangeTree& tree = tree_of(segment_slot_for_M01(slot));
  if (overlaps(tree, range)) {
    const std::string suffix = overlap_suffix(range.memory_class);
    set_message_number_M00(MessageTable::fatal, static_cast<long>(range.start));
    fatal_error_with_text_M00(5, suffix.c_str());
    silent_abort_M00();
  }
  auto* copy = program_db().arena.make<seg_range_M01>();
  *copy = range;
  tree.by_start.emplace(copy->start, copy);
}

const seg_range_M01* find_segment_range_M01(uint32_t address, uint8_t slot) {
  const seg_slot_M01* s = segment_slot_M01(slot);
  if (!s || !s->ranges) return nullptr;
  auto after = s->ranges->by_start.upper_bound(address);
  if (after == s->ranges->by_start.begin()) return nullptr;
  const seg_range_M01* range = std::prev(after)->second;
  return range->end >= address ? range : nullptr;
}

// Files before version 6 have no segment information: each t_org starts a
// range that ends where the code loaded after it ends.
void close_seg_range_M01() {
  VordaLoadState& s = vorda_load();
  if (!s.pending_open) return;
  s.pending_open = false;
  const uint32_t end = load_address_M01();
  if (end == s.pending_range.start) return;
  seg_slot_M01& slot = segment_slot_for_M01(s.pending_range.memory_class);
  if (!slot.ranges) {
    slot.segment_type = 255;
    slot.memory_class = s.pending_range.memory_class;
    slot.value = 0;
    slot.name = nullptr;
  }
  seg_range_M01 range = s.pending_range;
  range.end = end - 1;
  insert_seg_range_M01(s.pending_range.memory_class, range);
  load_state_M01().new_module = true;
}

}  // namespace rimz80
