// Start-up of the break layer after the program is loaded: the execution
// mode, the monitor, the stack check and the terminal I/O breaks.
#include <cstdio>
#include <string>

#include "simulator/debugger/run_services/program_view.h"
#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/access_types.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCodeClass = 1;

struct Label {
  bool defined = false;
  uint32_t value = 0;
  uint8_t memory_type = 0;
};

// A zero result from the lookup means the symbol is undefined, so callers test defined before they
// use the value or the type.
Label label(const char* name) {
  Label l;
  l.defined = symbol_value_M60(name, &l.value, &l.memory_type) != 0;
  return l;
}

// The text is stored before the error is raised so that the message can include it. The final
// abort ensures that control never comes back to the caller.
[[noreturn]] void fatal(int number, const char* text = nullptr) {
  if (text) set_message_text_M00(MessageTable::fatal, text);
  fatal_error_M00(number);
  silent_abort_M00();
}

// Chooses the execution mode from the modules' debug levels. Monitor mode needs at least one
// module of level 2 and none of level 0 or 1. With one module at 2 and one at 1,
// monitor_calls_built is set, monitor_mode is not, and the second module gets warning 11.
void check_modules() {
  BreakLayerState& b = break_layer();
  bool any_debug = false, level2 = false, level01 = false;
  for (const ProgramModule& m : program_view().modules()) {
    // Level 255 counts as no debug information: such a module neither affects the mode nor
    // prevents warning 16.
    if (m.debug_level == 255) continue;
    any_debug = true;
    if (m.high_optimisation) {
      set_message_text_M00(MessageTable::warning, m.name);
      warning_M00(30);
    }
    switch (m.debug_level) {
      case 0:
      case 1: level01 = true; break;
      case 2: level2 = true; break;
      default:
        internal_error_M00("init_AE_M50", "illegal debug flag", m.debug_level, 0);
    }
  }
  b.monitor_calls_built = level2;
  b.monitor_mode = level2 && !level01;
  if (!any_debug) {
    warning_M00(16);
    // Forced assembler level also makes execute run its passes without call tracking.
    set_assembler_level_forced_M40(true);
  }
  // The fetch break limit matters only outside monitor mode, so its warnings are skipped here.
  if (b.monitor_mode) return;
  if (b.fetch_limit <= 1) warning_M00(10);
  if (b.fetch_limit < 10) b.short_of_breaks = true;
  if (!level2) return;
  for (const ProgramModule& m : program_view().modules()) {
    if (m.debug_level > 1) continue;
    set_message_text_M00(MessageTable::warning, m.name);
    warning_M00(11);
  }
}

// Outside monitor mode the monitor is optional, but once its break label exists the other two
// labels must exist as well. Reads the mode, so it must follow check_modules. The state is filled
// in only after all the checks have passed.
void find_monitor() {
  BreakLayerState& b = break_layer();
  const Label brk = label("?C_MON_BREAK");
  if (!b.monitor_mode && !brk.defined) return;
  if (!brk.defined) fatal(30, "break address missing");
  if (brk.memory_type != kCodeClass) fatal(30, "illegal break address segment");
  const Label size = label("?C_MON_ADDR_SIZE");
  if (!size.defined) fatal(30, "?C_MON_ADDR_SIZE missing");
  const Label current = label("?C_MON_CURR_ADDR");
  if (!current.defined) fatal(30, "?C_MON_CURR_ADDR missing");
  b.mon_break_defined = true;
  b.mon_break_address = brk.value;
  b.mon_addr_size = size.value;
  b.mon_curr_addr = current.value;
  b.mon_curr_type = current.memory_type;
}

