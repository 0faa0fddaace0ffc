// The host table of the compiler's fuzz targets: the console is dropped,
// the exit slot throws the status back to the target, the memory of a run
// is freed before the next one, and only plain names in the target's
// scratch directory are opened, so that an input can neither read a device
// that never ends nor write anywhere else. An internal error that is not
// one of the intended limits ends the process as a finding.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/run_context.h"
#include "platform/text_file.h"
#include "runtime/tool_host.h"
#include "runtime/tool_library.h"

namespace compiler_fuzz {

struct RunEnded {
  int status;
};

inline char scratch[64];
inline std::vector<void*> blocks;

// The files a run opened and has not closed: a run the host ends itself
// (after its thousandth error) leaves them to the target.
inline std::vector<std::FILE*> open_files;

inline void free_blocks() {
  for (void* block : blocks) std::free(block);
  blocks.clear();
  for (std::FILE* file : open_files) std::fclose(file);
  open_files.clear();
}

inline void empty_scratch() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) unlink(entry->d_name);
  }
  closedir(dir);
}

inline void remove_scratch() {
  empty_scratch();
  if (chdir("/") == 0) rmdir(scratch);
}

inline bool write_file(const char* name, const std::string& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// '\\' and ':' separate paths for the tools as well as '/'.
inline bool plain_name(const char* name) {
  return name[0] != '\0' && std::strpbrk(name, "/\\:") == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

// A flood of diagnostics (an input whose macros expand to a hundred
// thousand bad characters) shows nothing new after its first thousand
// errors, only time: the run ends there, as the exit slot ends it.
inline void counts(int errors, int) {
  if (errors > 1000) throw RunEnded{2};
}
// An internal error on an input that gave no error before it is a
// finding: the compiler took a source it should have compiled or refused
// with a numbered error. The process ends, so libFuzzer keeps the input.
// The intended ones are limits of the compiler itself: more than forty
// nested ?: operators, and a call of a library routine the code generator
// expands in place (strcpy, memset, ...) with no declaration and the wrong
// number of arguments.
struct IntendedInternalError {
  const char* function_prefix;
  const char* diagnostic;
};
inline constexpr IntendedInternalError kIntendedInternalErrors[] = {
    {"build_tree - M26", "Too many nested ?-mark operators"},
    {"Intrinsic ", "Illegal number of params"},
};
inline int message(int kind, const char* format, ...) {
  if (kind != 0) return 0;
  va_list args;
  va_start(args, format);
  const char* function = va_arg(args, const char*);
  const char* diagnostic = va_arg(args, const char*);
  va_end(args);
  for (const IntendedInternalError& intended : kIntendedInternalErrors) {
    if (std::strncmp(function, intended.function_prefix, std::strlen(intended.function_prefix)) == 0 &&
        std::strcmp(diagnostic, intended.diagnostic) == 0)
      return 0;
  }
  std::fprintf(stderr, "internal error: %s: %s\n", function, diagnostic);
  std::abort();
}
inline int phase(int) { return 0; }
inline int line_progress(std::int32_t) { return 0; }
inline void exit_run(int status) { throw RunEnded{status}; }
inline int close_file(std::FILE* file) {
  for (auto f = open_files.begin(); f != open_files.end(); ++f)
    if (*f == file) {
      open_files.erase(f);
      break;
    }
  return std::fclose(file);
}
// The fast path of a target: a source read from memory, and outputs whose
// bytes are not looked at written to /dev/null. Each has an empty stand-in
// in the scratch directory, which is all the compiler's file-time and
// overwrite checks look at.
struct MemoryFiles {
  const char* source = nullptr;  // its text is `source_text`
  std::string source_text;
  std::vector<std::string> discarded;
};
inline MemoryFiles memory_files;

inline bool make_stand_in(const char* name) {
  std::FILE* f = std::fopen(name, "wb");
  return f != nullptr && std::fclose(f) == 0;
}

inline std::FILE* open_memory_file(const char* name, const char* mode) {
  MemoryFiles& m = memory_files;
  if (m.source != nullptr && std::strcmp(name, m.source) == 0 && mode[0] == 'r') {
    if (m.source_text.empty()) return std::fopen("/dev/null", "r");
    std::FILE* raw = fmemopen(m.source_text.data(), m.source_text.size(), "r");
    return raw != nullptr && std::strcmp(mode, "rt") == 0 ? platform::text_filter(raw) : raw;
  }
  if (mode[0] == 'w') {
    for (const std::string& d : m.discarded)
      if (d == name) return std::fopen("/dev/null", "w");
  }
  return nullptr;
}

inline std::FILE* opened(std::FILE* file) {
  if (file != nullptr) open_files.push_back(file);
  return file;
}
inline std::FILE* open_file(const char* name, const char* mode) {
  if (!plain_name(name)) return nullptr;
  if (std::FILE* memory = open_memory_file(name, mode)) return opened(memory);
  if (std::strcmp(mode, "rt") == 0) return opened(platform::open_text_file(name));
  return opened(std::fopen(name, std::strcmp(mode, "wt") == 0 ? "w" : mode));
}
inline void* allocate(std::size_t bytes) {
  void* block = std::malloc(bytes);
  if (block != nullptr) blocks.push_back(block);
  return block;
}
inline int get_char(std::FILE* file) { return file != nullptr ? std::fgetc(file) : EOF; }
inline int put_char(int c, std::FILE* file) { return file != nullptr ? std::fputc(c, file) : c; }
inline int print(const char*, ...) { return 0; }
inline int print_to(std::FILE* file, const char* format, ...) {
  if (file == nullptr) return 0;
  va_list args;
  va_start(args, format);
  const int n = std::vfprintf(file, format, args);
  va_end(args);
  return n;
}
inline std::size_t read(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  return std::fread(buffer, size, count, file);
}
inline std::size_t write(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  return file != nullptr ? std::fwrite(data, size, count, file) : count;
}
inline int seek(std::FILE* file, long offset, int origin) { return std::fseek(file, offset, origin); }
inline int error(std::FILE* file) { return std::ferror(file); }
inline int flush(std::FILE* file) { return file != nullptr ? std::fflush(file) : 0; }
// A memory file's stand-in stays: its bytes were never kept.
inline int remove_file(const char* name) {
  if (!plain_name(name)) return -1;
  const MemoryFiles& m = memory_files;
  if (m.source != nullptr && std::strcmp(name, m.source) == 0) return 0;
  for (const std::string& d : m.discarded)
    if (d == name) return 0;
  return std::remove(name);
}

inline tool_host_table host_table() {
  return tool_host_table{counts,    message,  phase,    line_progress, exit_run, close_file,
                         open_file, allocate, get_char, put_char,      print,    print_to,
                         read,      write,    seek,     error,         flush,    remove_file};
}

// One compile run with these words, its end thrown back by the exit slot
// caught; what the run left goes, and its containers are freed within this
// input (the next run would reset them at its start).
inline void run_compiler(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  try {
    compiler::gp_handler(static_cast<int>(words.size()), argv.data());
  } catch (const RunEnded&) {
  }
  free_blocks();
  compiler::start_new_run();
}

}  // namespace compiler_fuzz
