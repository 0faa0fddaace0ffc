// The "Linker" phase: module selection, static overlay and the call graph,
// placement of every segment and the checks of the result.
#pragma once

namespace linker {

class AddressSharingTable;
class CfiBlockStore;

void link_phase(AddressSharingTable& sharing, CfiBlockStore& blocks, bool static_overlay_map);

}  // namespace linker
