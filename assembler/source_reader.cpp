#include "assembler/source_reader.h"

#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/host.h"
#include "assembler/include_stack.h"
#include "assembler/labels.h"
#include "assembler/option_state.h"

namespace assembler {
namespace {

struct ReaderState {
  LineBuffer* reader_buffer = nullptr;
  LineBuffer* buffer = nullptr;
  bool end_of_input = false;
  bool include_ended = false;
  bool continued = false;
  bool mark_next = false;
  bool mark = false;
  std::int32_t total_lines = 0;
  const char* file = "";
  std::int32_t line = 0;
};

ReaderState r;

enum class LineEnd { finished, end_of_input };

void store(LineBuffer& b, char c) {
  b.text[b.length++] = c;
  b.text[b.length] = '\0';
}

void count_line() {
  InputFile& input = current_input();
  ++input.line;
  ++r.total_lines;
  host().line_progress(r.total_lines);
  r.file = input.name;
  r.line = input.line;
}

// End of file while reading a line; false when reading goes on in the
// including file.
bool end_of_file(LineBuffer& b, LineEnd* end) {
  // A file that fails to read (EIO, a file of /proc) is not a short file.
  InputFile& input = current_input();
  if (host().ferror(input.file) != 0) {
    fatal_text("Could not open file: '%s'\n", input.name);
    fatal_exit_A01();
  }
  if (include_depth() > 0) {
    if (b.length == 0) {
      leave_include_file();
      return false;
    }
    store(b, '\n');
    r.include_ended = true;
    *end = LineEnd::finished;
    return true;
  }
  r.end_of_input = true;
  if (b.length == 0) {
    *end = LineEnd::end_of_input;
    return true;
  }
  store(b, '\n');
  *end = LineEnd::finished;
  return true;
}

// The rest of an over-long physical line is dropped.
void drop_rest_of_line() {
  for (;;) {
    int c = host().getc(current_input().file);
    if (c == '\n') return;
    if (c != -1) continue;
    if (include_depth() > 0)
      r.include_ended = true;
    else
      r.end_of_input = true;
    return;
  }
}

void truncate_line(LineBuffer& b) {
  // A tab that passes the end is cut to the blanks that fit.
  while (b.length < kLineBufferSize - 1) store(b, ' ');
  store(b, '\n');
  count_line();
  if (!name_entry_flags().false_if_skip) {
    set_number_argument_A01(kLineBufferSize);
    user_error_A01(5, nullptr);
  }
  drop_rest_of_line();
}

// Reads one physical line into the buffer.
LineEnd read_line(LineBuffer& b) {
  b.length = 0;
  b.read = 0;
  b.text[0] = '\0';
  int tab = options().tab_spacing > 0 ? options().tab_spacing : 8;
  for (;;) {
    int c = host().getc(current_input().file);
    LineEnd end;
    if (c == -1) {
      if (end_of_file(b, &end)) {
        if (end == LineEnd::finished) count_line();
        return end;
      }
      continue;
    }
    if (c == '\n') {
      store(b, '\n');
      count_line();
      return LineEnd::finished;
    }
    if (c == '\t') {
      int blanks = tab - b.length % tab;
      if (b.length + blanks > kLineBufferSize - 1) {
        truncate_line(b);
        return LineEnd::finished;
      }
      for (int i = 0; i < blanks; ++i) store(b, ' ');
      continue;
    }
    if (b.length == kLineBufferSize - 1) {
      truncate_line(b);
      return LineEnd::finished;
    }
    store(b, static_cast<char>(c));
  }
}

// A backslash before the new line joins the next physical line.
void join_continued_line(LineBuffer& b) {
  r.continued = b.length >= 2 && b.text[b.length - 1] == '\n' && b.text[b.length - 2] == '\\';
  if (!r.continued) return;
  b.length -= 2;
  b.text[b.length] = '\0';
}

}  // namespace

LineBuffer* line_buffer() { return r.buffer; }
void set_line_buffer(LineBuffer* buffer) { r.buffer = buffer; }
LineBuffer* reader_line_buffer() { return r.reader_buffer; }

int source_file_getch() {
  LineBuffer& b = *r.buffer;
  for (;;) {
    if (b.read < b.length) {
      r.mark = r.mark_next;
      r.mark_next = false;
      int c = static_cast<unsigned char>(b.text[b.read++]);
      if (b.read == b.length && r.continued) r.mark_next = true;
      return c;
    }
    if (r.end_of_input) return -1;
    if (r.include_ended) {
      r.include_ended = false;
      leave_include_file();
    }
    if (read_line(b) == LineEnd::end_of_input) return -1;
    join_continued_line(b);
  }
}

const char* position_file() { return r.file; }
std::int32_t position_line() { return r.line; }
std::int32_t total_lines_read() { return r.total_lines; }
bool continuation_mark() { return r.mark; }
bool line_continued() { return r.continued; }

void clear_source_reader_A05() { r = ReaderState{}; }

void reset_source_reader_A05() {
  r = ReaderState{};
  r.reader_buffer = static_cast<LineBuffer*>(get_memory_AI00(sizeof(LineBuffer)));
  r.reader_buffer->text[0] = '\n';
  r.reader_buffer->text[1] = '\0';
  r.reader_buffer->length = 0;
  r.reader_buffer->read = 0;
  r.buffer = r.reader_buffer;
  r.file = current_input().name;
}

}  // namespace assembler
