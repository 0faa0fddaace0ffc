// The list file's frame: page breaks, the header block, the source lines
// and the statistics. Every list line ends through list_newline_M00.
#pragma once

#include <cstdint>

namespace toolshared {
struct ArgumentWord;
}

namespace compiler {

struct ListState {
  std::int32_t lines_on_page = 0;  // counting the two lines of the page heading
  std::int32_t page_number = 1;
  int column = 0;  // of the header's frame line
  int indent = 2;
};

// A line break in the list file (nothing without a list file); starts a new
// page when the page is full.
void list_newline_M00();
void new_page_M00();
void list_fill_M00(int c, int count);
void list_header_M00(const toolshared::ArgumentWord* first_argument);
void list_source_line_M00(const char* text, std::int32_t line);
void function_end_page_M00();

// Text into the list file (nothing without a list file).
void list_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
void list_char(int c);

}  // namespace compiler
