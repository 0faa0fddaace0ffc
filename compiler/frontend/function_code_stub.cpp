// Stand-ins for the code generator's function entries until it is bound:
// every function gets one RET at its entry label, so modules with
// functions assemble and link; the register hooks map no parameter to a
// register. The real code generator replaces this file's definitions.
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

void gen_function_code_P00(CvmRecord*, CvmRecord* end) {
  // The byte stands before the function end, behind the function's trees,
  // so the entry label (before the entry record) names it.
  set_current_CVM_M30(end->prev);
  reserve_code_space_M30();
  put_asm_string_M30("\tRET");
  dump_rel_object_M30(nullptr, 0x10000, 0xC9);
  end_machine_rec_M30();
}

}  // namespace compiler
