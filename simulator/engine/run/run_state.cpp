// The modes of run control and the kernel's view of them: calls, trace,
// realtime and terminal I/O, the program-exit break, the run outcome.
#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/access_types.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/breakpoints.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCodeClass = 1;
// Lies outside the 0 and 1 that are saved for a flag, so "was off" and "nothing saved" stay
// distinct.
constexpr uint8_t kNothingRemembered = 255;

RunControlState g_run;
// Limits the symbol lookup in place_exit_break_M40 to the first call after a
// reset_run_control_M40.
bool g_exit_break_initialised = false;

bool termio_input_active() { return break_layer().termio.getchar_active; }

void switch_exit_break(bool place) {
  RunControlState& r = g_run;
  // The value 0xFFFFFFFF stands for no exit address; placing and clearing then do nothing.
  if (r.exit_address == 0xFFFFFFFF) return;
  if (place)
    set_breaks_M50(&r.exit_address, 1, kMemBanked, kKindExit);
  else
    asmClrBreak_M50(&r.exit_address, 1, kMemBanked, kKindExit);
}

}  // namespace

RunControlState& run_control() { return g_run; }

void reset_run_control_M40() {
  g_run = RunControlState{};
  // Has to be reset together with g_run: left true, it would make the next place_exit_break_M40
  // skip the lookup while exit_address is back at 0xFFFFFFFF, and no exit break would be placed.
  g_exit_break_initialised = false;
  reset_break_layer_M50();
  reset_breakpoints_M40();
  reset_access_types_M40();
  reset_symbol_lookup_M60();
}

bool assembler_level_forced_M40() { return g_run.forced_assembler_level; }
void set_assembler_level_forced_M40(bool on) { g_run.forced_assembler_level = on; }
bool command_line_batch_M40() { return command_line_results_M00().batch; }

std::string& stop_text_M40() { return g_run.stop_text; }
int run_status_M40() { return g_run.status; }
void set_run_status_M40(int status) { g_run.status = status; }
bool run_in_progress_M40() { return g_run.run_in_progress; }
bool machine_steps_only_M40() { return g_run.machine_steps_only; }

bool exit_label_known_M40() { return g_run.exit_address != 0xFFFFFFFF; }

void place_exit_break_M40() {
  RunControlState& r = g_run;
  if (g_exit_break_initialised) {
    // Later calls only place the break again at the address already found; calls, profiling and
    // the call stack are left as they are.
    switch_exit_break(true);
    return;
  }
  g_exit_break_initialised = true;
  const BreakLayerState& b = break_layer();
  // Outside monitor mode a fetch limit of 0 or 1 sets this flag and a limit of 2 does not. When it
  // is set, the exit break is given up and calls are switched off below.
  r.machine_steps_only = !b.monitor_mode && b.fetch_limit <= 1;
  uint32_t value = 0;
  uint8_t type = 0;
  // A symbol of this name but another type counts as not found.
  const bool found = symbol_value_M60("?C_EXIT", &value, &type) && type == kCodeClass;
  if (!found) {
    r.exit_address = 0xFFFFFFFF;
    warning_M00(12);
  } else if (r.machine_steps_only) {
    r.exit_address = 0xFFFFFFFF;
    warning_M00(13);
  } else {
    r.exit_address = value;
    switch_exit_break(true);
  }
  r.calls = !r.machine_steps_only;
  r.profiling = false;
  low_level_execute_M40(1, false, false, false, 0);
  empty_call_stack_M40();
}

bool calls_on_M40() { return g_run.calls; }
void set_calls_flag_M40(bool on) { g_run.calls = on; }

void set_calls_M40(bool on) {
  RunControlState& r = g_run;
  if (on) {
    if (r.forced_assembler_level) {
      // While the kernel is starting, loading for the first time or initialising, the request is
      // dropped quietly instead of raising the error.
      if (in_kernel_state(kStateStart | kStateFirstLoad | kStateInitialise)) return;
      error_M00(48);
    }
    if (r.realtime) warning_M00(20);
    r.calls = true;
    return;
  }
  // Tested before the flag is cleared, so switching calls off a second time gives no warning.
  if (r.trace && r.calls) {
    MessageModeScope mode(kModeProminent);
    warning_M00(23);
  }
  r.calls = false;
}

bool realtime_on_M40() { return g_run.realtime; }
void set_realtime_flag_M40(bool on) { g_run.realtime = on; }

void set_realtime_M40(bool on) {
  RunControlState& r = g_run;
  // Repeating the current setting must change nothing: a second "on" would save calls as 0,
  // because the first one switched them off, and the user's setting would be lost.
  if (on == r.realtime) return;
  if (on) {
    // Both settings are saved before they are switched off. With calls and terminal input on, 1
    // and 1 are stored, and leaving realtime switches both on again.
    r.remembered_calls = r.calls ? 1 : 0;
    r.remembered_termio = termio_input_active() ? 1 : 0;
    r.realtime = true;
    MessageModeScope mode(kModePlain);
    if (r.calls) {
      r.calls = false;
      warning_M00(20);
    }
    if (termio_input_active()) {
      clear_termio_M50(3);
      warning_M00(21);
    }
  } else {
    r.realtime = false;
    if (r.remembered_calls != kNothingRemembered && (r.remembered_calls != 0) != r.calls)
      r.calls = r.remembered_calls != 0;
    if (r.remembered_termio == 1) set_termio_M50(3);
    r.remembered_calls = r.remembered_termio = kNothingRemembered;
  }
  if (r.exit_address == 0xFFFFFFFF) return;
  // The exit break is taken out while realtime is on and placed again when it ends.
  switch_exit_break(!on);
  if (on) {
    MessageModeScope mode(kModePlain);
    warning_M00(13);
  }
}

bool trace_on_M40() { return g_run.trace; }
void set_trace_flag_M40(bool on) { g_run.trace = on; }

// Changes the saved value only. It takes effect when realtime is left, where a stored 1 switches
// terminal I/O on.
void remember_termio_M40(bool on) { g_run.remembered_termio = on ? 1 : 0; }

}  // namespace rimz80
