// Execute: a go or step command becomes passes of low-level runs, each
// ending in a finished step, a stop report, the program exit or the stack
// check; repeating and counted steps wait their delay between passes.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "simulator/debugger/run_services/program_view.h"
#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/access_types.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/breakpoints.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

constexpr uint8_t kNoEvent = 255;
constexpr std::size_t kLineSize = 1200;
constexpr auto kPollSleep = std::chrono::milliseconds(10);

// What one pass asks of low_level_execute_M40. The defaults describe a plain go with call
// tracking; a kind of 0 tells execute to give up without running.
struct Pass {
  int kind = 11;
  bool track = true;
  bool stepping = false;
  bool into = false;
};

// Hundredths of a second from a monotonic clock.
uint64_t now_hundredths() {
  using namespace std::chrono;
  // The steady clock keeps delays right when the system time is changed. Milliseconds are divided
  // down, so 1239 ms counts as 123.
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 10);
}

// Scope guard for execute: the flags are cleared on each of its returns and when an exception
// unwinds it. It also clears going_out, which execute sets only after the guard exists.
struct InProgress {
  InProgress() { run_control().run_in_progress = true; }
  ~InProgress() {
    run_control().run_in_progress = false;
    run_control().going_out = false;
  }
};

uint32_t program_counter() {
  Engine& e = kernel_engine();
  return e.access.cpc_read(e);
}

[[noreturn]] void no_code(uint32_t address) {
  MessageModeScope mode(kModeProminent);
  set_message_number_M00(MessageTable::error, static_cast<long>(address));
  error_M00(23);
}

// Turns the command's mode into the settings of one pass. execute calls it again before each pass,
// because mode 8 works out its target from the current program counter.
Pass pass_for(int mode) {
  const RunControlState& r = run_control();
  Pass p;
  switch (mode) {
    case 2:
    case 7: p.track = r.calls; break;
    case 3: break;
    case 4: p.stepping = true; break;
    case 5:
    case 6: p.stepping = true; p.into = true; break;
    case 8: {
      uint32_t next = 0;
      disasm::Disassembler* d = disasm::current_disassembler();
      // When the disassembler supplies an address to step over to, a goto break is set there and
      // the pass stays a run of kind 11. Otherwise a single instruction, kind 12, is enough.
      if (d && d->step_over_address(program_counter(), next)) {
        set_goto_break_M40(next);
      } else {
        p.kind = 12;
      }
      break;
    }
    case 9:
    case 10: p.kind = 12; break;
    default:
      internal_error_M00("execute - M40", "illegal mode", mode, 0);
      p.kind = 0;
  }
  if (mode == 8 || mode == 9 || mode == 10) p.track = r.calls;
  // Comes last so that forced assembler level overrides whatever tracking the mode chose.
  if (r.forced_assembler_level) p.track = false;
  return p;
}

// A pass without tracking has not kept the call stack up to date, so the stack is aligned before
// the position is reported and the host is told. The hook runs last and sees the finished state.
void after_run(const Pass& pass) {
  if (!pass.track) align_call_stack_M40();
  report_position_M21();
  send_stopped_T00();
  if (const AfterRunHook hook = engine_record().after_run_hook) hook();
}

void assembler_report() {
  disasm::Disassembler* d = disasm::current_disassembler();
  uint32_t pc = program_counter();
  std::string line = d ? d->disassemble_instruction(pc, disasm::kListingForm) : "";
  print_to_host((line + "\n").c_str());
  trace_registers_P00();
  print_to_host("\n");
}

// Reports a completed step: the new position at source level, otherwise the instruction and the
// registers. The user hook runs in both cases.
void step_report() {
  if (in_kernel_state(kStateSourceLevel)) {
    const std::string line =
        std::string("Stepped to ") + address_description_M60(break_layer().position.stop_address) + "\n";
    print_to_host(line.c_str());
  } else {
    assembler_report();
  }
  exec_user_hook_M13(5);
}

// Prints the stop report first, since the abort does not come back to the caller.
[[noreturn]] void stop_and_abandon(uint32_t word) {
  stop_report_M40(word, break_layer().record);
  silent_abort_M00();
}

// Waits until delay hundredths have passed since start, polling the host.
void wait_delay(uint64_t start, uint32_t delay, uint32_t word) {
  // The start time was taken before the run, so the run counts towards the delay: with a delay of
  // 50 and a run of 20 hundredths, only 30 are waited. A run longer than the delay causes no wait.
  while (now_hundredths() < start + delay) {
    if (poll_host_T00()) stop_and_abandon(word);
    std::this_thread::sleep_for(kPollSleep);
  }
}

std::string access_names(uint32_t type) {
  std::string names;
  // The table ends at an entry with a null name. Each name is followed by a space, which the
  // "%saccess" format in event_line relies on.
  for (const AccessType* t = access_type_table_M40(); t->name; ++t)
    if (type & t->mask) names += std::string(t->name) + " ";
  return names;
}

