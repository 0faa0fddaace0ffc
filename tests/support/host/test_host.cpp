/*
 * Stands in for the host that a tool's core calls, so that a test can run the core in its own
 * process and look at what it did. The slots share one state object: they record console text,
 * exits and counts there and read from it which failures to simulate. In the slots that test for
 * it, a null file means the console. A test installs the table, adjusts the returned state, calls
 * run_tool_main() and then inspects the state.
 */
#include "tests/support/host/test_host.h"

#include <cstdarg>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/text_file.h"
#include "runtime/tool_library.h"

namespace test_support {
namespace {

TestHost state;

// The blocks a run took: the next install frees them, and the last run's go
// when the program ends (a run's records stay readable until then).
struct HostBlocks {
  std::vector<void*> list;
  // Clearing the list keeps a later release, or the destructor, from freeing the same blocks
  // twice.
  void release() {
    for (void* block : list) std::free(block);
    list.clear();
  }
  ~HostBlocks() { release(); }
};

HostBlocks blocks;
// Files opened for writing through open_file(), which close_file() looks up; closed entries become
// null.
std::vector<std::FILE*> written;

std::string formatted(const char* format, va_list args) {
  char* text = nullptr;
  int n = vasprintf(&text, format, args);
  std::string result = n >= 0 ? text : "";
  std::free(text);
  return result;
}

void counts(int errors, int) { state.counts.push_back(errors); }

int message(int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  state.console += "<message " + std::to_string(kind) + ">" + formatted(format, args) + "\n";
  va_end(args);
  return 0;
}

int phase(int) { return 0; }
int line_progress(std::int32_t) { return 0; }

void exit_run(int status) {
  // The status is recorded before the throw, which unwinds the core so that nothing after its exit
  // call runs.
  state.exits.push_back(status);
  throw TestExit{status};
}

int close_file(std::FILE* file) {
  bool was_written = false;
  for (std::FILE*& f : written)
    if (f == file) {
      was_written = true;
      // The entry is cleared because the library may hand out the same address for a later file,
      // perhaps one opened for reading.
      f = nullptr;
    }
  int result = std::fclose(file);
  // The file really is closed in either case; the simulated failure changes only the result.
  return state.fail_fclose && was_written ? EOF : result;
}

std::FILE* open_file(const char* name, const char* mode) {
  std::string path = platform::host_path(name);
  std::string m = mode;
  // The modes "rt" and "wt" are translated here: the first goes to the platform's text opener, the
  // second becomes a plain "w".
  if (m == "rt") return platform::open_text_file(path.c_str());
  std::FILE* file = std::fopen(path.c_str(), m == "wt" ? "w" : mode);
  if (file != nullptr && m[0] == 'w') written.push_back(file);
  return file;
}

void* allocate(std::size_t bytes) {
  ++state.allocations;
  // With a limit of 2 the first two calls succeed and the third and later ones return null; the
  // failed calls are counted too.
  if (state.fail_allocations_after >= 0 && state.allocations > state.fail_allocations_after) return nullptr;
  void* block = std::malloc(bytes);
  if (block != nullptr) blocks.list.push_back(block);
  return block;
}

int get_char(std::FILE* file) {
  if (file != nullptr) return std::fgetc(file);
  // The console has no input: a read is counted and answered with the end of file.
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
  std::string text = formatted(format, args);
  va_end(args);
  state.console += text;
  return static_cast<int>(text.size());
}

int print_to(std::FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n;
  if (file != nullptr) {
    n = std::vfprintf(file, format, args);
  } else {
    std::string text = formatted(format, args);
    state.console += text;
    n = static_cast<int>(text.size());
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

// The slots are filled by position, so this order has to match the members of tool_host_table.
tool_host_table test_host_table() {
  return tool_host_table{counts,    message,  phase,    line_progress, exit_run, close_file,
                         open_file, allocate, get_char, put_char,      print,    print_to,
                         read,      write,    seek,     error,         flush,    remove_file};
}

TestHost& install_test_host() {
  blocks.release();
  written.clear();
  // Assigned in place, so references handed out earlier stay valid and show the fresh state.
  state = TestHost{};
  runtime::tool_host = test_host_table();
  return state;
}

TestHost& test_host() { return state; }

int run_tool_main(ToolMain tool_main, const char* program, const std::vector<std::string>& words) {
  // The words outlive the run: a core keeps pointers into argv, and tests
  // look at the state a run leaves.
  static std::vector<std::string> storage;
  storage = {program};
  storage.insert(storage.end(), words.begin(), words.end());
  static std::vector<char*> argv;
  argv.clear();
  // Pointers are taken only once storage is complete, since adding words could move the strings.
  for (std::string& word : storage) argv.push_back(word.data());
  // argv ends with a null pointer that argc does not count.
  argv.push_back(nullptr);
  try {
    tool_main(static_cast<int>(storage.size()), argv.data());
  } catch (const TestExit& exit) {
    return exit.status;
  }
  // The routine came back without using the exit slot; its own return value is dropped.
  return -1;
}

}  // namespace test_support
