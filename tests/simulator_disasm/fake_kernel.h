// The kernel services the engine and the disassembler call, answered by a
// fake: a symbol table the test fills, and numbered errors that leave by the
// kernel's recovery point.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace disasm_fake {

struct Kernel {
  std::map<std::string, uint32_t> symbols;
  std::vector<int> errors, fatals, warnings;
  std::vector<std::string> internals;
  bool fatal_seen = false;
  // What the memory-location query answers for code memory.
  uint32_t code_size = 0x10000;
  uint8_t unit_bits = 8;
  std::vector<uint8_t> queried_spaces, queried_kinds;
  uint32_t memory_writes = 0;
};

Kernel& kernel();
void reset_kernel();

}  // namespace disasm_fake
