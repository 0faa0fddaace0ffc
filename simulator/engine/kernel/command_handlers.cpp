// One handler per command code. Breakpoints, maps, runs, interrupts and
// profiling are reached from here; their work lies with run control.
#include <cstdio>

#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

namespace {

enum Action : uint32_t {
  kOn = 1, kOff = 2, kToggle = 3, kSet = 4, kClear = 5, kClearAll = 6, kEnable = 8,
  kGo = 11, kGoTo = 12, kGoOut = 13, kStepOver = 14, kStepInto = 15, kQuery = 16,
  kOpen = 23, kDebuggerReset = 28,
};

// Answers to a query, written over the record's action. On and off have the same numbers as the
// matching commands.
constexpr uint32_t kAnswerOn = 1, kAnswerOff = 2, kAnswerNotSupported = 9;
constexpr int kLogCommands = 4;

// Does not return, so a handler needs no branch of its own after a refusal.
[[noreturn]] void refuse(int number) {
  MessageModeScope mode(kModeProminent);
  error_M00(number);
}

// Without a conversion hook in the target the address is used as it stands.
uint32_t converted_code_address(uint32_t address) {
  const AddressConversionHook hook = target_record().address_conversion;
  return hook ? hook(address, default_code_memory_type()) : address;
}

}  // namespace

void not_implemented_M10(rimz80_command* record) {
  char text[64];
  std::snprintf(text, sizeof text, "Command number %d not implemented yet\n", record->code);
  print_to_host(text);
}

void cmd_break(rimz80_command* record) { handleBreak_M40(record); }

void cmd_go(rimz80_command* record) {
  switch (record->action) {
    case kGo: go_M40(); return;
    case kGoTo: go_to_address_M40(converted_code_address(record->number)); return;
    case kGoOut:
      // Leaving a function is allowed at source level only; at any other level error 46 ends the
      // command before the run begins.
      if (!in_kernel_state(kStateSourceLevel)) refuse(46);
      go_out_M40();
      return;
    default:
      internal_error_M00("cmd_go - M11", "Wrong parameters", record->location_kind,
                         static_cast<long>(record->action));
      // An unknown action is reported first and then treated as a plain go.
      go_M40();
  }
}

// Refused with error 43 in realtime mode. The record's fields are reused here: number is the step
// count, the low 16 bits of address are the report value, and space times 10 is the delay, so 5
// gives 50.
void cmd_step(rimz80_command* record) {
  if (realtime_on_M40()) error_M00(43);
  const uint32_t count = record->number;
  const int report = static_cast<int>(record->address & 0xFFFF);
  const uint32_t delay = record->space * 10;
  // A count of 0 is passed on before the action is checked, so the action does not matter in that
  // case.
  if (count == 0) {
    step_M40(0, 0, report, delay);
    return;
  }
  if (record->action == kStepOver || record->action == kStepInto) {
    step_M40(static_cast<int>(record->action), count, report, delay);
    return;
  }
  internal_error_M00("cmd_step - M11", "Wrong parameters", record->location_kind,
                     static_cast<long>(record->action));
}

void cmd_calls(rimz80_command* record) {
  if (record->action == kQuery) {
    record->action = calls_on_M40() ? kAnswerOn : kAnswerOff;
    return;
  }
  if (record->action == kToggle) {
    set_calls_M40(!calls_on_M40());
    return;
  }
  // Any action other than query, toggle and on switches the calls off.
  set_calls_M40(record->action == kOn);
}

// Switches between the two levels and does nothing when neither is set. show_statement_M22 runs
// before the source level is left and show_position_M21 after it is entered, so both find it in
// force.
void cmd_level(rimz80_command* record) {
  if (in_kernel_state(kStateSourceLevel)) {
    show_statement_M22(record);
    set_kernel_state(kStateAssemblerLevel);
    return;
  }
  if (in_kernel_state(kStateAssemblerLevel)) {
    // The error comes before the state changes, so a refused switch stays at assembler level.
    if (assembler_level_forced_M40()) error_M00(48);
    set_kernel_state(kStateSourceLevel);
    show_position_M21(record);
  }
}

