// The size a segment takes when its parts are laid out one after the other
// (or on top of each other for COMMON and overlayable segments).
#pragma once

#include <cstdint>

#include "linker/placement/checked_int64.h"

namespace linker {

struct segment_record;

// Over the chain from first up to (not including) stop. max_alignment gets
// the largest alignment exponent, is_common whether the final kind is
// COMMON. A suppressed part is an internal error when fail_on_suppressed.
CheckedInt64 total_segment_size(segment_record* first, segment_record* stop,
                                std::uint8_t& max_alignment, bool& is_common,
                                bool fail_on_suppressed);
CheckedInt64 total_segment_size_of(segment_record* part, std::uint8_t& max_alignment);
CheckedInt64 total_segment_size_all(segment_record* part);

// a + b; error 26 for the segment when b is negative.
CheckedInt64 checked_add(const CheckedInt64& a, const CheckedInt64& b, const segment_record* part);

// The texts messages name a part by.
const char* segment_name_of(const segment_record* part);
const char* module_name_of(const segment_record* part);

}  // namespace linker
