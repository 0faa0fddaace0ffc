#include "console/stdio_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "platform/text_file.h"
#include "runtime/tool_library.h"

namespace console {
namespace {

std::FILE* or_stdout(std::FILE* file) { return file != nullptr ? file : stdout; }

void counts(int, int) {}

int message(int, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  return n + 1;
}

int phase(int) { return 0; }
int line_progress(std::int32_t) { return 0; }

[[noreturn]] void exit_run(int status) {
  std::fflush(stdout);
  std::exit(status);
}

int close_file(std::FILE* file) { return std::fclose(file); }

// Names from command lines may use '\\' as separator; text files lose the
// carriage return before each line feed.
std::FILE* open_file(const char* name, const char* mode) {
  std::string path = platform::host_path(name);
  if (std::strcmp(mode, "rt") == 0) return platform::open_text_file(path.c_str());
  if (std::strcmp(mode, "wt") == 0) return std::fopen(path.c_str(), "w");
  return std::fopen(path.c_str(), mode);
}

void* allocate(std::size_t bytes) { return std::malloc(bytes); }

int get_char(std::FILE* file) {
  if (file == nullptr) {
    // A prompt must be visible before the program waits for the answer.
    std::fflush(stdout);
    return std::fgetc(stdin);
  }
  return std::fgetc(file);
}

int put_char(int c, std::FILE* file) { return std::fputc(c, or_stdout(file)); }

int print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(stdout, format, args);
  va_end(args);
  return n;
}

int print_to(std::FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(or_stdout(file), format, args);
  va_end(args);
  return n;
}

std::size_t read(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  return std::fread(buffer, size, count, file);
}

std::size_t write(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  return std::fwrite(data, size, count, or_stdout(file));
}

int seek(std::FILE* file, long offset, int origin) { return std::fseek(file, offset, origin); }
int error(std::FILE* file) { return std::ferror(file); }
int flush(std::FILE* file) { return std::fflush(or_stdout(file)); }
int remove_file(const char* name) { return std::remove(platform::host_path(name).c_str()); }

}  // namespace

tool_host_table stdio_host_table() {
  return tool_host_table{counts,   message,  phase, line_progress, exit_run, close_file,
                         open_file, allocate, get_char, put_char,  print,    print_to,
                         read,     write,    seek,  error,         flush,    remove_file};
}

void install_stdio_host() { runtime::tool_host = stdio_host_table(); }

}  // namespace console
