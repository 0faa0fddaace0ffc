// The actions of rimz80-run after the kernel has started: start-up flags,
// registers and memory, printed on standard output.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/rimz80-run/driver.h"
#include "hosts/rimz80-run/options.h"

namespace rimz80run {

// Returns false (after a message) when an action cannot be done.
bool run_action(const Driver& driver, const Action& action, const uint32_t* flags);

// The commands a debugger gives after start-up: terminal I/O on, a code
// breakpoint at a location, a go.
void terminal_on(const Driver& driver);
void set_breakpoint(const Driver& driver, const std::string& location);
void go(const Driver& driver);

}  // namespace rimz80run
