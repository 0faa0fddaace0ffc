// The preprocessor's define records as far as the command line needs them
// ("-D", "-U").
#pragma once

namespace assembler {

// Defines the name as a plain symbol with the text; returns whether it had
// a definition already.
bool define_symbol(const char* name, const char* text, int file_number);

// Removes the definition; returns 1 when there was none, else 0.
int undefine_symbol(const char* name);

void reset_define_records();

}  // namespace assembler
