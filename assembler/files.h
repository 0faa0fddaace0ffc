// The files of an assembler run: one routine opens every file and keeps
// the list that guards against overwriting; the source file gives the
// module name and the source directory; the include-path list.
#pragma once

#include <cstdint>
#include <cstdio>

namespace assembler {

enum FileKind : int { kTextRead = 0, kBinaryRead = 1, kTextWrite = 2, kBinaryWrite = 3 };

enum FailureMode : int { kReportAndStop = 0, kSilent = 1, kReportAndReturn = 2 };

struct RunFiles {
  std::FILE* source = nullptr;
  std::FILE* object = nullptr;
  std::FILE* list = nullptr;
  std::FILE* command = nullptr;
  const char* object_name = nullptr;  // as recorded
  const char* list_name = nullptr;
  const char* module_name = "";       // base name of the source up to its first '.'
  const char* source_directory = "";  // up to and including the last separator
};

RunFiles& run_files();

// Paths longer than this are not opened.
inline constexpr std::size_t kMaxPathLength = 1014;

// Opens prefix + name (default extension appended when the name has none;
// a final '.' is dropped instead). name_out, when given, receives the
// recorded name.
std::FILE* open_tool_file(FileKind kind, const char** name_out, const char* prefix, const char* name,
                          const char* default_extension, int failure_mode);

// Null name: standard input as "stdin.c" (console program's "-G").
void open_source_file(const char* name);
void open_object_file(const char* name);
void open_object_file_in(const char* prefix);
void open_list_file(const char* name);
void open_list_file_in(const char* prefix);
std::FILE* open_command_file(const char* name);

// Closes list, command, source and object file. Returns the recorded name
// of an output whose data could not be written, or null.
const char* close_run_files();

// The fatal end of an output that could not be written: the message, the
// file removed when it is a regular file, status 3.
[[noreturn]] void output_write_failed(const char* name);

// Removes a file the run wrote, when it is a regular file.
void remove_output_file(const char* name);

void reset_files_A01();

// Include-path list: prefixes in search order. A prefix that is neither
// empty nor ends in '\' or '/' is stored with a '\' appended.
void add_include_path(const char* prefix);
int include_path_count();
const char* include_path(int index);

}  // namespace assembler
