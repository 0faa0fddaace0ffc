// The break layer between run control and the engine: it keeps every break
// address with its kinds, realises breaks as attribute bits, single steps or
// monitor patches by the execution mode, turns the end of a run into a stop
// word, and serves the run-time library's terminal I/O and stack check.
#pragma once

#include <cstdint>

#include "simulator/engine/engine_records.h"
#include "simulator/engine/run/break_list.h"

namespace rimz80 {

struct Position {
  uint32_t current_pc = 0;
  uint32_t stop_address = 0;
  bool at_statement = false;
  uint32_t previous_stop = 0xFFFFFFFF;
};

struct TermioState {
  uint8_t services = 0;  // bit 0 output, bit 1 input
  uint32_t putchar_address = 0;
  uint32_t getchar_address = 0;
  bool putchar_active = false;
  bool getchar_active = false;
  bool enabled = false;
  bool input_wait = false;
  uint8_t last_char = 10;
};

struct BreakLayerState {
  BreakList list;
  uint32_t exec_mode = 32;
  uint32_t monitor_patches = 0;
  uint32_t fetch_placed = 0;
  uint32_t fetch_limit = 0xFFFFFFFF;
  bool monitor_mode = false;
  bool mon_break_defined = false;
  uint32_t mon_break_address = 0;
  uint32_t mon_addr_size = 2;
  uint32_t mon_curr_addr = 0;
  uint8_t mon_curr_type = 1;
  bool stopped_in_monitor = false;
  bool overflow_defined = false;
  uint32_t overflow_addr = 0;
  uint8_t overflow_type = 1;
  bool virtual_io_active = false;
  uint32_t virtual_io_address = 0;
  bool short_of_breaks = false;
  bool monitor_calls_built = false;
  bool stopping = false;
  TermioState termio;
  Position position;
  RunRecord record{};
};

BreakLayerState& break_layer();
void reset_break_layer_M50();

// --- the break list ---------------------------------------------------------------
void set_breaks_M50(const uint32_t* addresses, int count, uint8_t memory_type, uint32_t type);
void asmClrBreak_M50(const uint32_t* addresses, int count, uint8_t memory_type, uint32_t type);
void ll_set_break(const BreakEvent* list, int count, int monitor);
void ll_clr_break(const BreakEvent* list, int count, int monitor);
void change_exec_mode(uint32_t from, uint32_t to);
void update_break_point_M50();
uint32_t get_break_types(uint32_t address, uint8_t memory_type, int all);
BreakEntry* find_break_M50(uint32_t address, uint8_t memory_type);
// start 40 begins at the first chain, 41 goes on after the last address given.
int collect_breaks_M50(uint32_t* buffer, uint8_t memory_type, uint32_t mask, int monitor,
                       int start);

// --- runs ----------------------------------------------------------------------------
uint32_t a_go_M50(RunRecord& record);
uint32_t step_M50(RunRecord& record);
uint32_t step_statement_M50(int& answer, RunRecord& record);
uint32_t step_out_of_monitor_M50(RunRecord& record);
uint32_t break_types_at_stop_M50(int all);
void update_position_M50();
[[noreturn]] void user_error_handler(int error_number);

// --- services of the run-time library ------------------------------------------------
int handle_termio(uint32_t kinds);
void termio_restart_M50();
void report_stack_overflow_M50();
// The text of warning 19's location ("in module\function", "at address 1A").
const char* stack_overflow_location_M50();

}  // namespace rimz80
