// The files of a compile run. Every file is opened through open_file_M03,
// which composes the name, refuses to overwrite a file the run already
// uses and records the file with its last-write time; close_files_M03 ends
// them all. All file opening and output writing of the compiler stays in
// files.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace compiler {

enum FileType : int { kReadText = 0, kReadBinary = 1, kWriteText = 2, kWriteBinary = 3 };
enum FailureMode : int { kFailureEndsRun = 0, kFailureSilent = 1 };

inline constexpr std::size_t kMaxFileName = 190;
inline constexpr int kOutputFileNumber = 65535;

struct OpenedFile {
  OpenedFile* next;
  const char* name;  // as opened; names keep their spelling
  int type;
  int number;
  unsigned char time[6];  // year-1900, month, day, hour, minute, second; 255: unknown
  std::int16_t reopened;
};

struct IncludePrefix {
  IncludePrefix* next;
  const char* prefix;
};

// What the opened-file list holds under one name, letter case ignored.
struct OpenedName {
  bool written = false;
  bool read = false;
  int first_text_number = -1;  // number of the first text read, -1 none
};

struct RunFiles {
  std::FILE* source_handle = nullptr;
  std::FILE* object_handle = nullptr;
  const char* object_name = nullptr;
  const char* list_name = nullptr;
  std::FILE* asm_handle = nullptr;
  const char* asm_name = nullptr;
  std::FILE* preprocessor_handle = nullptr;
  const char* preprocessor_name = nullptr;
  std::FILE* command_handle = nullptr;
  const char* source_base_name = "";
  OpenedFile* opened_first = nullptr;
  OpenedFile* opened_last = nullptr;
  std::map<std::string, OpenedName> opened_names;  // keyed by the lower-case name
  IncludePrefix* prefixes_first = nullptr;
  IncludePrefix* prefixes_last = nullptr;
  bool closing = false;
};

std::FILE* open_file_M03(int type, const char** name_out, const char* prefix, const char* name,
                         const char* default_ext, int failure_mode, int number, int* number_out);

// Null name: the console's standard input as "stdin.c" ("-G").
int open_source_file_M03(const char* name);
std::FILE* open_command_file_M03(const char* name);
int add_include_prefix_M03(const char* prefix);
const char* file_name_start_M03(const char* name);
int to_lower_M03(int c);

// The run's outputs, opened under a name or a prefix plus the source's base name.
enum class Output { object, list, assembler, preprocessor };
void open_output_named(Output output, const char* name);
void open_output_in(Output output, const char* prefix);

// Closes the include files still open (at a fatal end).
void close_include_files();

// Closes every file of the run. Objects and assembler outputs of a run with
// errors are removed; a write error of an output ends the run with status 3.
void close_files_M03();

}  // namespace compiler
