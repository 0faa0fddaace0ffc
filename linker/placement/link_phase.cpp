// The "Linker" phase: selection and checks of the program modules, the
// type environment, placement of every segment, entry values, overlap
// checks and the program's names, in this order.
#include "linker/placement/link_phase.h"

#include "linker/driver/diagnostics.h"
#include "linker/driver/processor.h"
#include "linker/input/internal_modules.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_checks.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/segment_chaining.h"
#include "linker/input/type_checks.h"
#include "linker/driver/checksum_requests.h"
#include "linker/input/module_records.h"
#include "linker/placement/bank_distribution.h"
#include "linker/placement/call_graph.h"
#include "linker/placement/checksum_spec.h"
#include "linker/placement/duplicates.h"
#include "linker/placement/entry_addresses.h"
#include "linker/placement/fillers.h"
#include "linker/placement/packed_placement.h"
#include "linker/placement/packed_segments.h"
#include "linker/placement/global_names.h"
#include "linker/placement/link_phase_steps.h"
#include "linker/placement/type_sizes.h"

namespace linker {
namespace {

void give_internal_modules_address_type() {
  const std::uint8_t address_type = loader_state().address_type;
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (is_internal_module(*m)) m->address_type = address_type;
    }
  }
}

// Modules of input files only: the linker's own modules do not count.
bool any_program_module() {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state == 1 && !is_internal_module(*m)) return true;
    }
  }
  return false;
}

bool overlay_address_processor(std::int32_t row) {
  switch (row) {
    case 3: case 15: case 27: case 34: case 46: case 59: case 68: case 71: case 73: return true;
    default: return false;
  }
}

// Placement keeps records between its steps; each run starts without them.
void reset_placement_run_state() {
  reset_packed_placement();
  reset_packed_segments();
  reset_fillers();
  reset_duplicates();
  reset_bank_distribution();
  reset_call_graph();
}

// The checksum parts must exist before the modules are entered, so that
// their symbols are defined and placement reserves room for the values.
void create_checksum_parts() {
  if (!checksum_commands_exist()) return;
  create_checksum_commands();
  index_module_parts(*get_internal_module(kInternalChecksum));
}

}  // namespace

void link_phase(AddressSharingTable& sharing, CfiBlockStore& blocks, bool static_overlay_map) {
  reset_placement_run_state();
  create_checksum_parts();
  enter_program_modules();
  give_internal_modules_address_type();
  merge_predefined_type_sizes();
  build_memory_table();
  check_runtime_models();
  report_module_sets();
  if (!any_program_module()) {
    report_warning(10);
    return;
  }
  link_steps::build_function_trees(static_overlay_map);
  chain_segment_parts();
  check_external_types();
  link_steps::run_relay_search();
  link_steps::drop_suppressed_relay_entries();
  if (selected_cpu_row() == kCpuRow8051) link_steps::size_overlay_segments();
  link_steps::distribute_banks();
  link_steps::place_all_segments();
  link_steps::place_remaining_segments();
  link_steps::append_duplicate_segments();
  resolve_entry_addresses();
  determine_program_entry();
  if (overlay_address_processor(selected_cpu_row())) {
    link_steps::apply_overlay_addresses(static_overlay_map);
  }
  link_steps::check_overlaps(sharing);
  fill_external_types();
  finish_global_names();
  link_steps::fix_variable_info_for_resource_tuples(blocks);
}

}  // namespace linker
