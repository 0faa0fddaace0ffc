#include "linker/driver/ide_agent.h"

namespace linker {

runtime::KeConsoleAgent* ide_agent() { return runtime::current_agent(); }

// Until the line protocol exists no argument creates an agent.
runtime::KeConsoleAgent* create_console_agent(const char*) { return nullptr; }

}  // namespace linker
