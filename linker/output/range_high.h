// The upper bound of an address range as a wide value.
#pragma once

#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

// The upper bound of the range (bank lengths, "-h" ranges).
inline void range_high(const AreaRange& range, CheckedInt64& out) { out = range.last; }

}  // namespace linker
