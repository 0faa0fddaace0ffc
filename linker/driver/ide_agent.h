// The linker's IDE agent. Every part of the linker asks here whether one
// exists; the agent object itself is the line protocol's (ide_protocol.h).
#pragma once

#include "runtime/console_agent.h"

namespace linker {

// The agent of this run, or null when the linker talks to a terminal.
runtime::KeConsoleAgent* ide_agent();

// The agent for a first argument of exactly "--IDE" (version 1) or "--IDE2"
// (version 2), else null. The object is made once and lives until the
// process ends.
runtime::KeConsoleAgent* create_console_agent(const char* first_argument);

// Tells the agent, when there is one, of a file opened for reading (an
// input dependency) or for writing (an output file).
void report_input_dependency(const char* full_name);
void report_output_file(const char* full_name);

}  // namespace linker
