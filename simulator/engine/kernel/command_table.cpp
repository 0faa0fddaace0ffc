// Dispatch of command records through the command table, and idle time.
#include "simulator/engine/kernel/command_table.h"

#include <array>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

namespace {

std::array<CommandHandler, kCommandSlots> g_table{};

struct TableEntry {
  int code;
  CommandHandler handler;
};

// The order in which start-up fills the table; 16 stays not implemented.
constexpr TableEntry kHandlers[] = {
    {1, cmd_break},      {7, cmd_map},       {2, cmd_go},        {3, cmd_step},
    {4, cmd_calls},      {8, cmd_trace},     {5, cmd_level},     {6, cmd_reset},
    {9, cmd_interrupt},  {10, cmd_log},      {11, cmd_realtime}, {12, cmd_terminal},
    {13, cmd_macro},     {14, cmd_expression}, {15, cmd_profiling}, {16, not_implemented_M10},
};

}  // namespace

int init_command_M10(int code, CommandHandler handler) {
  if (code < 0 || code >= kCommandSlots) {
    internal_error_M00("init_command_M10", "Illegal command constant", kCommandSlots, 0);
    return code;
  }
  g_table[static_cast<std::size_t>(code)] = handler;
  return code;
}

void build_command_table_M10() {
  for (int code = 0; code < kCommandSlots; ++code) init_command_M10(code, not_implemented_M10);
  for (const TableEntry& e : kHandlers) init_command_M10(e.code, e.handler);
}

void reset_command_table_M10() { g_table.fill(nullptr); }

void command_M10(rimz80_command* record) {
  if (record->code >= kCommandSlots) {
    internal_error_M00("command_M10", "Illegal command", record->code, 0);
    return;
  }
  const CommandHandler handler = g_table[record->code];
  if (!handler) {
    internal_error_M00("command_M10", "Null function pointer", record->code, 0);
    return;
  }
  set_output_switch_M00(true);
  set_message_mode_M00(command_output_mode_M00());
  handler(record);
}

void command_handler_M10(rimz80_command* record) {
  if (!record) return;
  const bool done = under_recovery_point([&] {
    if (!run_in_progress_M40()) remove_goto_break_M40();
    command_M10(record);
  });
  if (!done) release_eval_state_M32(0);
}

void IdleTime_M10() {
  const IdleOperation idle = engine_record().idle_operation;
  if (!idle) return;
  under_recovery_point([&] {
    if (idle_engine_M40()) cpu_reset_M40("CPU");
  });
}

}  // namespace rimz80
