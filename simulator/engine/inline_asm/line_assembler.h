// One line typed into the assembly window, assembled at an address into
// target memory: the body of assemble_M22 for a non-empty line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rimz80::inline_asm {

// The working copy of a line: longer lines are refused.
constexpr int kLineBufferSize = 1024;

// No text on success, with the address advanced past the bytes written;
// otherwise the error text.
std::optional<std::string> assemble_line(uint32_t& address, const char* line);

// assemble_M22 with a non-empty line, address in host units: on success the
// window's line cache is emptied and the next address returned; on failure
// the text goes to the host and the address comes back unchanged.
uint32_t assemble_line_M22(uint32_t address, const char* line, uint32_t address_scale);

}  // namespace rimz80::inline_asm
