// t_push_sfb and t_push_sfe in the output phase's record loop: the begin or
// the end (one past the last byte) of the segment that a part of the
// current module belongs to, plus an offset, pushed as an address.
#pragma once

#include <cstdint>

namespace linker {

struct dump_context;
struct module_record;
struct stream_M02;
class vorda_read_state_M08;

// Reads the record after its tag (part index, offset) and pushes the
// bound. A bound of a banked or packed segment draws warning 12, one of a
// segment with no part in the output warning 49 (and pushes 0); each is
// given once per module and segment, and not for code of suppressed parts.
void push_segment_bound(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                        const dump_context& context, const module_record& module);

// Start of the output phase: no warnings given yet.
void reset_segment_bound_warnings();

}  // namespace linker
