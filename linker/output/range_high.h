// Small shared helpers of the output phase.
#pragma once

#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

// The upper bound of the range (bank lengths, "-h" ranges).
inline void range_high(const AreaRange& range, CheckedInt64& out) { out = range.last; }

// Does nothing: the shared empty callback.
inline void nop_void() {}

}  // namespace linker
