// The simulated program's call stack: breaks on every function entry, on the
// return statements of the innermost function and, for stepping, on the
// statements of one function at a time.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "simulator/debugger/run_services/program_view.h"
#include "simulator/engine/interrupts/interrupts.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/target.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

constexpr uint32_t kRegisterSp = 29;
constexpr uint8_t kReturnStatement = 9;
constexpr uint8_t kReturnStatement2 = 13;

void in_portions(const std::vector<uint32_t>& addresses, uint32_t type, bool place) {
  for (std::size_t i = 0; i < addresses.size(); i += kPortion) {
    const int n = static_cast<int>(std::min<std::size_t>(kPortion, addresses.size() - i));
    if (place)
      set_breaks_M50(addresses.data() + i, n, kMemBanked, type);
    else
      asmClrBreak_M50(addresses.data() + i, n, kMemBanked, type);
  }
}

std::vector<uint32_t> return_statements(const void* function) {
  std::vector<uint32_t> list;
  for (const ProgramStatement& s : program_view().function_statements(function))
    if (s.kind == kReturnStatement || s.kind == kReturnStatement2) list.push_back(s.address);
  return list;
}

std::vector<uint32_t> all_statements(const void* function) {
  std::vector<uint32_t> list;
  for (const ProgramStatement& s : program_view().function_statements(function))
    list.push_back(s.address);
  return list;
}

const ProgramFunction* function_info(const void* handle, ProgramFunction& f) {
  return handle && program_view().function(handle, f) ? &f : nullptr;
}

bool stack_grows_up() { return stack_grows_up_P10() != 0; }

// How far the stack pointer lies beyond a frame in the direction the stack
// grows; a frame is dead once the stack pointer has moved past it towards
// the caller's side (negative). The stack pointer is 16 bits and wraps: a
// program that starts with SP 0000 pushes its first word at FFFE, so the
// frames are compared by their signed 16-bit distance, not as plain numbers.
int depth_beyond(const CallFrame& f, uint32_t sp) {
  const auto distance = static_cast<int16_t>(static_cast<uint16_t>(sp - f.frame));
  return stack_grows_up() ? distance : -distance;
}

bool frame_dead(const CallFrame& f, uint32_t sp) { return depth_beyond(f, sp) < 0; }

void mark_changed() {
  RunControlState& r = run_control();
  r.changed[0] = r.changed[1] = true;
}

void trace_line(const char* what, const ProgramFunction* f) {
  const RunControlState& r = run_control();
  if (!r.trace || !r.calls || !f || !output_switch_M00()) return;
  char line[kCallTextSize + 32];
  std::snprintf(line, sizeof line, "%s%s\\%s\n", what, f->module_name, f->name);
  print_to_host(line);
  exec_user_hook_M13(5);
}

bool on_stack_below(const void* function) {
  const RunControlState& r = run_control();
  for (std::size_t i = 0; i + 1 < r.stack.size(); ++i)
    if (r.stack[i].function == function) return true;
  return false;
}

}  // namespace

uint32_t current_sp_M40() { return read_value_M51(kRegisterSp, kMemRegister, 2); }

CallFrame* innermost_frame_M40() {
  RunControlState& r = run_control();
  return r.stack.empty() ? nullptr : &r.stack.back();
}

CallFrame* stepping_frame_M40() {
  RunControlState& r = run_control();
  if (!r.stepping_id) return nullptr;
  for (CallFrame& f : r.stack)
    if (f.id == r.stepping_id) return &f;
  return nullptr;
}

void entry_breaks_M40(bool place) {
  RunControlState& r = run_control();
  if (r.entry_state != kStateInitial && r.entry_state != kStateRemoved &&
      r.entry_state != kStatePlaced) {
    internal_error_M00("break_func_beg - M40", "undefined state", r.entry_state, 0);
    return;
  }
  const bool placed = r.entry_state == kStatePlaced;
  if (place == placed) return;
  std::vector<uint32_t> entries, statements;
  for (const ProgramFunction& f : program_view().functions()) {
    entries.push_back(f.entry);
    if (f.assembler_level)
      for (uint32_t a : all_statements(f.handle)) statements.push_back(a);
  }
  in_portions(entries, kKindEntered, place);
  in_portions(statements, kKindStatement, place);
  if (!r.longjmp_missing) {
    uint32_t value = 0;
    uint8_t type = 0;
    if (symbol_value_M60("?C_LONGJMP", &value, &type) && type == kMemBanked) {
      r.longjmp_address = value;
      in_portions({value}, kKindLongjmp, place);
    } else {
      r.longjmp_missing = true;
    }
  }
  r.entry_state = place ? kStatePlaced : kStateRemoved;
  if (!place) {
    exit_breaks_for_M40(nullptr);
    empty_call_stack_M40();
  }
}

