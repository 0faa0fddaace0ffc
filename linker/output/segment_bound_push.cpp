#include "linker/output/segment_bound_push.h"

#include <set>
#include <utility>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/output/dump_context.h"
#include "linker/output/map_sections.h"
#include "linker/placement/packed_segments.h"
#include "linker/placement/segment_bounds.h"
#include "linker/placement/stream_words.h"
#include "linker/placement/vorda_read_state.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

constexpr int kErrorUndefinedPart = 19;
constexpr int kWarningBankedOrPacked = 12;
constexpr int kWarningNoIncludedParts = 49;

// (module, segment name) pairs warned about; only asked for membership,
// so the pointer order decides nothing that is printed.
std::set<std::pair<const module_record*, const segment_name_node*>> warned;

void set_module_slots(const module_record& module) {
  diag_text_arg(4, module_name_text(&module));
  diag_text_arg(3, module_file_path(&module));
}

void warn_once(int number, const module_record& module, const segment_name_node* name) {
  if (!warned.emplace(&module, name).second) return;
  set_module_slots(module);
  diag_text_arg(5, name != nullptr && name->name != nullptr ? name->name : "");
  report_warning(number);
}

// The name the module gave the segment: a packed member carries a made-up
// name since packing.
const segment_name_node* declared_name(const segment_record& part) {
  const segment_name_node* source = packed_source_name(&part);
  return source != nullptr ? source : part.name_node;
}

// The first record of the part's segment that has bounds (a placement
// declaration has none), when some part of the segment is in the output.
const segment_record* segment_first(const segment_record& part) {
  const segment_record* first = part.name_node != nullptr ? part.name_node->first_record : &part;
  while (first != nullptr && first->kind == kSegmentPlacement) first = first->next_in_name;
  for (const segment_record* p = first; p != nullptr; p = p->next_in_name) {
    if (part_in_output(*p)) return first;
  }
  return nullptr;
}

}  // namespace

void push_segment_bound(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                        const dump_context& context, const module_record& module) {
  state.RecordExpressionStart(stream, tag);
  const std::uint32_t index = stream_read_index(stream, state.WideIndexes());
  const CheckedInt64 offset =
      CheckedInt64::FromSigned32(static_cast<std::int32_t>(stream_read_u32(stream)));
  const segment_record* part = index < context.parts.size() ? context.parts[index] : nullptr;
  if (part == nullptr) {
    set_module_slots(module);
    report_error(kErrorUndefinedPart);
    return;
  }
  const std::uint32_t current = context.current_part;
  const bool report = context.absolute || current >= context.suppressed.size() ||
                      context.suppressed[current] == 0;
  const segment_record* first = segment_first(*part);
  if (first == nullptr) {
    if (report) warn_once(kWarningNoIncludedParts, module, declared_name(*part));
    state.PushNumber(CheckedInt64());
    return;
  }
  // A banked segment is spread over banks and a packed one over free
  // space: its bounds enclose more than its own bytes.
  if (report && (part->bank_flag != 0 || packed_source_name(part) != nullptr)) {
    warn_once(kWarningBankedOrPacked, module, declared_name(*part));
  }
  if (first->address.area.IsNull()) {
    // Not placed: reading the value ends the run, as for any such part.
    state.PushInvalidAddress();
    return;
  }
  CheckedInt64 low = first->address.offset;
  CheckedInt64 high = low;
  get_low_high_M07(first, low, high);
  const CheckedInt64 bound = tag == vorda::t_push_sfe ? high : low;
  state.PushRelocatable(AreaAddress(bound + offset, first->address.area));
}

void reset_segment_bound_warnings() { warned.clear(); }

}  // namespace linker
