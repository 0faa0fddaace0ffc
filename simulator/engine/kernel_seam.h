// The kernel services the engine calls, and nothing else. The kernel defines
// these functions; until it exists, a program that links the engine supplies
// them itself (the unit tests link a recording fake).
//
// Functions marked [[noreturn]] leave by a non-local exit to the kernel's
// recovery point (the kernel throws). The engine keeps its own state sound on
// that path: a run in progress is closed by a guard in go_E00 / step_E00.
#pragma once

#include <cstdint>

#include "simulator/engine/engine_records.h"

namespace rimz80 {

// The four message tables of the kernel; each has a text and a number slot
// that a caller fills before raising a message.
enum class MessageTable : int { error = 0, info = 1, warning = 2, fatal = 3 };

void set_message_text_M00(MessageTable table, const char* text);
void set_message_number_M00(MessageTable table, long number);
[[noreturn]] void error_M00(int number);
void warning_M00(int number);
// Returns after the first fatal error; a later one abandons the operation.
void fatal_error_M00(int number);
void internal_error_M00(const char* function, const char* diagnostic, long p0, long p1);

// Ends the current run: with error_number 130 or 131 the numbered error is
// raised; 0 (HALT, SLP) prints the text with the stop address.
[[noreturn]] void engine_stop_M50(const char* text, int error_number);

// Nonzero when the user asked to stop.
int poll_host_T00();
void print_to_host(const char* text);

void interrupt_tick_M70(uint32_t start_cycle, uint32_t cycles);
void interrupt_done_M70(uint32_t token);

// Called during the instruction for attributes 0x08 (read) and 0x10 (write).
void immediate_break_M40(const BreakEvent& event);

// Nonzero when the loaded program defines the symbol once.
int symbol_value_M60(const char* name, uint32_t* value, uint8_t* memory_kind);
void update_pc_position_M21(uint32_t address);

// 1 when no file could be opened, else 0; a null name closes the log.
int open_termio_log_M02(const char* name);

}  // namespace rimz80
