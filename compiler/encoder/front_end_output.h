// The front end's output services as the code generator sees them: object
// items, assembler text, am names and the internal-error report. The
// compiler binds its object writer and text file here; the code generator's
// test harness binds a recorder. While the simulation depth is raised every
// output service does nothing, which is how sizes and legality are measured.
#pragma once

#include <cstdint>

namespace codegen {

struct FrontEndOutput {
  // One item of machine code (Part of the object writer's record): kind word
  // = value kind, size code and part selector of the operand's flags.
  void (*dump_rel_object)(const void* expr, uint32_t kind_word, int32_t value);
  // Room for one instruction; with assembler output on, a new text line.
  void (*reserve_code_space)();
  void (*put_asm_string)(const char* text);
  void (*put_asm_char)(char c);
  void (*put_asm_number)(long value);  // "%1ld"
  // The assembler name of an am; the text lives until the next call.
  const char* (*get_am_name)(const void* am);
  // "In function: %s\nDiagnostic: %s\nLine: %d   P0: %d    P1: %d"; ends the
  // compile and does not return.
  void (*internal_error)(const char* function, const char* diagnostic, int32_t p0, int32_t p1);
};

// Binds the services for the following compile runs.
void bind_front_end_output(const FrontEndOutput& services);

void dump_rel_object_M30(const void* expr, uint32_t kind_word, int32_t value);
void reserve_code_space_M30();
void put_asm_string_M30(const char* text);
void put_asm_char_M30(char c);
void put_asm_number_M30(long value);
const char* get_am_name_M23(const void* am);
[[noreturn]] void internal_error_M30(const char* function, const char* diagnostic, int32_t p0, int32_t p1);

}  // namespace codegen
