// Stand-ins for run control, breakpoints, maps, simulated interrupts,
// profiling and the break layer. The program is never run: a go ends at
// once as an abandoned run, and commands that need a run do nothing.
#include <string>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

namespace {

struct RunFlags {
  bool calls = true;
  bool realtime = false;
  bool trace = false;
  bool termio = false;
  bool forced_assembler_level = false;
  int status = RIMZ80_RUN_EXIT;
  std::string stop_text;
};

RunFlags g;

}  // namespace

void reset_run_control_M40() { g = RunFlags{}; }

// Without debug information in any module only assembler-level debugging
// is possible.
void init_AE_M50() {
  bool any_debug = false;
  for (const ModuleRecord* m = first_module_M01(); m; m = m->next)
    if (m->debug_level != 255) any_debug = true;
  g.forced_assembler_level = !any_debug;
}

bool terminal_io_loaded_M50() { return false; }
bool assembler_level_forced_M40() { return g.forced_assembler_level; }
void place_exit_break_M40() {}
bool exit_label_known_M40() { return false; }
void init_interrupt_list_M70() {}
void go_M40() { g.status = RIMZ80_RUN_STOPPED; }
void run_to_main_M40() {}
std::string& stop_text_M40() { return g.stop_text; }
int run_status_M40() { return g.status; }
void set_run_status_M40(int status) { g.status = status; }

bool calls_on_M40() { return g.calls; }
void set_calls_M40(bool on) { g.calls = on; }
void set_calls_flag_M40(bool on) { g.calls = on; }
bool realtime_on_M40() { return g.realtime; }
void set_realtime_M40(bool on) { g.realtime = on; }
void set_realtime_flag_M40(bool on) { g.realtime = on; }
bool trace_on_M40() { return g.trace; }
void set_trace_flag_M40(bool on) { g.trace = on; }
bool machine_steps_only_M40() { return false; }
void set_termio_M50(int) { g.termio = true; }
void clear_termio_M50(int) { g.termio = false; }
void remember_termio_M40(bool on) { g.termio = on; }

void handleBreak_M40(rimz80_command*) {}
void set_map_M40(rimz80_command*) {}
void clear_map_M40(rimz80_command*) {}
void HandleInterrupt_M70(rimz80_command*) {}
void profiling_control_M40(rimz80_command*) {}
bool profiling_on_M40() { return false; }
void go_to_address_M40(uint32_t) { g.status = RIMZ80_RUN_STOPPED; }
void go_out_M40() { g.status = RIMZ80_RUN_STOPPED; }
void step_M40(int, uint32_t, int, uint32_t) {}
void remove_goto_break_M40() {}
bool run_in_progress_M40() { return false; }
void clear_user_breaks_M50() {}
void reset_procedure_M40(const char*) {}
void cpu_reset_M40(const char*) {}
void show_statement_M22(rimz80_command*) {}
int idle_engine_M40() { return 0; }

rimz80_command* returnBreakDescription_M40(int) { return nullptr; }
rimz80_command* map_description_M40(int) { return nullptr; }
void rearm_interrupts_M70() {}
rimz80_command* interrupt_order_description_M70(int) { return nullptr; }
rimz80_command* returnInterruptDescription_M70(int) { return nullptr; }
const char* GetInterruptName_M70(int) { return nullptr; }
const char* list_line_M40(int, int) { return nullptr; }

int ReportProfiling_M40(void (*)(const rimz80_profile_line*), uint32_t* now) {
  if (now) *now = 0;
  return 0;
}

void CkUpdateCodeCoverage_M40() {}
int CkGetCodeCoverageInfo_M40(int, int, rimz80_coverage*) { return 0; }

// --- the engine's calls into the break layer and the interrupt list ----------------

void engine_stop_M50(const char* text, int error_number) {
  if (error_number != 0) {
    set_message_text_M00(MessageTable::error, text);
    set_message_number_M00(MessageTable::error, static_cast<long>(kernel_engine().cpu.pc));
    error_M00(error_number);
  }
  if (text) print_to_host(text);
  silent_abort_M00();
}

void interrupt_tick_M70(uint32_t, uint32_t) {}
void interrupt_done_M70(uint32_t) {}
void immediate_break_M40(const BreakEvent&) {}

}  // namespace rimz80
