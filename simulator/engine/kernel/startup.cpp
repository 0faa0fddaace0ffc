// Kernel start-up: the program file is loaded, the engine and the target
// layer are initialised, and the eight start-up flags go to the host.
#include <cstring>
#include <memory>

#include "simulator/debugger/asm_cache/asm_line_cache.h"
#include "simulator/engine/disasm/kernel_code_view.h"
#include "simulator/engine/kernel/batch_mode.h"
#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/program_loader.h"
#include "simulator/engine/target.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

namespace {

constexpr int kFlagCount = 8;

struct StartFlags {
  uint32_t word[kFlagCount] = {};
};

StartFlags g_flags;

void copy_flags(uint32_t* flags) {
  if (flags) std::memcpy(flags, g_flags.word, sizeof g_flags.word);
}

bool any_module_with_c_debug_information() {
  for (const ModuleRecord* m = first_module_M01(); m; m = m->next)
    if (!module_kind_below_16_M01(m) && m->debug_level != 255) return true;
  return false;
}

// Steps under the recovery point that turns an error into fatal error 82.
void guarded(void (*step)()) {
  int number = 0;
  if (under_recovery_point(step, &number)) return;
  if (!error_flag_M00()) fatal_error_with_text_M00(82, last_error_text_M00().c_str());
  silent_abort_M00();
}

void read_setup_file() {
  const CommandLineResults& cl = command_line_results_M00();
  if (!cl.setup_given) return;
  under_recovery_point([&] {
    read_macro_file_M13(cl.setup_file.c_str());
    exec_user_hook_M13(0);
  });
}

void load_program() {
  set_message_mode_M00(kModePlain);
  load_VORDA_M01();
  close_in_file_M02();
}

void initialise_layers() {
  Engine& e = kernel_engine();
  const engine_description& r = engine_record();
  if (r.access_type_operation) r.access_type_operation(nullptr);
  g_flags.word[2] = r.realtime_supported ? 1 : 0;
  g_flags.word[3] = r.access_breaks_supported ? 1 : 0;
  g_flags.word[4] = r.interrupt_order ? 1 : 0;
  g_flags.word[5] = r.map_operation ? 1 : 0;
  set_kernel_state(kStateInitialise);
  e.init_monitor_P10();
  e.reset_engine_E00();
  init_AE_M50();
  e.init_target_P10();
  select_register_table_P00();
  rimz80::disasm::start_kernel_disassembler(e);
  init_asm_line_cache_M22();
  place_exit_break_M40();
  init_interrupt_list_M70();
  set_message_mode_M00(kModeNormal);
  const bool assembler_level = assembler_level_forced_M40();
  set_kernel_state(assembler_level ? kStateAssemblerLevel : kStateSourceLevel);
  if (!assembler_level) report_position_M21();
  if (!r.call_tracking_default) set_calls_M40(false);
  if (r.realtime_supported && r.realtime_default) set_realtime_M40(true);
}

void compute_flags() {
  const engine_description& r = engine_record();
  const bool source_level = !assembler_level_forced_M40();
  g_flags.word[0] = source_level ? 1 : 0;
  g_flags.word[1] = terminal_io_loaded_M50() ? 1 : 0;
  g_flags.word[6] = source_level && r.coverage_test && any_module_with_c_debug_information();
  g_flags.word[7] = source_level && r.cycle_counter ? 1 : 0;
}

void run_hook(int number) {
  under_recovery_point([&] { exec_user_hook_M13(number); });
}

}  // namespace

void reset_start_flags_M00() { g_flags = StartFlags{}; }

uint16_t startKernel_M00(const char* program, uint8_t notify, uint32_t* flags) {
  const CommandLineResults& cl = command_line_results_M00();
  // The log is opened before the program is read: a log that names the
  // program file is refused first, so the program is never written over and
  // the message reaches standard output.
  if (cl.batch && program && *program && cl.batch_log != "stdout" &&
      names_one_file_M02(cl.batch_log, build_file_name_M02(nullptr, program, "d01")))
    fatal_error_with_text_M00(11, cl.batch_log.c_str());
  else if (cl.batch)
    open_batch_log_M02(cl.batch_log.c_str());
  else if (cl.max_cc_given)
    fatal_error_M00(4);
  set_kernel_state(kStateStart);
  set_default_code_memory_type(static_cast<uint8_t>(target_hook_stub_P10(0, 1)));
  if (!program || !*program)
    fatal_error_M00(16);
  else
    open_in_file_M02(program);
  build_command_table_M10();
  register_system_macros_M13();
  read_setup_file();
  if (!in_file_open_M02()) {
    copy_flags(flags);
    return 0;
  }
  const bool started = under_recovery_point([] {
    guarded(load_program);
    guarded(initialise_layers);
  });
  close_in_file_M02();
  if (!started) {
    set_message_mode_M00(kModeNormal);
    copy_flags(flags);
    set_command_output_mode_M00(kModeNormal);
    return 0;
  }
  if (notify) under_recovery_point([] { send_started_T00(); });
  run_hook(3);
  run_hook(4);
  compute_flags();
  copy_flags(flags);
  if (cl.batch)
    batch_run_M00();
  else
    under_recovery_point([] { run_to_main_M40(); });
  set_command_output_mode_M00(kModeNormal);
  return 0;
}

}  // namespace rimz80
