// Small pieces of the list file that the compiler and the assembler print
// the same way.
#pragma once

#include <cstdint>
#include <cstdio>

#include "runtime/tool_host.h"
#include "runtime/toolshared/argument_list.h"

namespace toolshared {

// The word framed by its flags ('[' ']' for the extension variable, '(' ')'
// for a command file), then a blank.
void print_argument_word(const tool_host_table& host, std::FILE* list, const ArgumentWord& word);

// "%9d" for the main file (number 0 or less); else " %6d:%1d" with the line
// and the file number, the blank only for numbers below 10.
void print_line_number(const tool_host_table& host, std::FILE* list, int file_number,
                       std::int32_t line);

}  // namespace toolshared
