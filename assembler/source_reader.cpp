#include "assembler/source_reader.h"

#include <array>
#include <cstring>
#include <memory>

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
  // The line is continued by a backslash; the character served is the
  // first of a continuation line (mark), or the next one will be
  // (mark_next). Kept in one byte, so that a character of a plain line
  // tests one thing.
  std::uint8_t marks = 0;
  std::int32_t total_lines = 0;
  const char* file = "";
  std::uint64_t file_serial = 0;  // the name_serial of file
  std::int32_t line = 0;
};

ReaderState r;

constexpr std::uint8_t kContinued = 1;
constexpr std::uint8_t kMarkNext = 2;
constexpr std::uint8_t kMark = 4;

// The bytes of each open source or include file come in blocks through the
// host's fread on the stream the run opened; include files nest, so each
// depth has its own block, kept from run to run. A block knows its file by
// the stream and the file number, which is new for every include.
constexpr std::size_t kBlockSize = 1 << 16;

struct SourceBlock {
  std::FILE* file = nullptr;
  int file_number = -1;
  std::size_t next = 0;
  std::size_t length = 0;
  bool ended = false;
  std::unique_ptr<unsigned char[]> bytes;
};

std::array<SourceBlock, kMaxIncludeDepth + 1> blocks;

SourceBlock& current_block() {
  SourceBlock& s = blocks[static_cast<std::size_t>(include_depth())];
  const InputFile& input = current_input();
  if (s.file != input.file || s.file_number != input.file_number) {
    s.file = input.file;
    s.file_number = input.file_number;
    s.next = s.length = 0;
    s.ended = false;
    if (!s.bytes) s.bytes = std::make_unique<unsigned char[]>(kBlockSize);
  }
  return s;
}

// False at the end of the file (and on every later call).
bool refill(SourceBlock& s) {
  if (s.ended || s.file == nullptr) return false;
  s.next = 0;
  s.length = host().fread(s.bytes.get(), 1, kBlockSize, s.file);
  s.ended = s.length == 0;
  return !s.ended;
}

// The next byte of the file of the block, or -1 at its end.
int next_byte_of(SourceBlock& s) {
  if (s.next == s.length && !refill(s)) return -1;
  return s.bytes[s.next++];
}

// The next byte of the current file, or -1 at its end.
int next_byte() { return next_byte_of(current_block()); }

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
  r.file_serial = input.name_serial;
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
    int c = next_byte();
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

// Copies the bytes of the block up to a new line, tab or the end of the
// block, as long as the line has room; the byte that stopped the copy is
// left in the block. The text is NUL-terminated afterwards.
void copy_plain_bytes(LineBuffer& b, SourceBlock& s) {
  const unsigned char* from = s.bytes.get() + s.next;
  std::size_t n = s.length - s.next;
  const std::size_t room = static_cast<std::size_t>(kLineBufferSize - 1 - b.length);
  if (n > room) n = room;
  const auto before = [from](const void* found) {
    return static_cast<std::size_t>(static_cast<const unsigned char*>(found) - from);
  };
  if (const void* end = std::memchr(from, '\n', n)) n = before(end);
  if (const void* tab = std::memchr(from, '\t', n)) n = before(tab);
  std::memcpy(b.text + b.length, from, n);
  b.length += static_cast<int>(n);
  b.text[b.length] = '\0';
  s.next += n;
}

// Reads one physical line into the buffer.
LineEnd read_line(LineBuffer& b) {
  b.length = 0;
  b.read = 0;
  b.text[0] = '\0';
  int tab = options().tab_spacing > 0 ? options().tab_spacing : 8;
  for (;;) {
    SourceBlock& block = current_block();
    copy_plain_bytes(b, block);
    int c = next_byte_of(block);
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
  const bool continued = b.length >= 2 && b.text[b.length - 1] == '\n' && b.text[b.length - 2] == '\\';
  r.marks = static_cast<std::uint8_t>((r.marks & ~kContinued) | (continued ? kContinued : 0));
  if (!continued) return;
  b.length -= 2;
  b.text[b.length] = '\0';
}

// A block of the last run's file must not be taken for a new file that
// got the same stream.
void forget_blocks() {
  for (SourceBlock& s : blocks) {
    s.file = nullptr;
    s.file_number = -1;
  }
}

}  // namespace

LineBuffer* line_buffer() { return r.buffer; }
void set_line_buffer(LineBuffer* buffer) { r.buffer = buffer; }
LineBuffer* reader_line_buffer() { return r.reader_buffer; }

namespace {

int next_of(LineBuffer& b) {
  r.marks = static_cast<std::uint8_t>((r.marks & kContinued) | ((r.marks & kMarkNext) != 0 ? kMark : 0));
  int c = static_cast<unsigned char>(b.text[b.read++]);
  if (b.read == b.length && (r.marks & kContinued) != 0) r.marks |= kMarkNext;
  return c;
}

// The first character of the next line, or -1 at the end of the input.
// Kept apart from the call for a character of the line at hand, which is
// nearly every call and needs none of this.
[[gnu::noinline]] int first_of_next_line(LineBuffer& b) {
  for (;;) {
    if (r.end_of_input) return -1;
    if (r.include_ended) {
      r.include_ended = false;
      leave_include_file();
    }
    if (read_line(b) == LineEnd::end_of_input) return -1;
    join_continued_line(b);
    if (b.read < b.length) return next_of(b);
  }
}

}  // namespace

int source_file_getch() {
  LineBuffer& b = *r.buffer;
  if (b.read < b.length) {
    // A line that is not continued has no mark to move on.
    if (r.marks == 0) return static_cast<unsigned char>(b.text[b.read++]);
    return next_of(b);
  }
  return first_of_next_line(b);
}

const char* source_line_ahead(int* count) {
  const LineBuffer& b = *r.buffer;
  if (r.marks != 0 || b.read >= b.length) return nullptr;
  *count = b.length - b.read;
  return b.text + b.read;
}

void skip_source_line_ahead(int count) { r.buffer->read += count; }

const char* position_file() { return r.file; }
std::uint64_t position_file_serial() { return r.file_serial; }
std::int32_t position_line() { return r.line; }
std::int32_t total_lines_read() { return r.total_lines; }
bool continuation_mark() { return (r.marks & kMark) != 0; }
bool line_continued() { return (r.marks & kContinued) != 0; }

void clear_source_reader_A05() {
  r = ReaderState{};
  forget_blocks();
}

void reset_source_reader_A05() {
  r = ReaderState{};
  forget_blocks();
  r.reader_buffer = static_cast<LineBuffer*>(get_memory_AI00(sizeof(LineBuffer)));
  r.reader_buffer->text[0] = '\n';
  r.reader_buffer->text[1] = '\0';
  r.reader_buffer->length = 0;
  r.reader_buffer->read = 0;
  r.buffer = r.reader_buffer;
  r.file = current_input().name;
  r.file_serial = current_input().name_serial;
}

}  // namespace assembler
