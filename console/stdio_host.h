// The host table of the console programs: the runtime library's standard
// streams and file functions, console text on standard output, the exit
// with the run's status as it is.
#pragma once

#include "runtime/tool_host.h"

namespace console {

tool_host_table stdio_host_table();

// Copies the table into the one the tool cores call through.
void install_stdio_host();

}  // namespace console