void cmd_reset(rimz80_command* record) {
  // Every action except the debugger reset counts as a CPU reset, which leaves user breaks and
  // mode flags to reset_procedure_M40.
  if (record->action != kDebuggerReset) {
    reset_procedure_M40("CPU");
    return;
  }
  clear_user_breaks_M50();
  set_trace_flag_M40(false);
  set_realtime_flag_M40(false);
  // Calls start switched on unless only machine steps are possible.
  set_calls_flag_M40(!machine_steps_only_M40());
  reset_procedure_M40("LOKAR");
}

void cmd_map(rimz80_command* record) {
  switch (record->action) {
    case kSet: set_map_M40(record); return;
    case kClear:
    // Both actions share one handler, which receives the record with the action still in it.
    case kClearAll: clear_map_M40(record); return;
    default:
      internal_error_M00("cmd_map - M11", "Illegal what", static_cast<long>(record->action), 0);
  }
}

void cmd_trace(rimz80_command* record) {
  if (record->action != kOn) {
    set_trace_flag_M40(false);
    return;
  }
  // The scope lasts to the end of the function and so covers the warnings below.
  MessageModeScope mode(kModeProminent);
  set_trace_flag_M40(true);
  // At most one warning is given: with calls off it is 23, even if realtime is on as well.
  if (!calls_on_M40())
    warning_M00(23);
  else if (realtime_on_M40())
    warning_M00(22);
}

void cmd_interrupt(rimz80_command* record) { HandleInterrupt_M70(record); }

void cmd_log(rimz80_command* record) {
  switch (record->action) {
    case kOn:
      // Without an open log the command is dropped silently.
      if (log_open_M02(kLogCommands)) switch_log_M02(kLogCommands, true);
      return;
    case kOff: switch_log_M02(kLogCommands, false); return;
    case kOpen:
      if (!record->text) {
        internal_error_M00("cmd_log - M11", "missing file name", 0, 0);
        return;
      }
      // A log that is switched on is first given a null name, and only then the new file.
      if (log_switched_on_M02(kLogCommands)) set_log_M02(kLogCommands, nullptr);
      set_log_M02(kLogCommands, record->text);
      return;
    default:
      internal_error_M00("cmd_log - M11", "Illegal what", static_cast<long>(record->action), 0);
  }
}

void cmd_realtime(rimz80_command* record) {
  if (record->action == kToggle) {
    set_realtime_M40(!realtime_on_M40());
    return;
  }
  if (record->action == kQuery) {
    // Missing support is tested first, so the answer is then 9 whatever the realtime flag says.
    record->action = !engine_record().realtime_supported ? kAnswerNotSupported
                     : realtime_on_M40()                 ? kAnswerOn
                                                         : kAnswerOff;
    return;
  }
  set_realtime_M40(record->action == kOn);
}

void cmd_terminal(rimz80_command* record) {
  const bool on = record->action == kEnable;
  // In realtime mode the wish is only remembered and the terminal setting itself is left alone.
  if (realtime_on_M40()) {
    remember_termio_M40(on);
    return;
  }
  if (on)
    set_termio_M50(3);
  else
    clear_termio_M50(3);
}

void cmd_macro(rimz80_command* record) {
  // Only the low byte of the action is passed on: 0x0103 arrives as 3.
  load_macro_file_M13(record->names, static_cast<int>(record->action & 0xFF));
}

void cmd_expression(rimz80_command* record) {
  const int valid = parse_location_M32(record, 1);
  record->action = static_cast<uint32_t>(valid);
  const AddressConversionHook hook = target_record().address_conversion;
  // The conversion follows the parse and is skipped when that fails, so an invalid expression
  // never reaches the hook. The low byte of space goes along as the memory type.
  if (valid && hook) record->address = hook(record->address, static_cast<int>(record->space & 0xFF));
}

void cmd_profiling(rimz80_command* record) {
  // Without a cycle counter even a query returns with its action unchanged, so the asker finds 16
  // there instead of on or off.
  if (!engine_record().cycle_counter) return;
  if (record->action == kQuery) {
    record->action = profiling_on_M40() ? kAnswerOn : kAnswerOff;
    return;
  }
  profiling_control_M40(record);
}

}  // namespace rimz80
