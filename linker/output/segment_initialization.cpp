// Segments whose parts disagree about initial contents, and initial
// contents in memory that a programmer cannot burn.
#include "linker/output/segment_initialization.h"

#include <cstdint>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/memory_types.h"
#include "linker/driver/processor.h"
#include "linker/input/module_reading.h"
#include "linker/input/object_model.h"
#include "linker/placement/master_segment_list.h"

namespace linker {
namespace {

constexpr std::int32_t kCpuRowMrkii = 73;
constexpr std::int32_t kCpuRowMsp430 = 37;

// Segment types whose memory can hold initial contents; type 3 can only on
// the processors that keep it in flash.
bool type_may_hold_contents(std::uint8_t type) {
  switch (type) {
    case 1: case 7: case 10: case 11: case 13: case 14: case 15: case 16: return true;
    case 3: {
      const std::int32_t row = selected_cpu_row();
      return row == kCpuRowMsp430 || row == kCpuRowMrkii;
    }
    default: return false;
  }
}

// A part counts only with a positive size, unsuppressed, and in a module whose load_state is 1;
// other parts can neither cause a warning nor be named in one.
bool counts(const segment_record& part) {
  if (part.size.IsZero() || part.size.IsNegative()) return false;
  if ((part.flags_b & kPartSuppressed) != 0) return false;
  return part.module != nullptr && part.module->load_state == 1;
}

// Walks the chain of one segment name and keeps the first counted part of each sort, so the
// warnings name the first modules found. Warning 28 needs both sorts, warning 29 only an
// initialised part, so one segment can draw both.
void check_segment(const segment_name_node& name) {
  const segment_record* initialised = nullptr;
  const segment_record* uninitialised = nullptr;
  for (const segment_record* part = name.first_record; part != nullptr; part = part->next_in_name) {
    if (!counts(*part)) continue;
    // slot refers to one of the two locals, so the assignment below sets that local, and later
    // parts of the same sort leave it alone.
    const segment_record*& slot = (part->flags_a & kPartHasContents) != 0 ? initialised : uninitialised;
    if (slot == nullptr) slot = part;
  }
  if (initialised == nullptr) return;
  if (uninitialised != nullptr) {
    diag_text_arg(3, name.name);
    diag_text_arg(10, module_name_text(initialised->module));
    diag_text_arg(5, module_name_text(uninitialised->module));
    report_warning(28);
  }
  if (!type_may_hold_contents(initialised->segment_type)) {
    // Held in a local so that the text behind c_str() stays alive until the warning has been
    // reported.
    const std::string type = memory_type_name(initialised->segment_type);
    diag_text_arg(3, name.name);
    diag_text_arg(10, module_name_text(initialised->module));
    diag_text_arg(4, type.c_str());
    report_warning(29);
  }
}

}  // namespace

void check_segment_initialization() {
  for (const segment_record* s = master_segment_list(); s != nullptr; s = s->next_segment) {
    if (s->name_node != nullptr) check_segment(*s->name_node);
  }
}

}  // namespace linker
