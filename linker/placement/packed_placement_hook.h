// Packed placement ("-P") is not built yet: until it is, the driver places
// a packed command's segments one after the other like "-Z", which keeps
// every part at a free address, only less densely.
#pragma once

namespace linker {

struct placement_command;
struct segment_record;
class UsedRangesTable;

// True when the packed placement took the command; false leaves it to the
// sequential route.
bool place_packed_command(placement_command& command, segment_record* first_segment,
                          UsedRangesTable& used, bool final_placement);

}  // namespace linker
