// The chains of segment parts behind the segment names that place them,
// and the list of parts declared at a fixed address.
#pragma once

#include "linker/input/object_model.h"

namespace linker {

// Links every part of every program module in use behind its segment
// name; errors 72, 82, 84 and 124.
void chain_segment_parts();

// The kind check of a list of segments linked through next_segment: a
// declaration gives way to its first part, and every part of a chain must
// be of the first record's kind.
void check_segment_type(segment_record*& head, segment_record*& tail);

// The first record of every segment name with parts or a declaration, in
// the order chaining met them, linked through next_segment.
segment_record* segment_list();
// The absolute parts, linked through next_segment.
segment_record* absolute_parts_list();

// "RELOCATABLE", "STACK", "COMMON" or "???".
const char* segment_kind_name(std::uint8_t kind);

void reset_segment_chaining();

}  // namespace linker
