// The register hooks of regvar_X00 until the optimizer's register
// distribution is bound: they map no parameter to a register.
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

void clear_param_word_P00(FuncInfo*, CvmRecord*, void*) {}
void function_info_hook_P00(FuncInfo*) {}
int optimizer_query_hook_P00(FuncInfo*, CvmRecord*, CvmRecord*) { return 0; }

}  // namespace

void bind_register_hooks_P00() {
  RegvarHooks& r = regvar_X00();
  r.clear_param_word_a = clear_param_word_P00;
  r.clear_param_word_b = clear_param_word_P00;
  r.function_info_hook = function_info_hook_P00;
  r.function_info_hook_2 = function_info_hook_P00;
  r.optimizer_query = optimizer_query_hook_P00;
  r.reg_var_list = nullptr;
  if (run().cfe.opt_level > 7) r.target_options |= kTargetNarrowing;
}

}  // namespace compiler
