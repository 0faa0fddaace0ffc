// Reports of typed-value misuse. A report never stops the operation that
// raised it: the caller writes it and goes on.
#pragma once

namespace debugger {

// Report kinds and the prefix each one writes.
enum ConstFoldingKind : int {
  kind_silent = 0,     // nothing is written
  kind_internal = 1,   // "Const_Folding - Internal error "
  kind_operand = 2,    // "Const_Folding - Operand error "
  kind_operation = 3,  // "Const_Folding - Operation error "
  kind_function = 4,   // "Const_Folding - Function error "
};

// Writes the kind's prefix and then the text (none when null), without a
// line end, through the report output.
void const_folding_error(int kind, const char* text);

// The report output: every piece of a report goes through one function.
// Reports go to standard error so that they never mix into the simulated
// program's terminal output on standard output. Tests install their own.
using ConstFoldingOutput = void (*)(const char* piece);
ConstFoldingOutput set_const_folding_output(ConstFoldingOutput output);
void write_to_standard_error(const char* piece);

}  // namespace debugger
