// One run of run control: the tracking breaks are brought up to date, the
// break layer runs, and the stop word is handled kind by kind until a stop
// the user must see remains.
#include "simulator/debugger/run_services/program_view.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/breakpoints.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

// A reset only discards the saved stop word; nothing runs. Kinds 11 and 12 are the ones execute
// asks for.
constexpr int kKindReset = 1;
constexpr int kKindRun = 11;
constexpr int kKindInstruction = 12;
constexpr uint8_t kNoEvent = 255;

// The settings of one call, fixed for its whole loop. going_out is copied from run control, where
// execute sets it.
struct Run {
  int kind;
  bool track;
  bool stepping;
  bool into;
  bool going_out;
  uint32_t count;
};

const void* function_entered_here() {
  return program_view().function_at(break_layer().position.stop_address);
}

// Compares frame ids rather than functions, so another frame of the same function is not mistaken
// for the one being stepped.
bool innermost_is_stepping() {
  const CallFrame* inner = innermost_frame_M40();
  return inner && inner->id == run_control().stepping_id;
}

// Exit and statement breaks follow the innermost function; returns the
// statement stop that is pending under the program counter once statement
// breaks were placed there.
uint32_t follow_innermost(const Run& run) {
  const CallFrame* inner = innermost_frame_M40();
  if (!inner) return 0;
  if (run.track) exit_breaks_for_M40(inner->function);
  if (!run.into && !((run.stepping || run.going_out) && !innermost_is_stepping())) return 0;
  statement_breaks_M40(inner->function, true);
  return break_types_at_stop_M50(1) & kKindStatement;
}

// Frames that survive the clean-up are kept. Only an empty stack is restarted, with the function
// at the stop address; outside any function it stays empty.
void resynchronise() {
  pop_dead_frames_M40();
  if (!run_control().stack.empty()) return;
  const void* f = program_view().function_at(break_layer().position.stop_address);
  if (f) push_function_M40(f);
}

// Applies to tracked runs only. A step is needed after a lost stack, or when the stack is empty in
// the middle of a statement of a known function. The exit address and the start value are
// excluded.
bool needs_statement_step(const Run& run) {
  RunControlState& r = run_control();
  if (!run.track || run.kind != kKindRun) return false;
  if (r.resync) return true;
  const Position& p = break_layer().position;
  if (!r.stack.empty() || p.at_statement) return false;
  if (p.stop_address == r.exit_address || p.stop_address == engine_record().start_value) return false;
  return program_view().function_at(p.stop_address) != nullptr;
}

void prepare(const Run& run) {
  RunControlState& r = run_control();
  entry_breaks_M40(run.track);
  // Dead frames go first, otherwise the breaks below would be placed for a function that has
  // already returned.
  pop_dead_frames_M40();
  CallFrame* inner = innermost_frame_M40();
  if (!inner) return;
  if (run.track) {
    exit_breaks_for_M40(inner->function);
    // If the program already stands on an exit break, the saved word records it, and run_loop
    // handles the return before running any code.
    r.stop_word |= break_types_at_stop_M50(1) & kKindLeft;
  }
  if (run.stepping) {
    statement_breaks_M40(inner->function, true);
    r.stepping_id = inner->id;
  }
  if (run.going_out) {
    statement_breaks_M40(inner->function, false);
    // Going out moves the statement breaks from the current function to its caller and makes the
    // caller the stepped frame. With a single frame there is no caller, and the current breaks are
    // just removed.
    if (r.stack.size() >= 2) {
      CallFrame& caller = r.stack[r.stack.size() - 2];
      statement_breaks_M40(caller.function, true);
      r.stepping_id = caller.id;
    }
  }
}

// Ends a run with a stop for the user. The bits not in kLeaveClears are saved and become the
// starting word of the next call.
uint32_t leave(uint32_t word, const Run& run) {
  RunControlState& r = run_control();
  r.stop_word = word & ~kLeaveClears;
  // A counted step of 3 arrives with 3, 2 and 1. The first two return here, and only the last goes
  // on to step out of the monitor.
  if ((word & kKindStatement) && !run.going_out && run.count != 1) return word;
  const BreakLayerState& b = break_layer();
  if (run.track && run.kind == kKindRun && b.exec_mode == kModeMonitor && b.stopped_in_monitor) {
    const uint32_t more = step_out_of_monitor_M50(break_layer().record);
    r.stop_word |= more & ~kLeaveClears;
    if (more & kKindStop) return kKindStop;
  }
  return word;
}

