// The link-phase steps owned by the call graph, the relay search, the
// static overlay, bank distribution, final placement, the address pass, the
// "-K" copies, the overlap check and the resource names. Packed segment
// chains need no step of their own: packed placement marks them as it
// places them.
#include "linker/placement/link_phase_steps.h"

#include "linker/debuginfo/cfi_resource_names.h"
#include "linker/input/segment_chaining.h"
#include "linker/placement/bank_distribution.h"
#include "linker/placement/call_graph.h"
#include "linker/placement/duplicates.h"
#include "linker/placement/overlay_segments.h"
#include "linker/placement/placement_driver.h"
#include "linker/placement/relay_search.h"

namespace linker::link_steps {

void build_function_trees(bool static_overlay_map) {
  linker::build_function_trees(static_overlay_map);
}
void run_relay_search() { linker::run_relay_search(); }
void drop_suppressed_relay_entries() { linker::drop_suppressed_relay_entries(); }
void size_overlay_segments() { linker::size_overlay_segments(); }
void distribute_banks() { linker::distribute_banks(); }
// The driver puts the segments it places on the master segment list.
void place_all_segments() { linker::place_all_segments(absolute_parts_list(), true); }
void place_remaining_segments() { linker::place_remaining_segments(); }
void append_duplicate_segments() { linker::append_duplicate_segments(); }
void apply_overlay_addresses(bool static_overlay_map) {
  linker::apply_overlay_addresses(static_overlay_map);
}
void check_overlaps(AddressSharingTable& sharing) { linker::check_overlaps(sharing); }
// Reads each module's call-frame names again for its resource tuples.
void fix_variable_info_for_resource_tuples(CfiBlockStore& blocks) {
  read_module_resource_names(blocks);
}

}  // namespace linker::link_steps
