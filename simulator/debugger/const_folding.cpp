/*
 * Sends constant-folding diagnostics in pieces to a replaceable output function, the prefix chosen
 * by error kind first and the optional text after it. The chosen output is shared by all callers.
 */
#include "simulator/debugger/const_folding.h"

#include <cstdio>

namespace debugger {

namespace {

ConstFoldingOutput current_output = write_to_standard_error;

const char* prefix_of(int kind) {
  switch (kind) {
    case kind_silent: return nullptr;
    case kind_internal: return "Const_Folding - Internal error ";
    case kind_operand: return "Const_Folding - Operand error ";
    case kind_operation: return "Const_Folding - Operation error ";
    case kind_function: return "Const_Folding - Function error ";
    default: return "Const_Folding - Error error ";
  }
}

}  // namespace

void write_to_standard_error(const char* piece) { std::fputs(piece, stderr); }

// Returns the previous output so that a caller can restore it; null selects standard error, which
// keeps current_output callable.
ConstFoldingOutput set_const_folding_output(ConstFoldingOutput output) {
  ConstFoldingOutput previous = current_output;
  current_output = output ? output : write_to_standard_error;
  return previous;
}

void const_folding_error(int kind, const char* text) {
  const char* prefix = prefix_of(kind);
  // The silent kind has no prefix and drops the text as well.
  if (!prefix) return;
  current_output(prefix);
  if (text) current_output(text);
}

}  // namespace debugger
