// Texts that placement messages share.
#pragma once

#include <string>

#include "linker/placement/area_range.h"

namespace linker {

struct placement_command;

// The ranges separated by ",", or "-none-" for an empty list.
std::string range_list_text(const AreaRangeVector& ranges);

// Which command was being placed and what memory it had left.
std::string placement_problem_text(const placement_command& command,
                                   const AreaRangeVector& ranges);

}  // namespace linker
