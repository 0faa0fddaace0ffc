// All state of one compile run. gp_handler makes it afresh at the start of
// every run, so one loaded library serves any number of runs.
#pragma once

#include "compiler/frontend/arena.h"
#include "compiler/frontend/cfe_data.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/macro_table.h"
#include "compiler/frontend/options.h"

namespace compiler {

struct RunContext {
  CfeData cfe{};
  CfeBehaviour behaviour{};
  OptionVariables options;
  CommandLineState command_line;
  ArenaState arena;
  DiagnosticState diagnostics;
  RunFiles files;
  MacroTable macros;
};

RunContext& run();

// Discards the previous run's state.
void start_new_run();

}  // namespace compiler
