// Go and the step variants of the break layer: each run of the engine ends
// with the stop check, which turns the stop into the kinds of the break at
// the stop address; terminal and virtual I/O kinds are served on the spot.
// The engine's own stops (HALT, SLP, illegal instructions, interrupt errors)
// and immediate breaks end or mark a run from inside it.
#include <string>

#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/run/run_control.h"
#include "simulator/debugger/run_services/program_view.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"

namespace rimz80 {

namespace {

// Distance taken off the PC before step_out_of_monitor_M50 looks for a statement: with the PC at
// 0x1003, the lookup asks for 0x1000.
constexpr uint32_t kMonitorPatchLength = 3;
constexpr int kIllegalInstruction = 131;
constexpr int kEngineError = 130;

// The memory model is installed on demand, so the PC can be read before the first run.
uint32_t program_counter() {
  Engine& e = kernel_engine();
  if (!e.mem.installed) e.install_memory_model_S00();
  return e.access.cpc_read(e);
}

uint32_t read_monitor_address() {
  const BreakLayerState& b = break_layer();
  return read_value_M51(b.mon_curr_addr, b.mon_curr_type, static_cast<int>(b.mon_addr_size));
}

// The stop check after every run of the engine.
uint32_t stop_check(RunRecord& record) {
  // Must come first: the lookup below uses the stop address it computes, and in_monitor() reports
  // the flag it sets.
  update_position_M50();
  const uint32_t kinds = get_break_types(break_layer().position.stop_address, kMemBanked, 0);
  if (!(kinds & kKindBreakpoint)) record.entry[0].type &= ~uint32_t{kAttrFetch};
  // Two or more entries count as a breakpoint even when no kind is placed at the stop address, so
  // an access event ends the run.
  return record.count >= 2 ? kinds | kKindBreakpoint : kinds;
}

bool in_monitor() { return break_layer().stopped_in_monitor; }

// Serves terminal and virtual-I/O kinds and takes them out of the word.
uint32_t serve(uint32_t word, bool served) {
  // The I/O kinds leave the word whether or not they are served. A word that held nothing else
  // becomes 0, which lets the go loops run on; a handler that returns false adds kKindStop
  // instead.
  BreakLayerState& b = break_layer();
  if (word & kKindsTermio) {
    if (served && !handle_termio(word & kKindsTermio)) word |= kKindStop;
    word &= ~kKindsTermio;
  }
  if (word & kKindVirtualIo) {
    const VirtualIoHandler handler = target_record().virtual_io_handler;
    if (served && b.virtual_io_active && handler && !handler(b.virtual_io_address)) word |= kKindStop;
    word &= ~kKindVirtualIo;
  }
  return word;
}

// A pending terminal input is tried again before anything runs; 0 when it
// is served, else the stop word.
uint32_t retry_input() {
  BreakLayerState& b = break_layer();
  if (!b.termio.input_wait) return 0;
  // The host is polled before the retry, so a program waiting for input can still be stopped.
  if (poll_host_T00()) return kKindStop;
  return handle_termio(kKindGetchar) ? 0 : kKindStop;
}

uint32_t one_instruction(RunRecord& record) {
  ++run_counter_M50();
  kernel_engine().step_E00(record);
  break_layer().position.current_pc = record.entry[0].address;
  return stop_check(record);
}

// Runs the engine again and again until a word survives serving. With monitor set, I/O kinds are
// served only at the monitor break and dropped elsewhere.
uint32_t go_attributes(RunRecord& record, bool monitor) {
  for (;;) {
    ++run_counter_M50();
    kernel_engine().go_E00(record);
    break_layer().position.current_pc = record.entry[0].address;
    uint32_t word = stop_check(record);
    // Valid only after stop_check, which refreshes the monitor flag.
    const bool stopped_in_monitor = monitor && in_monitor();
    // A stop flagged by the engine is passed on. A run that ended with no kind at its address is
    // reported as a breakpoint, except at the monitor break, where the word stays 0 and the loop
    // continues.
    if (record.entry[0].type & kKindStop)
      word |= kKindStop;
    else if (word == 0 && !(monitor && stopped_in_monitor))
      word = kKindBreakpoint;
    word = serve(word, !monitor || stopped_in_monitor);
    if (word) return word;
  }
}

uint32_t go_single_steps(RunRecord& record) {
  const BreakLayerState& b = break_layer();
  for (bool first = true;; first = false) {
    // The first pass skips the poll, so a Go executes at least one instruction.
    if (!first && poll_host_T00()) return kKindStop;
    uint32_t word = 0;
    // The stop check looks at the corrected address, so kinds at the uncorrected PC are collected
    // before the step. With correction 1 and PC 0x200 inside a function, the check sees 0x1FF and
    // this lookup 0x200.
    if (engine_record().break_address_correction)
      word = get_break_types(b.position.current_pc, kMemBanked, 0);
    word |= one_instruction(record);
    word = serve(word, true);
    if (word) return word;
  }
}

}  // namespace

void update_position_M50() {
  BreakLayerState& b = break_layer();
  Position& p = b.position;
  p.current_pc = program_counter();
  p.stop_address = p.current_pc;
  const uint8_t correction = engine_record().break_address_correction;
  // The correction applies only inside a known function; elsewhere the stop address equals the PC.
  if (correction && program_view().function_at(p.current_pc)) p.stop_address -= correction;
  b.stopped_in_monitor = false;
  // At the monitor break the address read from the monitor replaces the stop address, correction
  // included, so the statement lookup below refers to that address.
  if (b.monitor_mode && b.mon_break_defined && p.current_pc == b.mon_break_address) {
    b.stopped_in_monitor = true;
    p.stop_address = read_monitor_address();
  }
  ProgramStatement st;
  p.at_statement = program_view().statement_at(p.stop_address, st);
  // The position update is sent only when the stop address changes, so repeated stops at one
  // address cause a single call.
  if (p.stop_address != p.previous_stop) {
    p.previous_stop = p.stop_address;
    update_pc_position_M21(p.stop_address);
  }
}

uint32_t break_types_at_stop_M50(int all) {
  return get_break_types(break_layer().position.stop_address, kMemBanked, all);
}

uint32_t a_go_M50(RunRecord& record) {
  BreakLayerState& b = break_layer();
  // Single stepping is given up once the placed fetch breaks fit the limit again. Since b is a
  // reference, the tests below see the mode that results.
  if (b.exec_mode == kModeSingleStep && b.fetch_placed <= b.fetch_limit)
    change_exec_mode(kModeSingleStep, kModeAttributes);
  if (b.exec_mode == kModeSingleStep && realtime_on_M40()) error_M00(44);
  if (const uint32_t word = retry_input()) return word;
  switch (b.exec_mode) {
    case kModeAttributes: return go_attributes(record, false);
    case kModeMonitor: return go_attributes(record, true);
    case kModeSingleStep: return go_single_steps(record);
    default:
      internal_error_M00("a_go_M50", "illegal execution mode", static_cast<long>(b.exec_mode), 0);
      return 0xFFFFFFFF;
  }
}

uint32_t step_M50(RunRecord& record) {
  const BreakLayerState& b = break_layer();
  if (const uint32_t word = retry_input()) return word;
  uint32_t word = 0;
  if (engine_record().break_address_correction)
    word = get_break_types(b.position.current_pc, kMemBanked, 0);
  word |= one_instruction(record);
  const bool monitor = b.exec_mode == kModeMonitor;
  // The monitor flag is read after the instruction has run, so it describes the new position.
  return serve(word, !monitor || in_monitor());
}

uint32_t step_statement_M50(int& answer, RunRecord& record) {
  answer = 0;
  const BreakLayerState& b = break_layer();
  if (b.termio.input_wait && retry_input()) return 0;
  const bool monitor = b.exec_mode == kModeMonitor;
  for (bool first = true;; first = false) {
    if (!first && poll_host_T00()) return kKindStop;
    uint32_t word = one_instruction(record);
    const bool at_statement = b.position.at_statement;
    if (monitor) {
      // Monitor mode returns I/O kinds unserved. The answer is 1 only for a stop outside the
      // monitor, at a statement or with an exit, longjmp or terminal kind; other stops leave it 0.
      if (!in_monitor() && (at_statement || (word & (kKindExit | kKindLongjmp | kKindsTermio)))) {
        answer = 1;
        return word;
      }
      if (at_statement || word) return word;
      continue;
    }
    // Outside monitor mode a successfully served I/O kind does not end the step, which goes on to
    // the next statement.
    word = serve(word, true);
    if (word || at_statement) return word;
  }
}

uint32_t step_out_of_monitor_M50(RunRecord& record) {
  const BreakLayerState& b = break_layer();
  // Taken before the first step, so leaving this function can be noticed and ends the loop with 0.
  const void* function = program_view().function_at(b.position.current_pc);
  for (;;) {
    const uint32_t word = one_instruction(record);
    if (word) return word;
    ProgramStatement st;
    if (program_view().statement_at(b.position.current_pc - kMonitorPatchLength, st)) return 0;
    if (program_view().function_at(b.position.current_pc) != function) return 0;
  }
}

// --- stops that come from the engine in the middle of a run ----------------------

void engine_stop_M50(const char* text, int error_number) {
  BreakLayerState& b = break_layer();
  // While this is set, user_error_handler treats a call as an internal error. It is lowered before
  // error_M00, which does not come back here.
  b.stopping = true;
  update_position_M50();
  std::string printed;
  if (text) {
    printed = std::string(text) + address_description_M60(b.position.stop_address);
    print_to_host((printed + "\n").c_str());
  }
  align_call_stack_M40();
  b.stopping = false;
  report_position_M21();
  if (error_number != 0) {
    // The status is set first because error_M00 leaves the function: 131 gives the illegal status,
    // any other nonzero number the stopped one.
    set_run_status_M40(error_number == kIllegalInstruction ? RIMZ80_RUN_ILLEGAL : RIMZ80_RUN_STOPPED);
    error_M00(error_number);
  }
  // Error number 0 with either level active is reported as a halt, with the printed text as
  // message; otherwise the run is aborted silently.
  if (in_kernel_state(kStateAssemblerLevel | kStateSourceLevel)) {
    set_run_status_M40(RIMZ80_RUN_HALT);
    set_message_text_M00(MessageTable::error, printed.c_str());
    error_M00(kEngineError);
  }
  silent_abort_M00();
}

void user_error_handler(int error_number) {
  if (break_layer().stopping)
    internal_error_M00("user_error_handler - M50", "illegal call", error_number, 0);
  error_M00(error_number);
}

// A READ Imm or WRITE Imm access: the event joins the run's list, so the
// run stops after the instruction and the hit is evaluated with the others.
void immediate_break_M40(const BreakEvent& event) {
  kernel_engine().record_access_event_S00(event.address, event.memory_kind, event.type);
}

}  // namespace rimz80
