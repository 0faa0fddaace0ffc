// The link-phase steps that other placement parts own: an empty call where
// the owner has not landed yet, so that link_phase keeps its full order
// from the start; a forward to the owner's call where it has.
#pragma once

namespace linker {

class AddressSharingTable;
class CfiBlockStore;

namespace link_steps {

void build_function_trees(bool static_overlay_map);
void mark_packed_segments();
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
