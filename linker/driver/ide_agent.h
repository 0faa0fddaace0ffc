// The linker's IDE agent. The IDE protocol supplies the agent object; every
// part of the linker asks here whether one exists.
#pragma once

#include "runtime/console_agent.h"

namespace linker {

// The agent of this run, or null when the linker talks to a terminal.
runtime::KeConsoleAgent* ide_agent();

// The agent for a first argument of "--IDE" or "--IDE2", else null. The
// object is made once and lives until the process ends.
runtime::KeConsoleAgent* create_console_agent(const char* first_argument);

}  // namespace linker
