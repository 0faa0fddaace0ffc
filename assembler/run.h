// One assembler run: the run sequence, its fault trap and its fatal end.
#pragma once

namespace assembler {

// The tool's main routine as the host layer calls it.
int run_under_trap_A01(int argc, char** argv);

// The run sequence; ends through the host's exit.
int assembler_main_A01(int argc, char** argv);

// The assembler's fatal stop: counts an error, closes the run's files
// (removing an object file that cannot be complete) and exits with 3.
[[noreturn]] void end_run_fatally_A01();

// Clears all state of a previous run.
void reset_run_A01();

}  // namespace assembler
