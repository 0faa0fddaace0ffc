// The body of the driver export assemble_M22 (address, line): with an empty
// line the instruction at the address is disassembled in instruction form
// into the caller's line buffer and the next address is returned. A line to
// assemble is the in-line assembler's; until it exists the address comes
// back unchanged. Addresses are in host units (the code space's address
// scale, 1 on this target).
#pragma once

#include <cstdint>

namespace rimz80::disasm {

// The host's line buffer: at most kAsmLineBufferSize - 1 characters and the
// terminating zero are copied into it.
constexpr int kAsmLineBufferSize = 512;

// Runs under its own recovery point: a numbered error inside ends it with the
// address unchanged.
uint32_t assemble_line_M22(uint32_t address, char* line, uint32_t address_scale);

}  // namespace rimz80::disasm
