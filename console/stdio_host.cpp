#include "console/stdio_host.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/run_arena.h"
#include "platform/text_file.h"
#include "runtime/tool_library.h"

namespace console {
namespace {

// The status of a run whose outputs or console text were lost.
constexpr int kFailureStatus = 3;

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

// The run's outputs are put in place now; a standard output that could not
// be written is a failed run even when everything else went well.
[[noreturn]] void exit_run(int status) {
  std::string failed = platform::finish_outputs();
  if (!failed.empty()) {
    std::fprintf(stderr, "%s: cannot replace '%s': %s\n", program_invocation_short_name, failed.c_str(),
                 std::strerror(errno));
    status = kFailureStatus;
  }
  std::exit(platform::check_standard_output(program_invocation_short_name, status, kFailureStatus));
}

int close_file(std::FILE* file) { return platform::close_output(file); }

// Names from command lines may use '\\' as separator; text files lose the
// carriage return before each line feed; outputs appear when the run ends.
std::FILE* open_file(const char* name, const char* mode) {
  std::string path = platform::host_path(name);
  if (mode[0] == 'w') return platform::open_output(path.c_str(), mode);
  if (std::strcmp(mode, "rt") == 0) return platform::open_text_file(path.c_str());
  if (mode[0] == 'r') return platform::open_input_file(path.c_str(), mode);
  return std::fopen(path.c_str(), mode);
}

// A console run's memory goes when the process ends, so it comes from one
// arena that is never released: large chunks, few faults.
void* allocate(std::size_t bytes) {
  static platform::RunArena memory;
  return memory.allocate(bytes);
}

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
int remove_file(const char* name) { return platform::remove_output(platform::host_path(name).c_str()); }

}  // namespace

tool_host_table stdio_host_table() {
  return tool_host_table{counts,   message,  phase, line_progress, exit_run, close_file,
                         open_file, allocate, get_char, put_char,  print,    print_to,
                         read,     write,    seek,  error,         flush,    remove_file};
}

void install_stdio_host() {
  runtime::tool_host = stdio_host_table();
  platform::install_interrupt_cleanup(kFailureStatus);
}

}  // namespace console
