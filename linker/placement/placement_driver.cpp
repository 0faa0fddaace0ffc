#include "linker/placement/placement_driver.h"

namespace linker {

segment_record* place_all_segments(segment_record*, bool) { return nullptr; }
void place_remaining_segments() {}
void check_overlaps(const AddressSharingTable&) {}

}  // namespace linker
