// The counters and the start time of one assembler run.
#pragma once

#include <cstdint>
#include <ctime>

namespace assembler {

struct RunCounters {
  std::int32_t module_errors = 0;
  std::int32_t module_warnings = 0;
  std::int32_t total_errors = 0;
  std::int32_t total_warnings = 0;
  std::int32_t modules = 0;
};

RunCounters& counters();

// Local time at the start of the run (__DATE__, __TIME__).
const std::tm& run_start_time();

void reset_run_state_A01();

}  // namespace assembler
