#include "compiler/frontend/run_context.h"

namespace compiler {
RunContext g_run_context;

void start_new_run() { g_run_context = RunContext{}; }

}  // namespace compiler
