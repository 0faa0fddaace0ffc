// What the kernel's frame uses of run control, breakpoints, memory maps,
// simulated interrupts, profiling and the break layer; simulator/engine/run/
// provides them (interrupts and profiling as stand-ins for now).
#pragma once

#include <cstdint>
#include <string>

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

// --- start-up, batch and shut-down ---------------------------------------------
void init_AE_M50();
bool terminal_io_loaded_M50();
bool assembler_level_forced_M40();
void place_exit_break_M40();
bool exit_label_known_M40();
void init_interrupt_list_M70();
// Runs the program until it stops; the stop text tells why a run was
// abandoned, the run status how it ended.
void go_M40();
void run_to_main_M40();
std::string& stop_text_M40();
int run_status_M40();
void set_run_status_M40(int status);

// --- flags of the run modes ------------------------------------------------------
bool calls_on_M40();
void set_calls_M40(bool on);
// Sets the flag alone, without the checks and warnings of set_calls_M40.
void set_calls_flag_M40(bool on);
bool realtime_on_M40();
void set_realtime_M40(bool on);
void set_realtime_flag_M40(bool on);
bool trace_on_M40();
void set_trace_flag_M40(bool on);
bool machine_steps_only_M40();
void set_termio_M50(int which);
void clear_termio_M50(int which);
void remember_termio_M40(bool on);

// --- commands --------------------------------------------------------------------
void handleBreak_M40(rimz80_command* record);
void set_map_M40(rimz80_command* record);
void clear_map_M40(rimz80_command* record);
void HandleInterrupt_M70(rimz80_command* record);
void profiling_control_M40(rimz80_command* record);
bool profiling_on_M40();
void go_to_address_M40(uint32_t address);
void go_out_M40();
// mode 14 step over, 15 step into, 0 step until stopped.
void step_M40(int mode, uint32_t count, int report, uint32_t delay_hundredths);
void remove_goto_break_M40();
bool run_in_progress_M40();
void clear_user_breaks_M50();
void reset_procedure_M40(const char* word);
void cpu_reset_M40(const char* word);
void show_statement_M22(rimz80_command* record);
int idle_engine_M40();

// --- descriptions for the host ---------------------------------------------------
rimz80_command* returnBreakDescription_M40(int index);
rimz80_command* map_description_M40(int index);
void rearm_interrupts_M70();
rimz80_command* interrupt_order_description_M70(int index);
rimz80_command* returnInterruptDescription_M70(int index);
const char* GetInterruptName_M70(int source);
const char* list_line_M40(int ident, int index);
int ReportProfiling_M40(void (*callback)(const rimz80_profile_line*), uint32_t* now);
void CkUpdateCodeCoverage_M40();
int CkGetCodeCoverageInfo_M40(int level, int index, rimz80_coverage* record);

void reset_run_control_M40();

}  // namespace rimz80
