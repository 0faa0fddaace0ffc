/*
 * Registers the module version, resets the function model, binds the compiler services and starts
 * the temporaries, then stores the optimizer's two entry points in the global hooks for callers to
 * use.
 */
#include "compiler/optimizer/optimizer_init.h"

#include "compiler/optimizer/function_model.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/temporaries.h"

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/cvm.h"

namespace optimizer {

void optimizer_init_X00() {
  compiler::insert_module_version_M30(" GL1.06V");
  reset_function_model();
  bind_compiler_services();
  start_temporaries_X30();
  compiler::GlobalHooks& g = compiler::global_X00();
  g.optimize_function = optimize_function_X00;
  g.map_call_parameters = map_call_parameters_X21;
}

}  // namespace optimizer