// Handles the stop word in a fixed order, clearing each internal kind and starting again so that
// the other bits are not lost. The program runs on only when the word is empty.
uint32_t run_loop(const Run& run) {
  RunControlState& r = run_control();
  RunRecord& record = break_layer().record;
  uint32_t word = r.stop_word;
  r.stop_word = 0;
  bool executed = false;
  for (;;) {
    if ((word == 0 || r.resync) && needs_statement_step(run)) {
      int answer = 0;
      word |= step_statement_M50(answer, record);
      if ((word & kKindBreakpoint) && !evaluate_break_hits_M40(record)) word &= ~kKindBreakpoint;
      r.resync = false;
      resynchronise();
      word |= follow_innermost(run);
      // A nonzero answer from the statement step discards everything collected so far.
      if (answer) word = 0;
    }
    // Comes before the tests for stops, because they compare against the innermost frame, which
    // must already be the entered function.
    if (word & kKindEntered) {
      word &= ~kKindEntered;
      push_function_M40(function_entered_here());
      word |= follow_innermost(run);
      continue;
    }
    if (word & kKindStop) return word;
    if (word & kKindStatement) {
      const bool plain_run = !run.stepping && !run.into && !run.going_out;
      ProgramStatement st;
      const bool asm_position = program_view().statement_at(break_layer().position.stop_address, st) &&
                                st.assembler_statement;
      // A statement stop is dropped for a plain run on an assembler statement, and, unless
      // stepping into calls, when another frame than the stepped one is innermost.
      if ((asm_position && plain_run) || (!run.into && !innermost_is_stepping())) word &= ~kKindStatement;
    }
    if (word & (kKindBreakpoint | kKindGoto | kKindStatement)) return leave(word, run);
    if (word & kKindLeft) {
      word &= ~kKindLeft;
      const CallFrame* inner = innermost_frame_M40();
      // The frame may already have been removed as dead after the run, so it is popped only if it
      // is still the current one.
      if (inner && frame_current_M40(*inner)) pop_function_M40();
      follow_innermost(run);
      // With no frame left the function is unknown, so the next round makes a statement step to
      // find it again.
      if (r.stack.empty()) r.resync = true;
      continue;
    }
    if (word & kKindLongjmp) {
      word &= ~kKindLongjmp;
      r.resync = true;
      continue;
    }
    if (word & (kKindExit | kKindStackOverflow)) return word;
    if (word) {
      internal_error_M00("low_level_execute - M40", "illegal break", static_cast<long>(word), 0);
      return kKindStop;
    }
    // Tested only once the word is empty, so an instruction that enters a function first has its
    // frame pushed and then returns 0.
    if (run.kind == kKindInstruction && executed) return 0;
    if (run.kind == kKindRun) {
      // Statement breaks left by earlier steps are removed from every frame, so that a plain run
      // does not stop at them.
      if (!run.stepping && !run.going_out)
        for (const CallFrame& f : r.stack) statement_breaks_M40(f.function, false);
      word = a_go_M50(record);
      pop_dead_frames_M40();
    } else {
      word = step_M50(record);
      executed = true;
    }
    if ((word & kKindBreakpoint) && !evaluate_break_hits_M40(record)) word &= ~kKindBreakpoint;
  }
}

}  // namespace

// Decides whether any event of the record really stops the run. When it returns false, the callers
// clear the breakpoint bit and carry on.
bool evaluate_break_hits_M40(RunRecord& record) {
  const uint8_t correction = engine_record().break_address_correction;
  // With a correction of 1, an event at 0x105 is copied to entry 1 as 0x104. Entry 0 gets type 0,
  // so the loop below skips it.
  if (correction && record.entry[0].type && record.count >= 1) {
    record.entry[1] = record.entry[0];
    record.entry[1].address -= correction;
    if (record.count < 2) record.count = 2;
    record.entry[0].type = 0;
  }
  bool stop = false;
  for (int i = 0; i < record.count; ++i) {
    BreakEvent& e = record.entry[i];
    if (!e.type || e.memory_kind == kNoEvent) continue;
    // There is no early exit: every event is evaluated even after one has asked for a stop.
    if (evaluate_break_hit_M40(e)) stop = true;
  }
  // If the run continues, the texts are dropped so that a later stop report does not show them.
  if (!stop)
    for (int i = 0; i < record.count; ++i) record.entry[i].text = nullptr;
  free_pending_records_M40();
  return stop;
}

uint32_t low_level_execute_M40(int kind, bool track, bool stepping, bool into, uint32_t count) {
  RunControlState& r = run_control();
  if (kind == kKindReset) {
    r.stop_word = 0;
    return 0;
  }
  if (kind != kKindRun && kind != kKindInstruction) {
    internal_error_M00("low_level_execute_M40", "out of order", kind, 0);
    return kKindStop;
  }
  const Run run{kind, track, stepping, into, r.going_out, count};
  prepare(run);
  return run_loop(run);
}

}  // namespace rimz80
