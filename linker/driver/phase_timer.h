// Wall-clock timing of the linker's phases, reported with "-:".
#pragma once

#include <ctime>

namespace linker {

struct PhaseTimer {
  const char* name;
  std::time_t start;
};

PhaseTimer start_phase_timer(const char* name);
// Prints "<name> <minutes> min" when time measurement is on.
void report_phase_timer(const PhaseTimer& timer);

}  // namespace linker