void event_line(const BreakEvent& e, bool foreign) {
  char address[64] = "", space[RIMZ80_NAME_BUFFER_SIZE] = "";
  kernel_engine().address_text_P10(address, e.address, e.memory_kind);
  getSegType_M51(space, e.memory_kind);
  char line[kLineSize];
  if (e.type & kAttrGuarded) {
    std::snprintf(line, sizeof line, "  GUARDED memory access at address 0x%s (%s)\n", address, space);
  } else if ((e.type & kAttrProtected) && (e.type & kAttrWrite)) {
    std::snprintf(line, sizeof line, "  WRITE access to PROTECTED memory at address 0x%s (%s) %s\n",
                  address, space, foreign ? "- foreign" : "");
  } else {
    int n = std::snprintf(line, sizeof line, "  %saccess at address 0x%s (%s)%s",
                          access_names(e.type).c_str(), address, space, foreign ? " - foreign" : "");
    // snprintf returns the length the whole text would need, which can exceed the buffer. The tail
    // is appended only if the first part fitted, otherwise line + n would point outside it.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof line && e.text)
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "; 'resume' ignored in %s",
                         e.text);
    // Newline and terminator need two places: with 1200 bytes, n may be 1198 at most, filling
    // indexes 1198 and 1199.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof line - 1) {
      line[n] = '\n';
      line[n + 1] = '\0';
    }
  }
  // In batch mode the line becomes the text of an error. error_M00 does not return, so the first
  // event listed ends the report.
  if (command_line_batch_M40()) {
    set_message_text_M00(MessageTable::error, line);
    error_M00(130);
  }
  print_to_host(line);
}

}  // namespace

void stop_report_M40(uint32_t word, const RunRecord& record) {
  const BreakEvent& first = record.entry[0];
  const bool present = record.count >= 1 && first.memory_kind != kNoEvent;
  // "Break" is used only for a fetch event without any kind bits; all else is headed "Stop".
  const bool is_break = present && (first.type & kAttrFetch) && !(first.type & kKindMask);
  const Position& p = break_layer().position;
  const uint32_t where = in_kernel_state(kStateSourceLevel) ? p.stop_address : p.current_pc;
  char line[kLineSize];
  std::snprintf(line, sizeof line, "%s at %s\n", is_break ? "Break" : "Stop", address_description_M60(where));
  print_to_host(line);
  for (int i = 0; i < record.count; ++i) {
    const BreakEvent& e = record.entry[i];
    if (e.memory_kind == kNoEvent || !e.type) continue;
    const RangeRecord* r = record_for_event_M40(e);
    const bool foreign = !r || !(r->access & e.type);
    // The heading already stands for entry 0, so that entry gets its own line only if it is
    // foreign and the word has the breakpoint bit. Foreign means that no range record matches, or
    // that its access shares no bit with the event.
    if (i == 0 && !(foreign && (word & kKindBreakpoint))) continue;
    event_line(e, foreign);
  }
}

void execute(int mode, uint32_t count, int report, uint32_t delay) {
  RunControlState& r = run_control();
  const uint32_t pc = program_counter();
  // Checked before the guard is created, so a program counter outside the code raises the error
  // with no run marked as in progress.
  if (!program_view().in_code(pc) || kernel_engine().validateAddress_P10(pc, kMemBanked, 1)) no_code(pc);
  update_position_M50();
  InProgress in_progress;
  // low_level_execute_M40 reads this flag from run control, so it has to be set before the first
  // pass.
  r.going_out = mode == 3;
  r.status = RIMZ80_RUN_STOPPED;
  for (;;) {
    const Pass pass = pass_for(mode);
    if (pass.kind == 0) return;
    clear_pc_mark_M21(0);
    const uint64_t start = now_hundredths();
    const uint32_t word = low_level_execute_M40(pass.kind, pass.track, pass.stepping, pass.into, count);
    after_run(pass);
    // Reaching the goto address completes the step in mode 8; in the other modes it is a stop to
    // report, like a breakpoint.
    if ((word & kKindBreakpoint) || ((word & kKindGoto) && mode != 8)) {
      if ((mode == 8 || mode == 9) && report) {
        assembler_report();
        exec_user_hook_M13(5);
      }
      stop_report_M40(word, break_layer().record);
      return;
    }
    if (word & kKindExit) {
      r.status = RIMZ80_RUN_EXIT;
      print_to_host("program EXIT reached\n");
      return;
    }
    if (word & kKindStackOverflow) {
      report_stack_overflow_M50();
      return;
    }
    if (word & kKindStop) stop_and_abandon(word);
    // A word of 0 is how an instruction step says it completed without any event.
    const bool finished = (word & kKindStatement) || word == 0 || ((word & kKindGoto) && mode == 8);
    if (!finished) {
      internal_error_M00("execute - M40", "illegal break", static_cast<long>(word), 0);
      return;
    }
    if (mode == 3) {
      stop_report_M40(word, break_layer().record);
      return;
    }
    if (poll_host_T00()) stop_and_abandon(word);
    // A count of 3 gives passes with 3, 2 and 1; 0 and 1 both give a single pass. Modes 6 and 10
    // go on regardless, until a stop, the exit or the host ends them.
    if (count > 0) --count;
    if (report) step_report();
    const bool repeating = mode == 6 || mode == 10;
    if (!repeating && count == 0) return;
    if (delay) wait_delay(start, delay, word);
  }
}

}  // namespace rimz80
