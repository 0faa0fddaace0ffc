#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

RunContext context;

}  // namespace

RunContext& run() { return context; }

void start_new_run() { context = RunContext{}; }

}  // namespace compiler
