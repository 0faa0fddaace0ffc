// The callback record toolhost gives to VyrInitDll: every callback prints
// one line.
#pragma once

#include "runtime/tool_host.h"

namespace toolhost {

// Polls answer 0 up to and including the `abort_after`-th, non-zero after;
// a negative value never asks to stop.
host_callbacks make_agent_callbacks(long abort_after);

}  // namespace toolhost
