// The physical-line reader of the source and include files: the bottom
// character source of every module.
#pragma once

#include <cstdint>

namespace assembler {

// A line holds at most this many bytes with its new line.
inline constexpr int kLineBufferSize = 2048;

struct LineBuffer {
  char text[kLineBufferSize + 1];  // NUL after the line
  int length;
  int read;  // position of the next character to serve
};

// The buffer the reader fills; macro replay puts its own there for a while.
LineBuffer* line_buffer();
void set_line_buffer(LineBuffer* buffer);
LineBuffer* reader_line_buffer();

int source_file_getch();

// The characters of the line at hand after the one served last, as
// source_file_getch would serve them, when no continuation mark is to be
// moved on; null otherwise. count receives how many there are.
const char* source_line_ahead(int* count);
// The next count characters (at most those ahead) are taken as served.
void skip_source_line_ahead(int count);

// File name and line number of the line in the buffer.
const char* position_file();
// The input's name_serial for position_file (include_stack.h): equal
// numbers, other than 0, mean the same name.
std::uint64_t position_file_serial();
std::int32_t position_line();
// Physical lines read in the run.
std::int32_t total_lines_read();
// The first character after a continued (backslash-joined) line is being
// served: the line skippers hand the finished line to the listing then.
bool continuation_mark();
bool line_continued();

void reset_source_reader_A05();
// Drops every pointer of the last run (its line buffer, its file name)
// without taking memory: the run's memory is not set up yet.
void clear_source_reader_A05();

}  // namespace assembler
