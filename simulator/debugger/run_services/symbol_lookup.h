// Symbol services over the loaded program: names at an address, a one-line
// description of an address, symbol values by name, and look-up of
// module-qualified names ("name", "\name", "module\name").
#pragma once

#include <cstdint>

#include "simulator/debugger/run_services/program_view.h"

namespace rimz80 {

bool is_symbol_char_M60(char c);

// The names of the symbol entries of kinds 1 to 4 at the address, one per
// call: first = 1 starts at the address, 0 goes on from the last call.
const char* symbol_from_address_M60(uint32_t address, uint8_t memory_class, int first);

// ".file\line", "%-14s (%.20s)" with the function, a label, or the address
// text; one static buffer, overwritten by each call.
const char* address_description_M60(uint32_t address);

// 1 when the name has a symbol of kind 1 or 2, or is a register constant.
int symbol_value_M60(const char* name, uint32_t* value, uint8_t* memory_type);

// The position after the name and the blanks after it, or null. Error mode
// 0 reports nothing; others raise the numbered errors, mode 1 also 112 when
// nothing is found.
const char* find_symbol_M60(const char* text, ProgramSymbol* symbol, int error_mode);
const char* find_symbol_text_M60(const char* text, ProgramSymbol* symbol, int error_mode);

// The next symbol of the name after previous (null: the first) whose kind
// is a or b; false at the end.
bool next_symbol_of_kinds_M60(const char* name, const ProgramSymbol* previous, uint8_t a,
                              uint8_t b, ProgramSymbol* next);

// For the in-line assembler: value and memory type of a qualified name.
const char* asymbol_M60(const char* name, uint32_t* value, uint8_t* memory_type, int error_mode);

int str_compare(const char* a, const char* b);
void str_copy(char* destination, const char* source);
int str_size(const char* text);

void reset_symbol_lookup_M60();

}  // namespace rimz80