void exit_breaks_for_M40(const void* function) {
  RunControlState& r = run_control();
  if (r.exit_state != kStateInitial && r.exit_state != kStateRemoved &&
      r.exit_state != kStatePlaced) {
    internal_error_M00("break_func_exit - M40", "undefined state", r.exit_state, 0);
    return;
  }
  if (r.exit_state == kStatePlaced && r.exit_function == function) return;
  if (r.exit_state == kStatePlaced) in_portions(return_statements(r.exit_function), kKindLeft, false);
  r.exit_state = kStateRemoved;
  r.exit_function = nullptr;
  if (!function) return;
  in_portions(return_statements(function), kKindLeft, true);
  r.exit_state = kStatePlaced;
  r.exit_function = function;
}

void statement_breaks_M40(const void* function, bool place) {
  if (!function) return;
  RunControlState& r = run_control();
  auto it = std::find(r.statement_functions.begin(), r.statement_functions.end(), function);
  const bool has = it != r.statement_functions.end();
  if (place == has) return;
  in_portions(all_statements(function), kKindStatement, place);
  if (place)
    r.statement_functions.push_back(function);
  else
    r.statement_functions.erase(it);
}

void push_function_M40(const void* function) {
  RunControlState& r = run_control();
  ProgramFunction info;
  const ProgramFunction* f = function_info(function, info);
  const uint32_t sp = current_sp_M40();
  if (f && f->assembler_level && !r.stack.empty() && r.stack.back().frame == sp) return;
  // A C function entered with its return address where an active function
  // keeps its own has taken that function's place: the old one returned
  // past its exit breaks (it falls into shared code, leaves through a
  // run-time routine) or jumped here as its last act. A call from inside
  // it would sit further down the stack.
  if (f && !f->assembler_level)
    while (!r.stack.empty() && depth_beyond(r.stack.back(), sp) <= 0) pop_function_M40();
  CallFrame frame;
  frame.frame = sp;
  frame.frame2 = sp;
  frame.function = function;
  frame.entered_at_start = f && break_layer().position.stop_address == f->entry;
  frame.id = r.next_frame_id++;
  if (f && f->assembler_level)
    std::snprintf(frame.text, sizeof frame.text, "%s\\%s()", f->module_name, f->name);
  else if (f)
    std::snprintf(frame.text, sizeof frame.text, "%s", f->declaration);
  r.stack.push_back(frame);
  if (r.profiling) profile_call_M40(true);
  trace_line("Entering ", f);
  mark_changed();
}

void pop_function_M40() {
  RunControlState& r = run_control();
  if (r.stack.empty()) return;
  if (r.profiling) profile_call_M40(false);
  const CallFrame frame = r.stack.back();
  r.stack.pop_back();
  if (!on_stack_below(frame.function)) statement_breaks_M40(frame.function, false);
  ProgramFunction info;
  trace_line("Leaving ", function_info(frame.function, info));
  if (frame.id == r.stepping_id) r.stepping_id = 0;
  mark_changed();
}

bool frame_current_M40(const CallFrame& frame) {
  ProgramFunction info;
  const ProgramFunction* f = function_info(frame.function, info);
  const uint32_t sp = current_sp_M40();
  // A C function reaches its return statements with what it saved still
  // on the stack; an assembler-level one is the current one only at its
  // own frame.
  if (f && !f->assembler_level) return depth_beyond(frame, sp) >= 0;
  return frame.frame == sp;
}

void pop_dead_frames_M40() {
  RunControlState& r = run_control();
  const uint32_t sp = current_sp_M40();
  while (!r.stack.empty() && frame_dead(r.stack.back(), sp)) pop_function_M40();
}

void empty_call_stack_M40() {
  RunControlState& r = run_control();
  while (!r.stack.empty()) pop_function_M40();
  r.stepping_id = 0;
}

void align_call_stack_M40() {
  pop_dead_frames_M40();
  const CallFrame* inner = innermost_frame_M40();
  if (run_control().calls && inner) exit_breaks_for_M40(inner->function);
}

// --- list idents 3 and 4 ------------------------------------------------------------------

const char* call_stack_line_M40(int ident, int index) {
  static char line[kCallTextSize];
  RunControlState& r = run_control();
  bool& changed = r.changed[ident == 3 ? 0 : 1];
  line[0] = '\0';
  if (index < 0) {
    if (changed) std::snprintf(line, sizeof line, " ");
    return line[0] ? line : nullptr;
  }
  changed = false;
  const auto depth = static_cast<std::size_t>(index);
  if (depth < r.stack.size())
    std::snprintf(line, sizeof line, "%s", r.stack[r.stack.size() - 1 - depth].text);
  else if (index == 0)
    std::snprintf(line, sizeof line, "No functions active");
  return line[0] ? line : nullptr;
}

}  // namespace rimz80
