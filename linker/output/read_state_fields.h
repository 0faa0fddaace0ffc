// The fields of the output phase's per-module read state that the
// relocation-expression machine reads and writes beside its value stack.
#pragma once

#include <cstdint>

namespace linker {

struct ExpressionStart {
  std::uint64_t position = 0;  // stream offset just after the expression's first tag
  std::uint16_t checksum = 0;  // the stream's running checksum there
  std::uint8_t tag = 0;
};

struct VordaReadFields {
  // Object-format version: index operands are 16-bit below 10, VARs from 10.
  std::uint8_t version = 0;
  std::uint32_t check_counter = 0;  // compared unsigned
  ExpressionStart expression_start;
  // Clear whenever the expression start may be recorded.
  bool start_locked = false;
  // Handed to the code-byte writers.
  void* statement_info = nullptr;
  void* module_output_context = nullptr;
};

}  // namespace linker
