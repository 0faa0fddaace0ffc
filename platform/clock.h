// The one clock of all tools. When SOURCE_DATE_EPOCH is set to a number of
// seconds, that instant is "now", so outputs are reproducible.
#pragma once

#include <ctime>

namespace platform {

std::time_t now();

// Local time of an instant (TZ honoured); false when it cannot be converted.
bool local_time(std::time_t t, std::tm& out);

}  // namespace platform
