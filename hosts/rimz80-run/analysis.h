// Simulated interrupts, profiling and code coverage as a debugger host
// drives them: orders and switches before the go, reports after it.
#pragma once

#include "hosts/rimz80-run/driver.h"
#include "hosts/rimz80-run/options.h"

namespace rimz80run {

// The orders, the on/off switch, the list and the profiling start.
void before_go(const Driver& driver, const Options& options);
// The profile lines and the coverage lines.
void after_go(const Driver& driver, const Options& options);

}  // namespace rimz80run
