// The actions of rimz80-run after the kernel has started: start-up flags,
// registers and memory, printed on standard output.
#pragma once

#include <cstdint>

#include "hosts/rimz80-run/driver.h"
#include "hosts/rimz80-run/options.h"

namespace rimz80run {

// Returns false (after a message) when an action cannot be done.
bool run_action(const Driver& driver, const Action& action, const uint32_t* flags);

}  // namespace rimz80run
