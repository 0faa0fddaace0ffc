// The assembly window over the line cache: building the cache around an
// address, scrolling it a line at a time in both directions although
// instructions have different lengths, copying the window's lines for the
// host, and the current-PC and breakpoint marks on cached lines.
//
// What the window needs of the driver (the disassembler, the program's
// address tree and statements, breakpoints, the host) comes through
// AsmWindowServices, so that the algorithms run with a fake disassembler in
// the unit tests.
#pragma once

#include <cstdint>

#include "simulator/debugger/asm_cache/asm_line_cache.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

// A statement of the program at an address, as a source entry of the window.
struct AsmSourceStatement {
  uint32_t first_line = 0;
  uint16_t line_count = 0;
  const void* source_item = nullptr;  // the source-file record of its module
  bool function_has_lines = true;     // its function record carries line information
  uint32_t function_first_line = 0;
};

struct AsmWindowServices {
  // The listing-form lines of the instruction at the address, label lines
  // first and separated by line feeds; next gets the address after it (0
  // when disassembly cannot go on).
  const char* (*disassemble)(uint32_t address, uint32_t* next);
  uint32_t (*address_mask)();
  // Bit 0 when the address is the current PC, bit 2 when a breakpoint is set.
  uint8_t (*line_flags)(uint32_t address);
  // The next and the nearest lower address the program records in code
  // memory; 0 when there is none.
  uint32_t (*next_known_address)(uint32_t address);
  uint32_t (*previous_known_address)(uint32_t address);
  bool (*statement_at)(uint32_t address, AsmSourceStatement* statement);
  // Message 1127: the host's line count for a source item, 0 when unknown.
  intptr_t (*request_asm_line)(const void* source_item);
  // Message 1133.
  void (*send_mark)(uint32_t host_address, int flags, int notify);
  // The identifier the host knows a source item's file by.
  uint32_t (*file_id)(const void* source_item);
  void (*internal_error)(const char* function, const char* diagnostic);
};

void bind_asm_window_services(const AsmWindowServices& services);

// What the level command's statement view needs of the driver besides the
// window's own services.
struct AsmStatementServices {
  // The code address of the statement at a line (1-based) of the named
  // source file; the stop address when the file has no statement there.
  uint32_t (*statement_address)(const char* file, uint32_t line);
  // Whether the address lies in code memory.
  bool (*valid_code_address)(uint32_t address);
  // Numbered error 23 with the address; does not return.
  void (*no_code_at)(uint32_t address);
  void (*clear_pc_mark)();
  // Message 1128.
  void (*send_position)(int view_kind, intptr_t value);
};

void bind_asm_statement_services(const AsmStatementServices& services);

// The most lines one call serves: the ring holds one node more.
constexpr int kAsmWindowMaxLines = kAsmCacheNodes - 1;

void fill_around_M22(uint32_t address, int window_lines);
uint32_t add_code_lines_M22(uint32_t address, int* line_counter);
int add_source_lines_M22(uint32_t address);
void advance_tail_M22();
void cut_instruction_M22(uint32_t address, uint32_t boundary);
void move_top_back_M22(int lines);
void show_address_M22(uint32_t address, int window_lines);
int scroll_cache_M22(int lines, int window_lines);
int extend_forward_M22(int lines);
AsmCacheNode* find_cache_line_M22(uint32_t address);
int window_line_of_M22(uint32_t address, int window_lines);
bool is_label_line_M22(const AsmCacheNode* node);

// Writes at most window_lines records from the window's first line; returns
// how many lines there were.
int copy_window_M22(int window_lines, rimz80_asm_line* records);

// The address (host units) of the first code line at or after the window's
// first line, else the nearest one before it; 0 (after the internal error
// "No code line") when the cache has none.
uint32_t asm_origo_address_M22();
// The same for the source-position services.
uint32_t GetAsmOrigoAddress_M22();

void set_asm_window_pos_M22(uint32_t address, int bits, int set, int always_notify);

// The level command to assembler level: the window shows the statement at
// the record's source file (text) and 0-based line (action), its window
// line count in the length field. A position given for the assembly view
// (location kind 4, view word 2) is sent to the host with message 1128 as
// kind 2 and the address; any other record as kind 0.
void show_statement_M22(rimz80_command* record);

}  // namespace rimz80
