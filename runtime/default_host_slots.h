// The library's own host table, used when the IDE runs a tool without a
// table of its own: console text and messages go to the console agent,
// files through the open-file table, memory comes from the run's arena.
#pragma once

#include "platform/run_arena.h"
#include "runtime/tool_host.h"

namespace runtime {

// Fills `tool_host` with the default slots.
void install_default_slots();

// The arena the allocate slot serves from during a run (null between runs).
void set_run_arena(platform::RunArena* arena);

// The default exit slot: ends the run with the mapped status.
[[noreturn]] void default_exit(int status);

}  // namespace runtime
