// Where the system macros hand their command records: the engine's command
// routines, or a recorder that a test installs.
#pragma once

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80::macros {

using CommandSink = void (*)(rimz80_command* record);
// Null restores the engine's routines.
void set_command_sink(CommandSink sink);
// Whether the driver supports a feature (a test overrides the engine's
// description): 0 memory maps, 1 access breakpoints, 2 simulated interrupts,
// 3 real-time execution.
using CapabilitySource = bool (*)(int feature);
void set_capability_source(CapabilitySource source);

}  // namespace rimz80::macros
