// The data directives the line assembler handles without the assembler
// core: DEFB, DEFW, DEFD, DEFL, DEFS, DEFM and END.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rimz80::inline_asm {

// The directive numbers of the disassembler's name list.
enum class DataDirective { defb, defw, defd, defl, defs, defm, end };

// The directive named by word (exact, upper case), if any.
std::optional<DataDirective> find_data_directive(const std::string& word);

// No text on success (the address has advanced); otherwise the error text
// and memory untouched.
std::optional<std::string> assemble_data_directive(uint32_t& address, DataDirective directive,
                                                   const char* operand);

}  // namespace rimz80::inline_asm
