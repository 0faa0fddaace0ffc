/*
 * Holds the one link time that the whole run shares, set from the clock or directly by the caller.
 */
#include "linker/placement/link_time.h"

#include <ctime>

#include "platform/clock.h"

namespace linker {
namespace {
LinkTime current_link_time;
}

void take_link_time_from_clock() {
  // When the clock gives no local time, these zeros are stored and replace any earlier time.
  LinkTime time;
  std::tm local{};
  if (platform::local_time(platform::now(), local)) {
    time.second = local.tm_sec;
    time.minute = local.tm_min;
    time.hour = local.tm_hour;
    time.day = local.tm_mday;
    time.month = (local.tm_mon >= 0 && local.tm_mon <= 11) ? local.tm_mon + 1 : 0;
    time.year = local.tm_year;
  }
  current_link_time = time;
}

void set_link_time(const LinkTime& time) { current_link_time = time; }

const LinkTime& link_time() { return current_link_time; }

}  // namespace linker
