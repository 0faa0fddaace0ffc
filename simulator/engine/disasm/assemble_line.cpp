/*
 * Lets the kernel's current disassembler write the instruction at a host address into the caller's
 * buffer, and converts addresses on the way in and out.
 */
#include "simulator/engine/disasm/assemble_line.h"

#include <algorithm>
#include <cstring>

#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace rimz80::disasm {

uint32_t assemble_line_M22(uint32_t address, char* line, uint32_t address_scale) {
  if (!line || line[0] != '\0') return address;
  Disassembler* disassembler = current_disassembler();
  if (!disassembler) return address;
  const uint32_t scale = address_scale ? address_scale : 1;

  uint32_t result = address;
  under_recovery_point([&] {
    uint32_t at = address * scale;
    const char* text = disassembler->disassemble_instruction(at, kInstructionForm);
    const size_t length = std::min<size_t>(std::strlen(text), kAsmLineBufferSize - 1);
    std::memcpy(line, text, length);
    line[length] = '\0';
    // With a scale of 2, host address 100H reads at 200H; a two-byte instruction ends at 202H,
    // giving 101H.
    result = at / scale;
  });
  return result;
}

}  // namespace rimz80::disasm
