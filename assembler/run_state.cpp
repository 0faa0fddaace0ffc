/*
 * Keeps the counters and the local start time of the current run, both replaced together when
 * reset_run_state_A01 starts a new one.
 */
#include "assembler/run_state.h"

#include "platform/clock.h"

namespace assembler {
namespace {

RunCounters run_counters;
std::tm start_time{};

}  // namespace

RunCounters& counters() { return run_counters; }
const std::tm& run_start_time() { return start_time; }

void reset_run_state_A01() {
  run_counters = RunCounters{};
  start_time = std::tm{};
  platform::local_time(platform::now(), start_time);
}

}  // namespace assembler
