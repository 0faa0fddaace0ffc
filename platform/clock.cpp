#include "platform/clock.h"

#include <cerrno>
#include <cstdlib>

namespace platform {

std::time_t now() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(epoch, &end, 10);
    // A malformed value is ignored rather than giving a surprising date.
    if (errno == 0 && end != nullptr && *end == '\0' && value >= 0)
      return static_cast<std::time_t>(value);
  }
  return std::time(nullptr);
}

bool local_time(std::time_t t, std::tm& out) {
  return localtime_r(&t, &out) != nullptr;
}

}  // namespace platform
