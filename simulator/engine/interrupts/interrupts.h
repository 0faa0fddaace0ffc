// Simulated interrupts that the user orders, function profiling and code
// coverage. The kernel reaches the commands and descriptions through
// run_control_seam.h and the interpreter reaches the tick through
// kernel_seam.h; this header adds what run control and the tests need.
#pragma once

#include <cstdint>

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

// --- simulated interrupts ---------------------------------------------------------
// A whole number 0 to 100 from the standard generator, seeded once from the
// platform clock unless a seed was set.
int random_percent_M70();
void seed_random_M70(unsigned seed);
// List ident 6: "[%c] %s", an empty line past the end.
const char* interrupt_list_line_M70(int index);
// The cycle the scheduler takes as the present one (tests).
uint32_t interrupt_current_cycle_M70();
void reset_interrupts_M70();

// --- profiling --------------------------------------------------------------------
// Called by the call-stack tracking on every push (after the frame is on the
// stack) and pop (before it leaves the stack) while profiling is active.
void profile_call_M40(bool entering);
// A CPU or debugger reset starts the profile afresh (action 5).
void reset_profiling_after_cpu_reset_M40();
void reset_profiling_M40();

// --- coverage ---------------------------------------------------------------------
void reset_coverage_M40();

}  // namespace rimz80
