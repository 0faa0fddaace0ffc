#include "test_host.h"


#include <cstdarg>
#include <cstdlib>

#include "assembler/run.h"
#include "assembler/run_profile.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "runtime/tool_library.h"

namespace assembler_test {
namespace {

// The blocks a run took: the next install frees them, and the last run's go
// when the program ends (a run's records stay readable until then).
struct HostBlocks {
  std::vector<void*> list;
  void release() {
    for (void* block : list) std::free(block);
    list.clear();
  }
  ~HostBlocks() { release(); }
};

TestHost state;
HostBlocks blocks;

void counts(int, int) {}

int message(int kind, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  state.console += "<message " + std::to_string(kind) + ">" + text + "\n";
  return 0;
}

int phase(int) { return 0; }
int line_progress(std::int32_t) { return 0; }

void exit_run(int status) {
  state.exits.push_back(status);
  throw TestExit{status};
}

int close_file(std::FILE* file) {
  int result = std::fclose(file);
  return state.fail_fclose ? EOF : result;
}

std::FILE* open_file(const char* name, const char* mode) {
  std::string path = platform::host_path(name);
  std::FILE* file = std::string(mode) == "rt" ? platform::open_text_file(path.c_str())
                                              : std::fopen(path.c_str(), std::string(mode) == "wt" ? "w" : mode);
  if (file != nullptr) state.opened.push_back(name);
  return file;
}

void* allocate(std::size_t bytes) {
  ++state.allocations;
  if (state.fail_allocations) return nullptr;
  void* block = std::malloc(bytes);
  if (block != nullptr) blocks.list.push_back(block);
  return block;
}

int get_char(std::FILE* file) {
  if (file != nullptr) return std::fgetc(file);
  ++state.console_reads;
  return EOF;
}

int put_char(int c, std::FILE* file) {
  if (file != nullptr) return std::fputc(c, file);
  state.console += static_cast<char>(c);
  return c;
}

int print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = nullptr;
  int n = vasprintf(&text, format, args);
  va_end(args);
  if (n >= 0) state.console += text;
  std::free(text);
  return n;
}

int print_to(std::FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n;
  if (file != nullptr) {
    n = std::vfprintf(file, format, args);
  } else {
    char* text = nullptr;
    n = vasprintf(&text, format, args);
    if (n >= 0) state.console += text;
    std::free(text);
  }
  va_end(args);
  return n;
}

std::size_t read(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  return std::fread(buffer, size, count, file);
}

std::size_t write(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  if (file != nullptr) return std::fwrite(data, size, count, file);
  state.console.append(static_cast<const char*>(data), size * count);
  return count;
}

int seek(std::FILE* file, long offset, int origin) { return std::fseek(file, offset, origin); }
int error(std::FILE* file) { return std::ferror(file); }
int flush(std::FILE* file) { return file != nullptr ? std::fflush(file) : 0; }

int remove_file(const char* name) {
  state.removed.push_back(name);
  return std::remove(platform::host_path(name).c_str());
}

}  // namespace

tool_host_table test_host_table() {
  return tool_host_table{counts,    message,  phase,    line_progress, exit_run, close_file,
                         open_file, allocate, get_char, put_char,      print,    print_to,
                         read,      write,    seek,     error,         flush,    remove_file};
}

TestHost& install_test_host() {
  blocks.release();
  state = TestHost{};
  runtime::tool_host = test_host_table();
  assembler::set_run_profile(assembler::RunProfile{});
  return state;
}

TestHost& test_host() { return state; }

int run_assembler(const std::vector<std::string>& words) {
  // The words outlive the run: the core keeps pointers into argv, and tests
  // look at the state a run leaves.
  static std::vector<std::string> storage;
  storage = {"qelz80"};
  storage.insert(storage.end(), words.begin(), words.end());
  static std::vector<char*> argv;
  argv.clear();
  for (std::string& word : storage) argv.push_back(word.data());
  argv.push_back(nullptr);
  try {
    assembler::assembler_main_A01(static_cast<int>(storage.size()), argv.data());
  } catch (const TestExit& exit) {
    return exit.status;
  }
  return -1;
}

}  // namespace assembler_test
