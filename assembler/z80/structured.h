// Structured assembly: IF/ELSEIF/ELSE/ENDIF, WHILE/ENDW, REPEAT/UNTIL,
// FOR/ENDF, SWITCH/CASE/DEFAULT/ENDS, BREAK and CONTINUE on A and the
// flags. Each statement writes plain Z80 lines that are read next, like
// source lines, through the expansion reader.
#pragma once

#include <string>

namespace assembler {
struct IdentNode;
}

namespace assembler::z80 {

inline constexpr int kStatementBufferSize = 256;
inline constexpr int kGeneratedTextSize = 800;

// The handler of all structured keywords.
void structured_entry_B06(assembler::IdentNode* label);

// The lines of one statement (keyword kind -1..-16 and the text after it),
// with the frames changed as the statement says; empty on an error. For
// tests and the handler.
std::string structured_lines_B06(int keyword_kind, const std::string& text);

void reset_structured_B06();

}  // namespace assembler::z80
