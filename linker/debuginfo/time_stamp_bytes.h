// The six local-time bytes of a file's time stamp in the object format:
// second, minute, hour, day of the month, month (1 to 12), year - 1900.
#pragma once

#include <cstdint>

namespace linker {

// The time stamp of the six bytes, read as local time with daylight saving
// unknown (TZ honoured), as the writer's local-time conversion wrote them.
std::int64_t time_from_local_bytes(const std::uint8_t (&bytes)[6]);

}  // namespace linker
