/*
 * Takes one compile from the argument vector to an exit status. The run is moved to a large stack,
 * started afresh and entered through the profile's guarded call, so that a fault comes back as a
 * number. The main routine sets defaults, reads the options and compiles; its outcome stays in the
 * diagnostic counts of the shared run context, from which the status is made afterwards.
 */
#include "compiler/frontend/compiler_run.h"

#include "compiler/codegen/target_cfe_data.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/product.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"
#include "compiler/frontend/scanner.h"
#include "compiler/frontend/target_record.h"
#include "platform/large_stack.h"

namespace compiler {

int run_exit_status() {
  const DiagnosticState& d = run().diagnostics;
  if (d.error_count != 0) return 2;
  if (d.warning_count != 0) return 1;
  return 0;
}

// The top bit of the word selects the mode, so any negative value turns it on.
bool checksum_test_mode() {
  return (static_cast<std::uint32_t>(run().options.expected_module_crc) & 0x80000000u) != 0;
}

void main_M00(int argc, char** argv) {
  RunContext& r = run();
  bool no_arguments = argc <= 1;
  default_cfe_data_M00(&r.cfe, no_arguments);
  target_cfe_data_P00(&r.cfe, &r.behaviour, no_arguments);
  check_cfe_data(&r.cfe, no_arguments);
  register_options_M00();
  // The defaults are filled even for a run without arguments, which then ends normally after the
  // usage text.
  if (no_arguments) {
    print_sign_on_M00(nullptr);
    print_usage_M00();
    return;
  }
  make_argument_list_M00(argc, argv);
  if (run_profile().extend_arguments != nullptr) run_profile().extend_arguments();
  parse_options_M00();
  if (r.behaviour.adjust_cfe_data != nullptr) {
    // The switch is on only while the hook runs.
    r.diagnostics.backend_messages = 1;
    r.behaviour.adjust_cfe_data(&r.cfe);
    r.diagnostics.backend_messages = 0;
  }
  modify_cfe_data(&r.cfe);
  init_keywords();
  init_preprocessor();
  apply_deferred_options_M00();
  if (run_profile().add_env_include_paths != nullptr) run_profile().add_env_include_paths();
  // Only after both option passes is it known whether an option has named the object file.
  if (!r.options.object_named) open_output_in(Output::object, "");
  // These values are derived from settings that options may change, so they are computed last
  // before the compile.
  r.cfe.opt_given = r.cfe.opt_speed | r.cfe.opt_size;
  r.cfe.strings_in_data_now = r.cfe.strings_in_data;
  r.cfe.gen_asm_text = r.files.asm_handle != nullptr || r.options.list_mnemonics ? 1 : 0;
  compile_M03();
  print_statistics_M00();
  close_files_M03();
}

namespace {

[[noreturn]] void run_to_exit(int argc, char** argv) {
  start_new_run();
  install_scanner_positions();
  int fault = run_profile().guarded_call(main_M00, argc, argv);
  if (fault != 0) report_internal_error_M00("gp_handler - M00", "general protection fault", fault, 0);
  exit_with_status_M00(run_exit_status());
}

}  // namespace

// The trees of one statement are as deep as its chain of operators, and the
// passes over them recurse: the run gets a stack of its own, large enough
// for any statement that fits in memory.
int gp_handler(int argc, char** argv) {
  platform::run_on_large_stack([&] { run_to_exit(argc, argv); });
  return 0;
}

}  // namespace compiler
