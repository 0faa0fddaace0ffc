// What the kernel uses of the debugger-expression side of the driver: the
// program database, symbol look-up, source positions, the assembly-window
// cache, the macro language and the expression evaluator. The program
// database's record types are that side's; the kernel reads only the fields
// below.
#pragma once

#include <cstdint>
#include <string>

#include "simulator/debugger/program_db/program_db.h"
#include "simulator/engine/kernel/rimz80_host.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

// --- program database ---------------------------------------------------------
// The records and queries of the loaded program are the program database's
// own (program_db.h); the kernel's names for its records:
using ModuleRecord = module_rec_M01;
using SourceFileRecord = source_file_M01;
using SymbolRecord = symbol_rec_M01;
using StatementEntry = stmt_entry_M01;

// --- symbols --------------------------------------------------------------------
// symbol_value_M60 is declared in kernel_seam.h.
int asymbol_M60(const char* name, uint32_t* value, int* kind, const SymbolRecord** entry);
const char* symbol_from_address_M60(uint32_t address, uint8_t memory_type, int first);
const char* address_description_M60(uint32_t address);
// Returns the position after the expression, or null on failure.
const char* eval_address_expr_M60(const char* text, uint32_t* value, uint8_t* memory_type,
                                  uint8_t default_memory_type, int flags, int validate,
                                  int guard);
int parse_number(const char* text, uint32_t* value, int base);

// --- source positions -----------------------------------------------------------
bool getAddressInfo_M21(const char* text, bool* found, uint32_t* address);
bool break_position_text_M21(rimz80_command* record);
uint32_t statement_address_M21(const SourceFileRecord* file, uint32_t line);
void mark_break_line_M21(uint32_t address);
void unmark_break_line_M21(uint32_t address);
void mark_pc_line_M21(uint32_t address);
void clear_pc_mark_M21(int redraw);
// update_pc_position_M21 is declared in kernel_seam.h.
void show_position_M21(rimz80_command* record);
// Reports the current position even when it has not changed.
void report_position_M21();

// --- assembly window cache ----------------------------------------------------
void init_asm_line_cache_M22();
void invalidate_asm_cache_M22();

// --- macro language -----------------------------------------------------------
void register_system_macros_M13();
void read_macro_file_M13(const char* name);
void exec_user_hook_M13(int number);
void load_macro_file_M13(const char* const* names, int count);
const void* find_macro_M13(const char* name);
std::string nth_macro_entry_M13(int index);
// "file %s, row %d, col %d" of the macro being executed, or empty.
std::string macro_position_text_M13(bool clear);

// --- expressions ---------------------------------------------------------------
void release_eval_state_M32(int all);
int parse_location_M32(rimz80_command* record, int output);
// A breakpoint condition, "TRUE" (21) or "CHANGED" (22), checked when it
// is set and kept until the next kernel start; null after the error was
// sent to the host.
struct StoredCondition;
StoredCondition* make_stored_condition_M30(const char* text, int type);
bool eval_condition_M30(StoredCondition* condition);
const char* run_break_expression_M30(const char* macro_text);
const char* quote_name_M30(const char* name);
void clear_value_stack();

}  // namespace rimz80
