// The character stream of the source and its #include files: lines read
// through the host, tabs expanded, trigraphs replaced, lines joined after a
// backslash, kept copies of the lines for diagnostics, the list file and
// the object writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace compiler {

inline constexpr int kMaxIncludeDepth = 50;
inline constexpr std::size_t kMessageCopySize = 512;
inline constexpr int kNoCopies = -1;

struct IncludeLevel {
  std::FILE* handle;
  int file_number;
  std::int32_t line;
  const char* name;
};

// One kept line for the object's source-line records.
struct SourceText {
  const char* text;
  std::size_t length;
  SourceText* next;
};

struct SourceInputState {
  std::FILE* handle = nullptr;  // the current file
  int file_number = 0;
  std::vector<IncludeLevel> stack;
  std::int32_t total_lines = 0;
  int next_file_number = 1;
  std::string line;             // the current physical line with its newline
  std::size_t read_position = 0;
  // Rotating copies of lines for messages; the newest is `message`. The
  // current and previous token and a pending string keep theirs.
  char message_lines[4][kMessageCopySize] = {};
  int message = 0;
  int listing_limit = kNoCopies;
  int object_limit = kNoCopies;
  SourceText* texts_first = nullptr;
  SourceText* texts_last = nullptr;
  std::int32_t kept_lines = 0;
  std::int32_t debug_line = 0;
  const char* pending_list_line = nullptr;
  std::int32_t pending_list_number = 0;
  bool end_of_input = false;
  bool input_finished = false;
  bool pop_pending = false;
  bool directive_line = false;
  bool lines_active = true;
};

// Before the first read: the copy limits and the main source as current.
void init_source_input();
int read_source_line();
int get_source_char();
void push_include_file(const char* name, bool quoted);
void pop_include_file();
int include_depth();
// The message copy a new line may go to: used by neither token position.
int free_message_line();
void copy_line_for_messages(char* destination, const char* source, std::size_t size, std::size_t count);
void list_include_files();
void notify_phase(int n);

}  // namespace compiler
