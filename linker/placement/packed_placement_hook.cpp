/*
 * Turns down every packed command, which leaves it to the sequential route.
 */
#include "linker/placement/packed_placement_hook.h"

namespace linker {

bool place_packed_command(placement_command&, segment_record*, UsedRangesTable&, bool) {
  return false;
}

}  // namespace linker
