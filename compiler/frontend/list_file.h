// The list file's line frame: every line the compiler writes into the list
// file ends through list_newline_M00.
#pragma once

namespace compiler {

// A line break in the list file (nothing without a list file).
void list_newline_M00();

// Text into the list file (nothing without a list file).
void list_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
void list_char(int c);

}  // namespace compiler
