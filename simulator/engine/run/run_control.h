// Run control: go and step commands become runs of the break layer; the
// call stack follows function entries and exits; the stop report tells the
// user why a run ended. The kernel reaches it through run_control_seam.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/engine/engine_records.h"

namespace rimz80 {

constexpr std::size_t kCallTextSize = 1025;

struct CallFrame {
  uint32_t frame = 0;   // the stack pointer at entry
  uint32_t frame2 = 0;  // the frame locals are addressed from
  const void* function = nullptr;
  bool entered_at_start = false;
  uint32_t id = 0;      // a sequence number, stable while the frame lives
  char text[kCallTextSize] = {};
};

enum BreakState : int { kStateInitial = 1, kStateRemoved = 20, kStatePlaced = 22 };

struct RunControlState {
  bool calls = true;
  bool trace = false;
  bool realtime = false;
  uint8_t remembered_calls = 255;
  uint8_t remembered_termio = 255;
  bool run_in_progress = false;
  bool resync = false;
  bool goto_pending = false;
  uint32_t goto_address = 0;
  bool forced_assembler_level = false;
  bool machine_steps_only = false;
  uint32_t exit_address = 0xFFFFFFFF;
  int entry_state = kStateInitial;
  int exit_state = kStateInitial;
  const void* exit_function = nullptr;
  bool longjmp_missing = false;
  uint32_t longjmp_address = 0;
  std::vector<CallFrame> stack;  // the innermost frame last
  uint32_t next_frame_id = 1;
  uint32_t stepping_id = 0;      // 0: no stepping function
  std::vector<const void*> statement_functions;  // functions with statement breaks
  int selected_frame = -1;       // -1: the innermost
  uint32_t stop_word = 0;
  int status = 0;
  std::string stop_text;
  bool changed[2] = {false, false};
  bool profiling = false;
  bool going_out = false;  // set while a go out runs
};

RunControlState& run_control();

// --- the kernel's flags --------------------------------------------------------------
void set_assembler_level_forced_M40(bool on);
bool command_line_batch_M40();

// --- runs ---------------------------------------------------------------------------
// Modes: 2 go, 3 go out, 4 step over, 5 step into, 6 step until stopped,
// 7 assembler-level go, 8 assembler step over, 9 one instruction, 10 repeated.
void execute(int mode, uint32_t count, int report, uint32_t delay_hundredths);
uint32_t low_level_execute_M40(int kind, bool track, bool stepping, bool into, uint32_t count);
// True when a break event asks to stop; false when every event was ignored.
bool evaluate_break_hits_M40(RunRecord& record);
void stop_report_M40(uint32_t word, const RunRecord& record);

// --- call stack and tracking breaks --------------------------------------------------
void entry_breaks_M40(bool place);
void exit_breaks_for_M40(const void* function);
void statement_breaks_M40(const void* function, bool place);
void push_function_M40(const void* function);
void pop_function_M40();
// The frame belongs to the activation now running (at a return statement).
bool frame_current_M40(const CallFrame& frame);
void pop_dead_frames_M40();
void empty_call_stack_M40();
// Brings the call stack in line with the position after a stop.
void align_call_stack_M40();
CallFrame* innermost_frame_M40();
CallFrame* stepping_frame_M40();
uint32_t current_sp_M40();

// --- go-to breaks ----------------------------------------------------------------------
void set_goto_break_M40(uint32_t address);
void clear_goto_break_M40(uint32_t address);

void reset_M40(const char* word);

}  // namespace rimz80
