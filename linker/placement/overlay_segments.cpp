// The static overlay segments and function tables the linker makes, and
// what becomes of them after placement: overlay bases turned into
// addresses, the small-memory limits of the call-graph processors, and
// the overlayable segments of the 8051 laid over each other.
#include "linker/placement/overlay_segments.h"

#include <string_view>
#include <unordered_map>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/processor.h"
#include "linker/input/function_records.h"
#include "linker/input/internal_modules.h"
#include "linker/input/module_selection.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/segment_chaining.h"
#include "linker/placement/call_graph_model.h"
#include "linker/placement/master_segment_list.h"

namespace linker {
namespace {

using call_graph::kCpuRow6502;
using call_graph::kCpuRow65000;
using call_graph::kCpuRow740;

// Segment type codes of the object format.
enum : std::uint8_t { kTypeData = 2, kTypeXdata = 3, kTypeIdata = 4, kTypeBit = 5 };
// Indexed by overlay area, not by type code: area 1 is idata with code 4 and area 2 is xdata with
// code 3. The order has to match the name columns below.
constexpr std::uint8_t kAreaTypes[4] = {kTypeData, kTypeIdata, kTypeXdata, kTypeBit};

// A row of -1 matches any processor; a null name marks an area without a fixed segment name.
struct OverlayNames {
  std::int32_t row;
  const char* names[4];
};

// Searched from the top, so the -1 row has to stay last; a row added after it would never be
// chosen.
constexpr OverlayNames kOverlayNames[] = {
    {kCpuRow65000, {"C_ARG0", "C_ARG1", "C_ARGX", "C_ARGB"}},
    {kCpuRow740, {"C_ARGZ", nullptr, "C_ARGN", nullptr}},
    {kCpuRow6502, {"C_ARGZ", nullptr, "C_ARGN", nullptr}},
    {kCpuRow8051, {"C_ARGD", "C_ARGI", "C_ARGX", "C_ARGB"}},
    {-1, {"C_ARG0", "C_ARG1", "C_ARG2", "C_ARG3"}},
};

const OverlayNames& overlay_names() {
  for (const OverlayNames& row : kOverlayNames) {
    if (row.row == selected_cpu_row() || row.row == -1) return row;
  }
  return kOverlayNames[std::size(kOverlayNames) - 1];
}

segment_record* registered_frame_segment(std::size_t area) {
  const std::vector<FrameSegmentPair>& table = frame_segment_table();
  return area < table.size() ? table[area].static_segment : nullptr;
}

// Links both ways: the table leads from area to segment, and the name node keeps the area number
// in 16 bits.
void register_frame_segment(std::size_t area, segment_record* part) {
  std::vector<FrameSegmentPair>& table = frame_segment_table();
  if (table.size() <= area) table.resize(area + 1);
  table[area].static_segment = part;
  part->name_node->frame_segment = static_cast<std::uint16_t>(area);
}

std::uint32_t unsigned_32(const CheckedInt64& value) {
  if (value.IsNegative() || value.Magnitude() > 0xFFFFFFFFull) {
    internal_error_diag("Value is too large to be represented as a unsigned 32-bit quantity.");
  }
  return static_cast<std::uint32_t>(value.Magnitude());
}

}  // namespace

segment_record* make_linker_segment_part(const char* name, std::uint8_t segment_type,
                                         std::uint32_t size, std::uint32_t part_number,
                                         bool has_contents) {
  segment_name_node* node = find_or_insert_segment_name(false, name).node;
  const segment_record* declaration = node->placement_declaration;
  if (declaration == nullptr) {
    diag_text_arg(3, name);
    report_error(72);
    return nullptr;
  }
  // Only the processors of this set have their declaration compared; elsewhere the part is made
  // with the type passed in, whatever the declaration says.
  if (cpu_in_set_a(selected_cpu_row()) &&
      (declaration->bank_flag != 0 || declaration->segment_type != segment_type)) {
    diag_text_arg(3, name);
    report_error(71);
    return nullptr;
  }
  module_record& module = *get_internal_module(kInternalAbsEntries);
  segment_record* part = create_segment_record_M06(kSegmentRelocatable, node, 0, false, 0, 1,
                                                   &module, 0, part_number, segment_type);
  part->size = CheckedInt64::FromUnsigned32(size);
  if (has_contents) part->flags_a |= kPartHasContents;
  // Pushes the part in front of the module's list, so the tail changes only when the list was
  // empty.
  part->next_in_module = module.first_part;
  module.first_part = part;
  if (module.last_part == nullptr) module.last_part = part;
  return part;
}

// A frame segment already registered lends its name and type. Otherwise the processor's own name
// and kAreaTypes apply, and the new part is registered so that apply_overlay_addresses can later
// find the area's base through the table.
void make_static_overlay_segments(const std::uint32_t* sizes, std::size_t count) {
  const OverlayNames& names = overlay_names();
  for (std::size_t i = 0; i < count; ++i) {
    if (sizes[i] == 0) continue;
    const auto number = static_cast<std::uint32_t>(i);
    if (const segment_record* frame = registered_frame_segment(i)) {
      make_linker_segment_part(frame->name_node->name, frame->segment_type, sizes[i], number,
                               false);
      continue;
    }
    // The index test comes first, because the name array has four entries. On the 6502 a non-zero
    // size for area 1 without a registered segment ends here, its name being null.
    if (i > 3 || names.names[i] == nullptr) {
      internal_error("do_def - M07", "Make static overlay seg", static_cast<std::int32_t>(i), 0);
    }
    segment_record* part =
        make_linker_segment_part(names.names[i], kAreaTypes[i], sizes[i], number, false);
    if (part != nullptr) register_frame_segment(i, part);
  }
}

// A registered segment's own name wins over the fixed words, and the returned text then belongs to
// its name node.
const char* overlay_area_name(std::size_t area) {
  if (const segment_record* frame = registered_frame_segment(area)) return frame->name_node->name;
  switch (selected_cpu_row()) {
    case kCpuRow65000: {
      static constexpr const char* kNames[] = {"idata0", "idata1", "xdata", "bit"};
      return area < 4 ? kNames[area] : "";
    }
    case kCpuRow740:
    case kCpuRow6502: {
      static constexpr const char* kNames[] = {"zpage", "", "npage", ""};
      return area < 4 ? kNames[area] : "";
    }
    case kCpuRow8051: {
      static constexpr const char* kNames[] = {"data", "idata", "xdata", "bit"};
      return area < 4 ? kNames[area] : "";
    }
    default: {
      static constexpr const char* kNames[] = {"c_arg0", "c_arg1", "c_arg2", "c_arg3"};
      return area < 4 ? kNames[area] : "";
    }
  }
}

const char* stack_area_name(std::size_t stack) {
  const std::vector<FrameSegmentPair>& table = frame_segment_table();
  if (stack < table.size() && table[stack].stack_segment != nullptr) {
    return table[stack].stack_segment->name_node->name;
  }
  static constexpr const char* kNames[] = {"stack 0", "stack 1", "stack 2", "stack 3"};
  return stack < 4 ? kNames[stack] : "";
}

AreaAddress segment_start_address(const char* name) {
  segment_name_node* node = find_or_insert_segment_name(false, name).node;
  const segment_record* first = node->first_record;
  while (first != nullptr && first->kind == kSegmentPlacement) first = first->next_in_name;
  if (first == nullptr) return AreaAddress(CheckedInt64(), VoArea::FromKind(1));
  return first->address;
}

namespace {

// The extent of a placed segment, or zero when it is not checked.
CheckedInt64 segment_extent(const segment_record& first, const CheckedInt64& start) {
  const CheckedInt64 reserve = CheckedInt64::FromSigned32(first.reserve);
  // Common parts share one start, so the largest alone decides: sizes 4, 10 and 6 give 10.
  if (first.kind == kSegmentCommon) {
    CheckedInt64 largest;
    for (const segment_record* p = &first; p != nullptr; p = p->next_in_name) {
      if (largest < p->size) largest = p->size;
    }
    return largest + reserve;
  }
  if (first.next_in_name == nullptr) return first.size + reserve;
  const segment_record* last = nullptr;
  // Measures to the end of the last part that has bytes, so gaps between parts count too: start
  // 0x20 with that part at 0x30 and size 8 gives 0x18. When every part is empty the result is zero
  // and the caller skips the segment.
  for (const segment_record* p = &first; p != nullptr; p = p->next_in_name) {
    if (!p->size.IsZero()) last = p;
  }
  if (last == nullptr) return CheckedInt64();
  return last->address.offset + last->size - start + reserve;
}

// The end is exclusive, so it may equal size_limit: with limits 127 and 128, start 120 and extent
// 8 end at 128 and fit, while extent 9 ends at 129 and does not.
bool beyond(const CheckedInt64& start, const CheckedInt64& extent, std::int64_t start_limit,
            std::int64_t size_limit) {
  const CheckedInt64 end = start + extent;
  return start > CheckedInt64::FromSigned64(start_limit) ||
         extent > CheckedInt64::FromSigned64(size_limit) ||
         end > CheckedInt64::FromSigned64(size_limit);
}

// Bit addresses form two blocks of 2048, and a segment may not cross from the first into the
// second. Start 2000 with extent 100 ends at 2100 and is an overrun; start 2100 with the same
// extent is not.
bool bit_area_overrun(const CheckedInt64& start, const CheckedInt64& extent) {
  const CheckedInt64 end = start + extent;
  const auto k2048 = CheckedInt64::FromSigned32(2048);
  const auto k4096 = CheckedInt64::FromSigned32(4096);
  return extent > k2048 || (start < k2048 && end >= k2048) || (start >= k2048 && end >= k4096);
}

// Limits depend on the processor as well as the type: data ending at 200 is an overrun on the 8051
// but not on the 6502. Types without a test pass unchecked.
bool segment_overrun(std::uint8_t type, const CheckedInt64& start, const CheckedInt64& extent) {
  switch (selected_cpu_row()) {
    case kCpuRow8051:
      if (type == kTypeData || type == kTypeBit) return beyond(start, extent, 127, 128);
      if (type == kTypeIdata) return beyond(start, extent, 255, 256);
      return false;
    case kCpuRow6502:
    case kCpuRow740:
      if (type == kTypeData) return beyond(start, extent, 255, 256);
      if (type == kTypeBit) return bit_area_overrun(start, extent);
      return false;
    case kCpuRow65000:
      if (type == kTypeData) return beyond(start, extent, 255, 256);
      if (type == kTypeBit) return bit_area_overrun(start, extent);
      // Here idata must lie within 256 to 511. Start 256 with extent 256 ends at 512 and passes;
      // start 255 fails the first test.
      if (type == kTypeIdata) {
        return start < CheckedInt64::FromSigned32(256) || beyond(start, extent, 511, 512) ||
               extent > CheckedInt64::FromSigned32(256);
      }
      return false;
    default:
      return false;
  }
}

void check_segment_limits() {
  for (const segment_record* s = master_segment_list(); s != nullptr; s = s->next_segment) {
    const CheckedInt64 start = s->address.offset;
    const CheckedInt64 extent = segment_extent(*s, start);
    if (extent.IsZero()) continue;
    if (!segment_overrun(s->segment_type, start, extent)) continue;
    diag_text_arg(5, s->name_node->name);
    report_warning(17);
  }
}

}  // namespace

// Must run only once, after placement: it adds the bases to the stored values in place, and a
// second run would add them again.
void apply_overlay_addresses(bool static_overlay_map) {
  using namespace call_graph;
  Graph& g = graph();
  Sizes base = sized(g);
  for (std::size_t i = 0; i < g.n; ++i) {
    const segment_record* frame = registered_frame_segment(i);
    if (frame == nullptr) continue;
    base[i] = unsigned_32(segment_start_address(frame->name_node->name).offset);
  }
  // A missing segment yields offset 0, so the additions below then leave the table offsets
  // unchanged.
  const AreaAddress icall = segment_start_address("C_ICALL");
  const AreaAddress recfn = segment_start_address("C_RECFN");
  const AreaAddress fnt = segment_start_address("C_FNT");
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0) continue;
    add_into(f->overlay_base, base);
    f->icall.offset += icall.offset;
    f->recfn.offset += recfn.offset;
    f->fnt.offset += fnt.offset;
    // The value counts from the start of the function's part until the part's address is added
    // here.
    if (f->part != nullptr && f->record != nullptr) f->record->value += f->part->address.offset;
  }
  if (static_overlay_map) {
    for (TreeHeader& tree : g.trees) {
      add_into(tree.overlay_start, base);
      add_into(tree.overlay_end, base);
    }
  }
  check_segment_limits();
}

