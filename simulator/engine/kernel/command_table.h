// The 17-slot command table and the dispatch of the host's command records.
#pragma once

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

constexpr int kCommandSlots = 17;
using CommandHandler = void (*)(rimz80_command* record);

int init_command_M10(int code, CommandHandler handler);
void build_command_table_M10();
void command_handler_M10(rimz80_command* record);
void command_M10(rimz80_command* record);
void IdleTime_M10();
void reset_command_table_M10();

// The handlers, one per command code.
void not_implemented_M10(rimz80_command* record);
void cmd_break(rimz80_command* record);
void cmd_go(rimz80_command* record);
void cmd_step(rimz80_command* record);
void cmd_calls(rimz80_command* record);
void cmd_level(rimz80_command* record);
void cmd_reset(rimz80_command* record);
void cmd_map(rimz80_command* record);
void cmd_trace(rimz80_command* record);
void cmd_interrupt(rimz80_command* record);
void cmd_log(rimz80_command* record);
void cmd_realtime(rimz80_command* record);
void cmd_terminal(rimz80_command* record);
void cmd_macro(rimz80_command* record);
void cmd_expression(rimz80_command* record);
void cmd_profiling(rimz80_command* record);

}  // namespace rimz80
