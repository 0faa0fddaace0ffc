// The linker's run: options, the phases Loader, Linker, Dumper and Listfile,
// and the exit status. Never returns: every run ends the process.
#pragma once

namespace linker {

[[noreturn]] void run_linker(int argc, char** argv);

// Puts every run-wide setting back to its start value.
void reset_run_state();

}  // namespace linker
