/*
 * Looks up rows of the run-time library table and the stack effect of its routines, stopping with
 * an internal error on a bad code.
 */
#include "compiler/codegen/library_table.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

const LibraryRow& get_library_info_P50(int code) {
  if (code < 1 || code > kLastLibraryCode) internal_error_M30("get_library_info_P50", "index out of range", code, 0);
  const LibraryRow& row = kLibraryTable[code];
  // Catches a row that sits at the wrong index.
  if (row.code != code) internal_error_M30("get_library_info_P50", "illegal index", row.code, code);
  return row;
}

int lib_call_stack_effect_P50(int code) {
  return (code >= 33 && code <= 41) || (code >= 63 && code <= 67) ? -4 : 0;
}

}  // namespace codegen
