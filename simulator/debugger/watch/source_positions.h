// Source positions and line marks: position texts, the statement marks of
// the PC and breakpoints, and what the source windows ask of the program.
#pragma once

#include <cstdint>

#include "simulator/debugger/program_db/program_db.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

// Statement marks.
enum StatementMark : uint8_t { kMarkPc = 1, kMarkPcInside = 2, kMarkBreak = 4, kMarkBreakInside = 8 };

// 0 when the text is no position text, -1 for a valid one, else the number
// of the error that describes it (its argument already set).
int parse_source_position_M21(const char* text, source_file_M01** file, uint32_t* line,
                              uint32_t* ordinal);
const stmt_entry_M01* range_statement_by_ordinal_M21(const source_file_M01* file, uint32_t line,
                                                      uint32_t ordinal);
// The range's first listed statement; for a range of several statements
// the one that lies in the function holding the PC (past its entry), else in
// the first function of that module that holds one.
const stmt_entry_M01* range_statement_M21(const source_range_M01* range);
// A code address through the target's address-translation hook, when the
// target has one.
uint32_t code_address_hook_M21(uint32_t address);
const source_file_M01* current_source_file_M21();

// A breakpoint's location text that is a source position: its statement's
// address, the text rewritten ".file\line,ordinal". False for other texts;
// an invalid position raises its numbered error.
bool break_position_text_M21(rimz80_command* record);
uint32_t statement_address_M21(const source_file_M01* file, uint32_t line);

stmt_entry_M01* set_statement_mark_M21(uint32_t address, uint8_t mark, bool on);
void send_line_marks_M21(const stmt_entry_M01* statement, uint16_t flag);
void mark_break_line_M21(uint32_t address);
void unmark_break_line_M21(uint32_t address);
void clear_pc_mark_M21(int redraw);
void update_pc_position_M21(uint32_t address);
void mark_pc_line_M21(uint32_t address);
void show_position_M21(rimz80_command* record);
void report_position_M21();

// The exports of the source windows.
void ReportFileDisplayAttributes_M21(const char* file, uint8_t* marks, int count);
const char* ReportCursorStatement_M21(const char* file, const char* line_text, int line, int column,
                                      rimz80_cursor_statement* record);
int ReportLineAttribute_M21(const char* file, const char* line_text, int line, int unused,
                            rimz80_line_attribute* records);
int GetFileFunctions_M21(const char* file, rimz80_file_function* record);
// 1 when the record's valid flag was set, else 0.
int getAddressInfo_M21(const char* text, rimz80_address_info* record);
// The kernel's form: whether the text names a code address, and which.
bool getAddressInfo_M21(const char* text, bool* found, uint32_t* address);

// Forgets the PC statement and the function iterator (kernel start).
void reset_source_positions_M21();

}  // namespace rimz80
