// Turns the text of a command file or of TOVIK_ENVPAR into argument words,
// inserted into the argument list after a given word. One procedure serves
// both; comments, line continuation and the source file name belong to
// command files only.
#pragma once

#include <cstdio>
#include <string>

#include "linker/driver/argument_list.h"

namespace linker {

// Reads an open command file (closed by the caller). The words carry the
// file name and their line and column. No word at all is fatal error 54.
void tokenize_command_file(ArgumentWord* after, std::FILE* file, const std::string& file_name);

// The same rules over a text, as a command file's contents (for tests).
void tokenize_command_text(ArgumentWord* after, const std::string& text,
                           const std::string& file_name);

// The words of TOVIK_ENVPAR. No word at all is fatal error 55.
void tokenize_environment_text(ArgumentWord* after, const char* text);

}  // namespace linker
