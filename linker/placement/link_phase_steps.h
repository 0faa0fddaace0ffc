// The link-phase steps that other placement files own, each a forward to
// its owner's call, so that link_phase reads as the list of its steps.
#pragma once

namespace linker {

class AddressSharingTable;
class CfiBlockStore;

namespace link_steps {

void build_function_trees(bool static_overlay_map);
void run_relay_search();
void drop_suppressed_relay_entries();
void size_overlay_segments();
void distribute_banks();
void place_all_segments();
void place_remaining_segments();
void append_duplicate_segments();
void apply_overlay_addresses(bool static_overlay_map);
void check_overlaps(AddressSharingTable& sharing);
void fix_variable_info_for_resource_tuples(CfiBlockStore& blocks);

}  // namespace link_steps
}  // namespace linker
