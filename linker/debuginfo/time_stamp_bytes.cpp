#include "linker/debuginfo/time_stamp_bytes.h"

#include <ctime>

namespace linker {

std::int64_t time_from_local_bytes(const std::uint8_t (&bytes)[6]) {
  std::tm local{};
  local.tm_sec = bytes[0];
  local.tm_min = bytes[1];
  local.tm_hour = bytes[2];
  local.tm_mday = bytes[3];
  local.tm_mon = bytes[4] - 1;
  local.tm_year = bytes[5];
  local.tm_isdst = -1;
  // The inverse of platform::local_time, which wrote the bytes.
  return static_cast<std::int64_t>(std::mktime(&local));
}

}  // namespace linker
