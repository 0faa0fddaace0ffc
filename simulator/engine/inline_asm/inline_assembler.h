// The assembler core run inside the driver: one statement at a target
// address, its code bytes written into target memory. The core's services
// are bound to the kernel for the duration of the line: memory from the
// kernel's heap (released when the line ends), internal errors to the
// kernel's report, and the fatal stop back to the line's own guard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rimz80::inline_asm {

// The set-up of the first line after a kernel start: the processor options
// are taken from the driver's settings then, and kept until the next kernel
// start. Every line calls it; only the first does anything.
void prepare_inline_assembler();

// No text on success (the address has advanced by the bytes written);
// otherwise the error text, ending in a line feed, and memory untouched.
std::optional<std::string> assemble_inline_line(const char* line, uint32_t& address);

}  // namespace rimz80::inline_asm
