// One line of the listing: line number, cycle count, location, code
// bytes, the source text broken at the list width, and the continuation
// lines of code bytes.
#pragma once

#include <cstdint>

#include "assembler/statement_record.h"

namespace assembler {

// A source (or generated) line of the statement, or one of its diagnostic
// lines (diagnostic true: no line number, location or code).
void print_listing_line_A01(StatementRecord* statement, const char* text, bool diagnostic);

// The cycle total of the module so far; CYCLES sets it.
std::int32_t module_cycles_A01();
void set_module_cycles_A01(std::int32_t total);
// The module's cycle count is shown only while it has no diagnostics.
void set_module_has_diagnostics_A01(bool has);

// Per module: the cycle total, the half-cycle carry and the line numbers.
void start_module_lines_A01();
void reset_listing_line_A01();

}  // namespace assembler
