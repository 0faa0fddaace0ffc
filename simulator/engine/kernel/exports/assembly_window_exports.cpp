// The driver's exports of the assembly window.
#include "platform/export.h"
#include "simulator/debugger/asm_cache/asm_line_cache.h"
#include "simulator/engine/disasm/assemble_line.h"
#include "simulator/engine/inline_asm/line_assembler.h"
#include "simulator/engine/kernel/recovery_point.h"

Z80_EXPORT uint32_t assemble_M22(uint32_t address, char* line) {
  uint32_t next = address;
  rimz80::export_guard("assemble_M22", [&] {
    const uint32_t scale = rimz80::asm_code_space_M22().scale;
    // An empty line asks for the instruction at the address; any other is
    // assembled there.
    if (line && line[0] != '\0')
      next = rimz80::inline_asm::assemble_line_M22(address, line, scale);
    else
      next = rimz80::disasm::assemble_line_M22(address, line, scale);
  });
  return next;
}
