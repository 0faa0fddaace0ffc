// The link time that date tags push: taken once per run from the tool's
// clock (so SOURCE_DATE_EPOCH makes images with date tags reproducible) and
// read by every expression stack of the run.
#pragma once

#include <cstdint>

namespace linker {

struct LinkTime {
  std::int32_t second = 0;
  std::int32_t minute = 0;
  std::int32_t hour = 0;
  std::int32_t day = 0;
  std::int32_t month = 0;  // 1 to 12; 0 when the clock gave no valid month
  std::int32_t year = 0;   // years since 1900
};

// The driver calls this once when a run starts.
void take_link_time_from_clock();
void set_link_time(const LinkTime& time);
const LinkTime& link_time();

}  // namespace linker
