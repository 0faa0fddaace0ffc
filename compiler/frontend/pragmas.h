// The settings #pragma lines change in the middle of a source: warnings,
// bit-field order, the extension keywords, the code segment name, the
// optimisation goal, default function and data attributes with the user
// segment following declarations go to, and the data alignment.
#pragma once

#include <cstdint>

namespace compiler {

// The table's rows, in search order.
inline constexpr int kPragmaRows = 9;

struct PragmaState {
  bool seen[kPragmaRows] = {};
  bool reversed_bitfields = false;
  std::uint32_t function_flags = 0;
  std::uint32_t code_memory = 0;
  std::int32_t interrupt_vector = 0;
  std::int32_t register_bank = 0;
  std::uint32_t data_attribute = 0;  // 0x1000 dataseg, 0x2000 constseg, or a memory attribute
  int user_segment = 0;              // 0 none
};

// Reads and executes the rest of a #pragma line.
void do_pragma();
// Gives the target a user segment row; an internal error when none is left.
int allocate_user_seg_M02(const char* name, int data_flag, int segment_type);

}  // namespace compiler
