// The run-time library table and its questions.
#pragma once

#include <array>
#include <cstdint>

namespace codegen {

struct LibraryRow {
  const char* name;  // null in rows 0 and 177
  uint16_t code;     // the row number; row 0 holds 177, row 177 holds 0
  uint32_t in_mask;  // registers and flags the routine reads (bit n: register n)
  uint32_t out_mask; // registers and flags it changes
};

constexpr int kLibraryRows = 178;
constexpr int kLastLibraryCode = 176;
extern const std::array<LibraryRow, kLibraryRows> kLibraryTable;

const LibraryRow& get_library_info_P50(int code);
// -4 for the routines that take their second 32-bit operand from the stack.
int lib_call_stack_effect_P50(int code);

}  // namespace codegen
