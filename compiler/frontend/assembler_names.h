// Names in the assembler output.
#pragma once

#include <string>

namespace compiler {

// Whether the assembler reads the name, in any case, as one of its words.
bool is_assembler_word(const char* name);

// The name as the assembler text writes it: back-quoted when it is one of
// the assembler's words or holds a character other than letters, digits,
// '_' and '?' (or begins with a digit), as it is otherwise.
std::string assembler_text_name(const char* name);

}  // namespace compiler
