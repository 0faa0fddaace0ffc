/*
 * Measures a phase by taking the clock at its start and printing the elapsed minutes on request,
 * 90 seconds as "1.50 min".
 */
#include "linker/driver/phase_timer.h"

#include <cstdio>

#include "linker/driver/option_flags.h"
#include "platform/clock.h"

namespace linker {

PhaseTimer start_phase_timer(const char* name) { return PhaseTimer{name, platform::now()}; }

void report_phase_timer(const PhaseTimer& timer) {
  if (time_measurement_flag == 0) return;
  double seconds = std::difftime(platform::now(), timer.start);
  std::printf("%s %.2f min\n", timer.name, seconds / 60.0);
}

}  // namespace linker