// A program without the overflow label simply has no stack check. With it, the second label is
// required, because stack_overflow_location_M50 later reads the reported address from there.
void stack_check() {
  BreakLayerState& b = break_layer();
  const Label overflow = label("?C_STACK_OVERFLOW");
  if (!overflow.defined) return;
  const Label address = label("?C_OVERFLOW_ADDR");
  if (!address.defined) fatal(37);
  b.overflow_defined = true;
  b.overflow_addr = address.value;
  // A label with memory type 0 is taken to be in the code class.
  b.overflow_type = address.memory_type ? address.memory_type : uint8_t{kCodeClass};
  const uint8_t type = overflow.memory_type ? overflow.memory_type : uint8_t{kCodeClass};
  set_breaks_M50(&overflow.value, 1, type, kKindStackOverflow);
}

void virtual_io() {
  // Without a handler in the target nothing is set up; with one, the label becomes mandatory.
  if (!target_record().virtual_io_handler) return;
  const Label io = label("?C_VIRTUAL_IO");
  if (!io.defined || io.memory_type != kCodeClass) fatal(31);
  BreakLayerState& b = break_layer();
  set_breaks_M50(&io.value, 1, kMemBanked, kKindVirtualIo);
  b.virtual_io_address = io.value;
  b.virtual_io_active = true;
}

void terminal_io() {
  TermioState& t = break_layer().termio;
  const Label out = label("?C_PUTCHAR");
  const Label in = label("?C_GETCHAR");
  // Both labels are checked before any state changes. An undefined label is accepted and leaves
  // its service bit clear; with both defined, services gains bits 1 and 2, which makes 3.
  if ((out.defined && out.memory_type != kCodeClass) || (in.defined && in.memory_type != kCodeClass))
    fatal(31);
  if (out.defined) {
    t.services |= 1;
    t.putchar_address = out.value;
  }
  if (in.defined) {
    t.services |= 2;
    t.getchar_address = in.value;
    set_termio_M50(1);
    t.enabled = true;
  }
}

}  // namespace

// The order matters: check_modules needs the fetch limit and decides the mode, find_monitor
// supplies the address for the monitor break, and only then are the breaks set.
void init_AE_M50() {
  BreakLayerState& b = break_layer();
  b.fetch_limit = fetch_limit_M40();
  b.monitor_mode = true;
  b.mon_break_defined = false;
  check_modules();
  find_monitor();
  kernel_engine().settings.monitor_mode = b.monitor_mode;
  b.exec_mode = b.monitor_mode ? kModeMonitor : kModeAttributes;
  if (b.monitor_mode) set_breaks_M50(&b.mon_break_address, 1, kMemBanked, kKindMonitor);
  stack_check();
  virtual_io();
  terminal_io();
  termio_restart_M50();
}

// Returns a static buffer, so the text holds only until the next call. The location is given as
// module and function, module alone, or a bare hexadecimal address, whichever is the most precise
// available.
const char* stack_overflow_location_M50() {
  static char text[300];
  const BreakLayerState& b = break_layer();
  // The overflow label names the place where the address is kept, so the address has to be read
  // from memory.
  const uint32_t address = read_value_M51(b.overflow_addr, b.overflow_type, kernel_engine().pc_size_P10());
  ProgramStatement st;
  if (program_view().statement_at(address, st)) {
    if (st.function_name)
      std::snprintf(text, sizeof text, "in %s\\%s", st.module_name, st.function_name);
    else
      std::snprintf(text, sizeof text, "in %s", st.module_name);
  } else {
    std::snprintf(text, sizeof text, "at address %lX", static_cast<unsigned long>(address));
  }
  return text;
}

void report_stack_overflow_M50() {
  const char* location = stack_overflow_location_M50();
  set_run_status_M40(RIMZ80_RUN_STOPPED);
  if (command_line_batch_M40()) {
    // Warnings are silent without a window: the batch output carries it.
    set_message_text_M00(MessageTable::warning, location);
    // The location was stored first because the text of message 19 is built with it.
    stop_text_M40() = "Warning[19]: " + message_text_M00(MessageTable::warning, 19) + "\n";
    return;
  }
  set_message_text_M00(MessageTable::warning, location);
  warning_M00(19);
}

}  // namespace rimz80
