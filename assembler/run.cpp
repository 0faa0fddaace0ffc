/*
 * Takes one run from cleared state to process exit. State is reset, options are registered and
 * parsed, sources are assembled, files are closed and the host gets a status worked out from the
 * shared counters. Each stage relies on the one before: defaults must stand before the command
 * line is parsed. A fatal stop takes its own path, which closes the files, removes the object file
 * and exits with 3.
 */
#include "assembler/run.h"

#include "assembler/assemble.h"
#include "assembler/back_end.h"
#include "assembler/core_bindings.h"
#include "assembler/core_services.h"
#include "assembler/define_records.h"
#include "assembler/diagnostics.h"
#include "assembler/expansion.h"
#include "assembler/expression.h"
#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/include_stack.h"
#include "assembler/listing_output.h"
#include "assembler/local_symbols.h"
#include "assembler/macros.h"
#include "assembler/memory.h"
#include "assembler/module_output.h"
#include "assembler/object_output.h"
#include "assembler/option_state.h"
#include "assembler/options.h"
#include "assembler/preprocessor.h"
#include "assembler/product.h"
#include "assembler/repeats.h"
#include "assembler/run_profile.h"
#include "assembler/run_state.h"
#include "assembler/source_input.h"
#include "assembler/warning_switches.h"
#include "runtime/toolshared/argument_list.h"

namespace assembler {
namespace {

enum ExitStatus : int { kClean = 0, kWarnings = 1, kErrors = 2, kFatal = 3 };

// Set before the fatal cleanup begins, so that a second entry into end_run_fatally_A01 goes
// straight to the exit and does not repeat the cleanup.
bool ending = false;  // the fatal stop is under way

// Errors outrank warnings: 1 error with 5 warnings gives 2, while 5 warnings alone give 1 outside
// the console program.
int exit_status() {
  const RunCounters& c = counters();
  if (c.total_errors != 0) return kErrors;
  if (c.total_warnings == 0) return kClean;
  // The console program reports warnings in its status only when asked to.
  if (run_profile().console && !(options().warnings_exit_status && warnings_on())) return kClean;
  return kWarnings;
}

// The listing must be flushed while its file is still open. close_run_files returns null on
// success, else the name for the failure report.
void close_files_or_fail() {
  flush_listing_A01();
  const char* failed = close_run_files();
  if (failed != nullptr) output_write_failed(failed);
}

}  // namespace

void reset_run_A01() {
  ending = false;
  reset_memory_A01();
  reset_run_state_A01();
  reset_option_state_A01();
  reset_option_list_A01();
  reset_command_line_A01();
  reset_command_files_A01();
  reset_warning_switches_A01();
  reset_diagnostics_A01();
  reset_files_A01();
  reset_include_stack_A01();
  reset_define_records();
  reset_preprocessor_A04();
  reset_macros_A10();
  reset_local_symbols_A10();
  reset_repeats_A10();
  reset_expansion_A10();
  reset_source_input_A05();
  // Records, segments and the expression lists point into the blocks of the
  // previous run, which the host may have released.
  reset_passes_state_A03();
  reset_expressions_A08();
  reset_product_texts_A01();
  reset_object_and_listing_A23();
  bind_module_output(object_and_listing_output_A23());
  bind_core_services(assembler_services());
}

void end_run_fatally_A01() {
  if (!ending) {
    ending = true;
    // Only the module count goes up; the totals need no change because the status is fixed at
    // kFatal below.
    ++counters().module_errors;
    // The list line under way when the run stopped stays in the file.
    flush_listing_A01();
    const char* failed = close_run_files();
    if (failed != nullptr) fatal_text("Could not write file: '%s'\n", failed);
    // A run that stops fatally leaves no object module behind.
    remove_output_file(run_files().object_name);
  }
  host_exit(kFatal);
}

int assembler_main_A01(int argc, char** argv) {
  reset_run_A01();
  register_options_A01();
  if (argc <= 1) {
    print_sign_on_A01();
    print_usage_A01();
    host_exit(exit_status());
  }
  check_command_line_words_A01(argc, argv);
  argument_list_A01() = toolshared::make_argument_list_M00(argc, argv, get_memory_AI00);
  if (run_profile().extend_arguments != nullptr) run_profile().extend_arguments();
  // All switches go on, the default setting is laid over them, and the command line is parsed last
  // so that its options can override both.
  set_warning_range_A01(true, 0, kWarningSwitches - 1);
  set_warning_switches_A01(default_warning_setting_B00());
  parse_command_line_A01();
  init_source_input_A05();
  install_predefined_symbols_A03();
  check_options_A01();
  if (!options().object_name_given) open_object_file_in("");
  if (run_profile().console) {
    if (!options().silent) print_sign_on_A01();
    if (run_profile().add_env_include_paths != nullptr) run_profile().add_env_include_paths();
  }
  // The empty path is added after those from the command line and the environment.
  add_include_path("");
  assemble_A03();
  // Only the error counts are cleared, so a run with 3 errors and 1 warning ends as one with 1
  // warning.
  if (options().ignore_errors) {
    counters().module_errors = 0;
    counters().total_errors = 0;
  }
  close_files_or_fail();
  host_exit(exit_status());
}

int run_under_trap_A01(int argc, char** argv) {
  int fault = run_profile().guarded_call(assembler_main_A01, argc, argv);
  if (fault == 0) return 0;
  internal_error_AI00("Assembler", "non-initialized parameter", 0, 0);
  fatal_exit_A01();
}

}  // namespace assembler
