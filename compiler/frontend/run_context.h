// All state of one compile run. gp_handler makes it afresh at the start of
// every run, so one loaded library serves any number of runs.
#pragma once

#include <ctime>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/cfe_data.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/symbol_tree.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/scanner.h"
#include "compiler/frontend/source_input.h"
#include "compiler/frontend/list_file.h"
#include "compiler/frontend/types.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/expressions.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/statements.h"
#include "compiler/frontend/pragmas.h"
#include "compiler/frontend/tree_builder.h"

namespace compiler {

struct RunContext {
  CfeData cfe{};
  CfeBehaviour behaviour{};
  OptionVariables options;
  CommandLineState command_line;
  ArenaState arena;
  DiagnosticState diagnostics;
  RunFiles files;
  SymbolTree symbols;
  SourceInputState source;
  PreprocessorState preprocessor;
  ScannerState scanner;
  ListState list;
  DeclarationState declarations;
  ModuleState module;
  ExpressionState expressions;
  ObjectWriterState object;
  StatementState statements;
  PragmaState pragmas;
  TreeState tree;
  std::tm compile_time{};  // local time at the start of the compile
};

// The context lives in static storage and is reached on every character,
// so the access is inline.
extern RunContext g_run_context;
inline RunContext& run() { return g_run_context; }

// Discards the previous run's state.
void start_new_run();

}  // namespace compiler
