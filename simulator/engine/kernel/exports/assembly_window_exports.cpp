// The driver's exports of the assembly window.
#include "platform/export.h"
#include "simulator/debugger/asm_cache/asm_line_cache.h"
#include "simulator/debugger/asm_cache/asm_window.h"
#include "simulator/engine/inline_asm/asm_window_binding.h"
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

namespace {

// Host addresses in code units.
uint32_t code_units(uint32_t host_address) {
  const uint32_t scale = rimz80::asm_code_space_M22().scale;
  return host_address * (scale ? scale : 1);
}

int served_lines(int lines) {
  if (lines < 0) return 0;
  return lines > rimz80::kAsmWindowMaxLines ? rimz80::kAsmWindowMaxLines : lines;
}

}  // namespace

// Returns the number of records written.
Z80_EXPORT int LoadAbsAddr_M22(uint32_t address, int lines, rimz80_asm_line* records) {
  int written = 0;
  rimz80::export_guard("LoadAbsAddr_M22", [&] {
    const int n = served_lines(lines);
    if (!records || n == 0 || !rimz80::asm_cache_control_M22()) return;
    rimz80::use_driver_window_services();
    rimz80::under_recovery_point([&] {
      rimz80::show_address_M22(code_units(address), n);
      written = rimz80::copy_window_M22(n, records);
    });
  });
  return written;
}

Z80_EXPORT int16_t ScrollAsmLines_M22(int lines, int window_lines, rimz80_asm_line* records) {
  int16_t moved = 0;
  rimz80::export_guard("ScrollAsmLines_M22", [&] {
    const int n = served_lines(window_lines);
    if (!records || n == 0 || !rimz80::asm_cache_control_M22()) return;
    rimz80::use_driver_window_services();
    const bool done = rimz80::under_recovery_point([&] {
      const int result = rimz80::scroll_cache_M22(lines, n);
      rimz80::copy_window_M22(n, records);
      moved = static_cast<int16_t>(result);
    });
    if (!done) moved = 0;
  });
  return moved;
}

Z80_EXPORT uint32_t GetAsmOrigoAddress_M22() {
  uint32_t address = 0;
  rimz80::export_guard("GetAsmOrigoAddress_M22", [&] {
    rimz80::use_driver_window_services();
    rimz80::under_recovery_point([&] { address = rimz80::asm_origo_address_M22(); });
  });
  return address;
}
