// The current input file and the stack of include files.
#pragma once

#include <cstdint>
#include <cstdio>

namespace assembler {

inline constexpr int kMaxIncludeDepth = 10;

// The file the source reader takes its lines from.
struct InputFile {
  std::FILE* file = nullptr;
  const char* name = "";   // as opened; used in positions and __FILE__
  // A number given each time a name is set, never twice in a process: one
  // number stands for one name at one place, whose bytes stay as they are
  // while the name is in use. 0 for the default empty name.
  std::uint64_t name_serial = 0;
  int file_number = 0;     // 0 for the source file
  std::int32_t line = 0;
  int comment_depth = 0;
};

InputFile& current_input();
int include_depth();

// Nesting depths that must balance across an include file; their owners
// (structured assembly, repeat blocks, conditional assembly) install them.
enum class Nesting { structured, repeat, conditional };
struct NestingSeam {
  int (*depth)(Nesting which);
  void (*restore)(Nesting which, int depth);
};
void set_nesting_seam(const NestingSeam& seam);

// Checks the rest of an include line before the file is entered: returns
// false when the statement is to be skipped (reported by the checker).
using IncludeLineCheck = bool (*)();
void set_include_line_check(IncludeLineCheck check);

void set_source_as_current_input(std::FILE* file, const char* name);

// #include and the '$' include line: name as written, quoted ("...") or
// in angle brackets.
void include_file(const char* name, bool quoted);

// The current include file has ended.
void leave_include_file();

// END met inside an include file: warning 18.
void check_end_in_include();

// Closes include files still open (the run ends).
void forget_include_files_A01();
void reset_include_stack_A01();
void reset_include_paths_A01();

}  // namespace assembler
