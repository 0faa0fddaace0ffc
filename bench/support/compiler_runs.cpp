/*
 * Loads the compiler library once, then calls it in-process with a table of host functions. That
 * table passes file work to stdio, drops messages and progress, and records the allocations of a
 * run. run_compiler frees them when the library returns, so repeated runs don't pile up memory.
 * The blocks list is shared by all runs and has no lock, so runs must not overlap.
 */
#include "bench/support/compiler_runs.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "runtime/tool_host.h"

namespace bench_support {
namespace {

std::vector<void*> blocks;

void counts(int, int) {}
int message(int, const char*, ...) { return 0; }
int phase(int) { return 0; }
int line_progress(std::int32_t) { return 0; }
// Throws instead of returning, so the library code that asked for the exit does not continue.
void exit_run(int status) { throw runtime::KeExitExceptionDll(status); }
int close_file(std::FILE* f) { return std::fclose(f); }
std::FILE* open_file(const char* name, const char* mode) {
  // The t in a mode is not standard C: "rt" becomes "r" and "wt" becomes "w", while "rb" passes
  // unchanged.
  return std::fopen(name, mode[1] == 't' ? (mode[0] == 'r' ? "r" : "w") : mode);
}
// The host table has no slot for freeing, so a block stays allocated until the run is over.
void* allocate(std::size_t bytes) {
  void* block = std::malloc(bytes);
  blocks.push_back(block);
  return block;
}
int get_char(std::FILE* f) { return f != nullptr ? std::getc(f) : EOF; }
int put_char(int c, std::FILE* f) { return f != nullptr ? std::putc(c, f) : c; }
int print(const char*, ...) { return 0; }
int print_to(std::FILE* f, const char* format, ...) {
  if (f == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(f, format, args);
  va_end(args);
  return n;
}
std::size_t read(void* b, std::size_t s, std::size_t n, std::FILE* f) { return std::fread(b, s, n, f); }
std::size_t write(const void* d, std::size_t s, std::size_t n, std::FILE* f) {
  // With no file the write claims full success, so the caller sees no error.
  return f != nullptr ? std::fwrite(d, s, n, f) : n;
}
int seek(std::FILE* f, long o, int w) { return std::fseek(f, o, w); }
int error(std::FILE* f) { return std::ferror(f); }
int flush(std::FILE* f) { return f != nullptr ? std::fflush(f) : 0; }
int remove_file(const char* name) { return std::remove(name); }

// Filled by position: the order must follow the fields of tool_host_table.
const tool_host_table kHost{counts,    message,  phase,    line_progress, exit_run, close_file,
                            open_file, allocate, get_char, put_char,      print,    print_to,
                            read,      write,    seek,     error,         flush,    remove_file};

}  // namespace

CompilerLibrary& compiler_library(const char* path, const char* pattern) {
  // Only the first call loads anything; later calls get the same library whatever their arguments.
  // Callers check ok(), since loading or making the directory may have failed.
  static CompilerLibrary library = [&] {
    CompilerLibrary loaded;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) loaded.proc = reinterpret_cast<ProcAFile_DLL_fn>(dlsym(handle, "ProcAFile_DLL"));
    std::string dir = pattern;
    if (mkdtemp(dir.data()) != nullptr && chdir(dir.c_str()) == 0) loaded.dir = dir;
    return loaded;
  }();
  return library;
}

int run_compiler(const CompilerLibrary& library, std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int status = library.proc(static_cast<int>(words.size()), argv.data(), &kHost);
  for (void* block : blocks) std::free(block);
  // Without this the next run would free the same blocks again.
  blocks.clear();
  return status;
}

void write_text(const char* name, const std::string& text) {
  std::FILE* f = std::fopen(name, "w");
  if (f == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

void measure_source_run(benchmark::State& state, const CompilerLibrary& library, const std::string& source,
                        int lines, int status) {
  if (!library.ok()) {
    state.SkipWithError("cannot load the library or make a directory");
    return;
  }
  write_text("x.c", source);
  for (auto _ : state) {
    if (run_compiler(library, {"ucxz80", "-S", "-n", "x.i", "x.c"}) != status) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  // The rate multiplies lines by iterations and divides by time: 1000 lines over 50 iterations in
  // 2 seconds give 25,000.
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.SetComplexityN(lines);
}

}  // namespace bench_support