namespace {

// children holds indexes into the vector of the same segment's parts, with repeats when a part is
// referred to more than once.
struct OverlayPart {
  segment_record* part;
  std::vector<std::size_t> children;
  bool referenced = false;
  bool done = false;
};

// The first part of the segment among the module's parts.
segment_record* first_part_in(const module_record& module, const segment_name_node* segment) {
  for (segment_record* p = module.first_part; p != nullptr; p = p->next_in_module) {
    if (p->name_node == segment) return p;
  }
  return nullptr;
}

// References are known per module, not per part: each part takes all externals of its module, and
// the target is the first part of this segment in the defining module. Externals without a
// definition, or whose module has no part here, add no edge.
void link_references(std::vector<OverlayPart>& parts,
                     const std::unordered_map<const segment_record*, std::size_t>& index_of,
                     const segment_name_node* segment) {
  for (OverlayPart& node : parts) {
    const pointer_array* externals = node.part->module->external_table;
    for (std::uint32_t i = 0; externals != nullptr && i < externals->count; ++i) {
      const auto* external = static_cast<const external_record*>(externals->slots[i]);
      if (external == nullptr) continue;
      const entry_record* definition = name_definition(external->name);
      if (definition == nullptr || definition->module == nullptr) continue;
      const segment_record* target = first_part_in(*definition->module, segment);
      auto found = target != nullptr ? index_of.find(target) : index_of.end();
      if (found == index_of.end()) continue;
      parts[found->second].referenced = true;
      node.children.push_back(found->second);
    }
  }
}

CheckedInt64 part_end(const segment_record& part) { return part.address.offset + part.size; }

// A part lies above every part it refers to.
void lay_over(std::vector<OverlayPart>& parts, std::size_t start) {
  // Walks depth first with its own stack, so long reference chains do not deepen the call stack.
  // With A of size 3 referring to B of size 4 and C of size 7, B and C both start at 0 and A
  // starts at 7.
  struct Frame {
    std::size_t index;
    std::size_t next = 0;
    CheckedInt64 offset;
  };
  std::vector<Frame> frames;
  auto open = [&](std::size_t index) {
    // Marked on opening, not on closing, so references that form a circle cannot open a part twice
    // and the loop ends.
    parts[index].done = true;
    frames.push_back(Frame{index, 0, CheckedInt64()});
  };
  open(start);
  while (!frames.empty()) {
    Frame& frame = frames.back();
    OverlayPart& node = parts[frame.index];
    if (frame.next < node.children.size()) {
      const std::size_t child = node.children[frame.next++];
      if (!parts[child].done) {
        // open may move the frames in memory, which invalidates the reference frame, so the loop
        // has to start over at once.
        open(child);
        continue;
      }
      const CheckedInt64 end = part_end(*parts[child].part);
      if (frame.offset < end) frame.offset = end;
      continue;
    }
    CheckedInt64 offset = frame.offset;
    // Any non-zero alignment moves an odd offset to the next even one, as from 5 to 6.
    if (node.part->alignment != 0 && (offset.Magnitude() & 1) != 0) offset += CheckedInt64::FromSigned32(1);
    node.part->address.offset = offset;
    const CheckedInt64 end = part_end(*node.part);
    frames.pop_back();
    if (!frames.empty() && frames.back().offset < end) frames.back().offset = end;
  }
}

}  // namespace

void size_overlay_segments() {
  for (segment_record* s = segment_list(); s != nullptr; s = s->next_segment) {
    if (s->overlayable == 0) continue;
    std::vector<OverlayPart> parts;
    std::unordered_map<const segment_record*, std::size_t> index_of;
    for (segment_record* p = s; p != nullptr; p = p->next_in_name) {
      if (p->kind == kSegmentPlacement) continue;
      index_of.emplace(p, parts.size());
      parts.push_back(OverlayPart{p, {}, false, false});
    }
    link_references(parts, index_of, s->name_node);
    // Starts from parts nothing refers to; others get their offset when reached as children. Each
    // starting part begins with offset 0 again, so unrelated groups overlap: if X and Y both refer
    // to B of size 4, both are laid at 4.
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (!parts[i].referenced && !parts[i].done) lay_over(parts, i);
    }
  }
}

}  // namespace linker
