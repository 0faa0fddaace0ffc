// The commands of run control: go, go out, go to, the step variants, run to
// "main", go-to breaks and the two resets.
#include <cstdio>
#include <vector>

#include "simulator/debugger/run_services/program_view.h"
#include "simulator/engine/interrupts/interrupts.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/breakpoints.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

// Besides 0, step_M40 accepts just these two modes; another value is reported as an internal error
// and nothing runs.
constexpr uint32_t kStepOver = 14;
constexpr uint32_t kStepInto = 15;

bool source_level() { return in_kernel_state(kStateSourceLevel); }

// Outside realtime there is nothing to check. In realtime, calls, active terminal input and go out
// have their own error numbers, and a command-line batch is exempt from the terminal input check.
// go calls this first, so errors are reported ahead of the run.
void check_go_in_realtime(bool out) {
  const RunControlState& r = run_control();
  if (!r.realtime) return;
  if (r.calls) error_M00(40);
  if (break_layer().termio.getchar_active && !command_line_batch_M40()) error_M00(41);
  if (r.trace && r.calls) error_M00(42);
  if (out) error_M00(45);
}

// At assembler level both go and go out become mode 7; there the out flag matters only to the
// realtime check.
void go(bool out) {
  check_go_in_realtime(out);
  if (!source_level()) {
    execute(7, 0, 0, 0);
    return;
  }
  execute(out ? 3 : 2, 0, 0, 0);
}

}  // namespace

void go_M40() { go(false); }
void go_out_M40() { go(true); }

void go_to_address_M40(uint32_t address) {
  set_goto_break_M40(address);
  go(false);
}

void step_M40(int mode, uint32_t count, int report, uint32_t delay_hundredths) {
  if (run_control().realtime) error_M00(43);
  const bool source = source_level();
  if (mode == 0) {
    // Stepping until stopped takes no count, so the caller's count is replaced by 0.
    execute(source ? 6 : 10, 0, report, delay_hundredths);
    return;
  }
  const bool over = static_cast<uint32_t>(mode) == kStepOver;
  if (!over && static_cast<uint32_t>(mode) != kStepInto) {
    internal_error_M00("step_M40", "illegal mode", mode, 0);
    return;
  }
  // At source level mode 14 becomes 4 and mode 15 becomes 5; at assembler level they become 8 and
  // 9.
  execute(source ? (over ? 4 : 5) : (over ? 8 : 9), count, report, delay_hundredths);
}

void run_to_main_M40() {
  if (!source_level()) return;
  const bool was_on = output_switch_M00();
  // The switch stays off through the symbol lookup and the run itself, since it is put back only
  // when the function is left.
  set_output_switch_M00(false);
  // The destructor covers the early return as well as the normal end, and a switch that was
  // already off stays off.
  struct Restore {
    bool on;
    ~Restore() { set_output_switch_M00(on); }
  } restore{was_on};
  bool found = false;
  uint32_t address = 0;
  getAddressInfo_M21("main", &found, &address);
  if (!found) return;
  const AddressConversionHook hook = target_record().address_conversion;
  // The hook is optional; without one the symbol's address is used as it was found.
  if (hook) address = hook(address, default_code_memory_type());
  set_goto_break_M40(address);
  execute(2, 0, 0, 0);
}

void set_goto_break_M40(uint32_t address) {
  RunControlState& r = run_control();
  // There is room to remember one go-to break, so a pending one is removed before the new address
  // overwrites its record.
  if (r.goto_pending) clear_goto_break_M40(r.goto_address);
  set_breaks_M50(&address, 1, kMemBanked, kKindGoto);
  r.goto_pending = true;
  r.goto_address = address;
}

void clear_goto_break_M40(uint32_t address) {
  RunControlState& r = run_control();
  asmClrBreak_M50(&address, 1, kMemBanked, kKindGoto);
  // Clearing another address leaves the record alone: with 0x0100 pending, a call for 0x0200 keeps
  // goto_pending true.
  if (r.goto_pending && r.goto_address == address) r.goto_pending = false;
}

void remove_goto_break_M40() {
  RunControlState& r = run_control();
  if (r.goto_pending) clear_goto_break_M40(r.goto_address);
}

void clear_user_breaks_M50() {
  // Matching entries are copied during the walk and cleared after it, so the list is not changed
  // while for_each is going through it.
  std::vector<BreakEntry> removed;
  break_layer().list.for_each([&](const BreakEntry& e) {
    if (e.type & (kKindBreakpoint | kKindGoto)) removed.push_back(e);
  });
  for (const BreakEntry& e : removed) {
    char line[64];
    std::snprintf(line, sizeof line, "clearing bp: %lX type %08lX\n", static_cast<unsigned long>(e.address),
                  static_cast<unsigned long>(e.type));
    print_to_host(line);
    unmark_break_line_M21(e.address);
    asmClrBreak_M50(&e.address, 1, e.memory_type, kKindBreakpoint | kKindGoto);
  }
  // Go-to breaks were cleared above without clear_goto_break_M40, so the record has to be dropped
  // here. Otherwise the next set_goto_break_M40 would try to clear a break that is already gone.
  run_control().goto_pending = false;
  rimz80_command all{};
  all.code = 1;
  all.action = 6;
  handleBreak_M40(&all);
}

void reset_M40(const char* word) {
  RunControlState& r = run_control();
  for (const ProgramModule& m : program_view().modules()) {
    // Each module not marked promable gets its own warning, with its name set as message text
    // beforehand because warning_M00 takes only a number.
    if (m.promable) continue;
    set_message_text_M00(MessageTable::warning, m.name);
    warning_M00(15);
  }
  clear_pc_mark_M21(0);
  // The engine is reset before the call stack, interrupts and profiling are brought in line, and
  // the position is updated and reported after that, so the report describes the machine after the
  // reset.
  kernel_engine().reset_engine_E00();
  termio_restart_M50();
  r.stop_word = 0;
  exit_breaks_for_M40(nullptr);
  empty_call_stack_M40();
  rearm_interrupts_M70();
  reset_profiling_after_cpu_reset_M40();
  exec_user_hook_M13(4);
  update_break_point_M50();
  update_position_M50();
  report_position_M21();
  send_stopped_T00();
  char line[64];
  std::snprintf(line, sizeof line, "%s reset executed\n", word ? word : "CPU");
  print_to_host(line);
  // Outside a batch the reset continues into a run to "main". At assembler level, or when the
  // symbol is not found, that call returns without running.
  if (!command_line_batch_M40()) run_to_main_M40();
}

void reset_procedure_M40(const char* word) { reset_M40(word); }
void cpu_reset_M40(const char* word) { reset_M40(word); }

// The idle operation is optional, and the result is 0 whether or not one was called.
int idle_engine_M40() {
  if (const IdleOperation idle = engine_record().idle_operation) idle();
  return 0;
}

void set_map_M40(rimz80_command* record) { setMap_M40(record); }
void clear_map_M40(rimz80_command* record) { clearMap_M40(record); }

const char* call_stack_line_M40(int ident, int index);

const char* list_line_M40(int ident, int index) {
  switch (ident) {
    case 1:
    case 2: return break_list_line_M40(ident, index);
    case 3:
    case 4: return call_stack_line_M40(ident, index);
    case 6: return interrupt_list_line_M70(index);
    // List number 5 and numbers outside 1 to 6 have no lines here and give null.
    default: return nullptr;
  }
}

}  // namespace rimz80
