#include "linker/debuginfo/cfi_block_store.h"
#include "linker/driver/address_options.h"
#include "linker/driver/argument_list.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/driver.h"
#include "linker/driver/environment.h"
#include "linker/driver/files.h"
#include "linker/driver/filler_options.h"
#include "linker/driver/ide_agent.h"
#include "linker/driver/input_files.h"
#include "linker/driver/link_option_records.h"
#include "linker/driver/list_frame.h"
#include "linker/driver/list_options.h"
#include "linker/driver/memory.h"
#include "linker/driver/misra_options.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/option_table.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/phase_timer.h"
#include "linker/driver/processor.h"
#include "linker/driver/run_exit.h"
#include "linker/driver/run_status.h"
#include "linker/driver/selection_reset.h"
#include "linker/driver/sign_on.h"
#include "linker/elf/vorda_output_writer.h"
#include "linker/elf/vorda_tan_out.h"
#include "linker/input/internal_modules.h"
#include "linker/input/loader_settings.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_checks.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/name_scope.h"
#include "linker/input/object_records.h"
#include "linker/input/segment_chaining.h"
#include "linker/input/string_table.h"
#include "linker/output/format_tables.h"
#include "linker/output/list_primitives.h"
#include "linker/output/run_dumper.h"
#include "linker/placement/checksum_spec.h"
#include "linker/output/segment_initialization.h"
#include "linker/placement/address_sharing_table.h"
#include "linker/placement/entry_addresses.h"
#include "linker/placement/global_names.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/link_phase.h"
#include "linker/placement/stack_handler.h"
#include "linker/placement/type_sizes.h"

namespace linker {
namespace {

// The objects the driver makes and hands to the phases.
struct RunObjects {
  CfiBlockStore* blocks = nullptr;
  name_scope* global_scope = nullptr;
  AddressSharingTable* sharing = nullptr;
};

RunObjects run;

[[noreturn]] void end_run(const PhaseTimer& total) {
  RunOutcome outcome;
  outcome.agent = ide_agent() != nullptr;
  outcome.forced_dump = forced_dump_flag != 0;
  outcome.warnings_affect_status = warnings_affect_status;
  outcome.errors = error_count();
  outcome.warnings = warning_count();
  int status = end_of_run_status(outcome);
  // Under the agent a forced run with errors ends before the total time.
  if (status != 5) report_phase_timer(total);
  exit_run(status);
}

// Drops the first argument when it makes the IDE agent.
void take_agent_argument(int& argc, char**& argv) {
  if (argc < 2 || create_console_agent(argv[1]) == nullptr) return;
  argv[1] = argv[0];
  --argc;
  ++argv;
}

void pre_loader(OptionTable& options, ArgumentWord* arguments, const PhaseTimer& timer) {
  read_environment();
  take_list_date();
  options.parse(arguments);
  if (terminal_output_flag != 0) {
    print_sign_on();
    if (misrac_verbose_flag != 0) print_misra_summary();
  }
  apply_format_defaults();
  resolve_input_files();
  options.apply_passes();
  write_html_preamble();
  if (debug_output_flag != 0 && format_option_flag != 0 && ide_agent() == nullptr) {
    report_warning(33);
  }
  finish_output_requests();
  report_phase_timer(timer);
}

// Big-endian rx code is written as bi-endian code, whose gaps the linker
// must fill: a fill option is required, and "-hc" needs closed ranges.
void check_rx_fill_rules() {
  if (!filler().code_fill && !filler().given) {
    diag_text_arg(3, cpu_display_name(kCpuRowRx));
    report_error(166);
  }
  std::string option_text;
  std::string argument;
  if (find_flagged_placement_command(option_text, argument)) {
    diag_text_arg(3, option_text);
    diag_text_arg(4, argument);
    report_error(169);
  }
}

// Whether an output of the run is the debug output, the one reader of the
// modules' name tables after the Loader.
bool debug_output_requested() {
  for (const OutputRequest* request = output_list(); request != nullptr; request = request->next) {
    const FormatCapabilityRow* row = format_capabilities(request->format_code);
    if (row != nullptr && row->request_writer == write_vorda_output) return true;
  }
  return false;
}

void loader() {
  PhaseTimer timer = start_phase_timer("Loader");
  loader_settings().keep_module_name_tables = debug_output_requested();
  load_all_files();
  if (selected_cpu_row() == kCpuRowRx) {
    apply_rx_byte_order(loader_state().address_type);
    if (bi_endian_code_output()) check_rx_fill_rules();
  }
  report_phase_timer(timer);
}

void linker_phase() {
  PhaseTimer timer = start_phase_timer("Linker");
  if (run.sharing == nullptr) run.sharing = &address_sharing_table();
  run.sharing->Finish();
  // The checksum parts join the internal module before selection, so that
  // placement reserves their bytes like any other part.
  create_checksum_commands();
  link_phase(*run.sharing, *run.blocks, list_settings().overlay_map);
  report_phase_timer(timer);
  check_segment_initialization();
}

void dumper_and_list() {
  if (code_generation_flag != 0) {
    PhaseTimer timer = start_phase_timer("Dumper");
    run_dumper(*run.blocks);
    report_phase_timer(timer);
  }
  PhaseTimer timer = start_phase_timer("Listfile");
  if (!list_file_is_html()) start_text_list();
  finish_list();
  report_phase_timer(timer);
  close_files_at_exit();
}

}  // namespace

void reset_run_state() {
  reset_memory_accounting();
  reset_diagnostics();
  reset_option_flags();
  reset_input_files();
  reset_files();
  reset_environment_settings();
  reset_selection_and_list_settings();
  reset_link_option_records();
  reset_list_primitives();
  reset_module_selection();
  reset_module_checks();
  reset_segment_chaining();
  reset_internal_modules();
  reset_type_sizes();
  reset_program_entry();
  reset_global_names();
  init_string_table();
  reset_object_records();
  reset_vorda_output_warnings();
  reset_loader_run_state();
  // Takes the link time from the one clock and clears the expression
  // machine's stack-error text and macro depth.
  start_expression_run();
  // The block store of the run before (a caller of many runs in one process).
  delete run.blocks;
  run = RunObjects{};
}

void run_linker(int argc, char** argv) {
  reset_run_state();
  PhaseTimer total = start_phase_timer("Total");
  PhaseTimer pre = start_phase_timer("Pre-loader");
  run.blocks = new_ordered_map_object();
  link_builtin_output_requests();
  take_agent_argument(argc, argv);
  run.global_scope = create_global_scope();
  OptionTable options;

  if (argc < 2) {
    print_sign_on();
    options.print_usage();
    end_run(total);
  }

  ArgumentWord* arguments = build_argument_list(argc, argv);
  set_invocation_arguments(arguments->next);
  pre_loader(options, arguments, pre);
  loader();
  linker_phase();
  dumper_and_list();
  end_run(total);
}

}  // namespace linker
