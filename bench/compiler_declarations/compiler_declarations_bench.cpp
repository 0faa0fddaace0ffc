// Time of one "-S -n x.i x.c" run of the library on generated sources of
// declarations. Each source is measured at two sizes so that the growth
// shows (it must be linear):
//   SortedInts/N   N file-scope int declarations, names in sorted order;
//   RandomInts/N   the same names in a random order (must be within 20 %
//                  of the sorted run);
//   Structs/N      N struct types of 10 members each, one object each;
//   Functions/N    N function definitions with 10 block-scope
//                  declarations each (the front end passes over the
//                  bodies by balanced braces).
// The host table is a quiet one over stdio whose exit slot ends the run
// with the library's own exit exception.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "runtime/tool_host.h"
#include "runtime/tool_library.h"

namespace {

std::vector<void*> blocks;

void counts(int, int) {}
int message(int, const char*, ...) { return 0; }
int phase(int) { return 0; }
int line_progress(std::int32_t) { return 0; }
void exit_run(int status) { throw runtime::KeExitExceptionDll(status); }
int close_file(std::FILE* f) { return std::fclose(f); }
std::FILE* open_file(const char* name, const char* mode) {
  return std::fopen(name, mode[1] == 't' ? (mode[0] == 'r' ? "r" : "w") : mode);
}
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
  return f != nullptr ? std::fwrite(d, s, n, f) : n;
}
int seek(std::FILE* f, long o, int w) { return std::fseek(f, o, w); }
int error(std::FILE* f) { return std::ferror(f); }
int flush(std::FILE* f) { return f != nullptr ? std::fflush(f) : 0; }
int remove_file(const char* name) { return std::remove(name); }

const tool_host_table kHost{counts,    message,  phase,    line_progress, exit_run, close_file,
                            open_file, allocate, get_char, put_char,      print,    print_to,
                            read,      write,    seek,     error,         flush,    remove_file};

struct Library {
  ProcAFile_DLL_fn proc = nullptr;
  std::string dir;
  Library() {
    void* handle = dlopen(UCXZ80_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) proc = reinterpret_cast<ProcAFile_DLL_fn>(dlsym(handle, "ProcAFile_DLL"));
    char pattern[] = "/tmp/ucxz80_decl_bench_XXXXXX";
    if (mkdtemp(pattern) != nullptr && chdir(pattern) == 0) dir = pattern;
  }
};

Library& library() {
  static Library instance;
  return instance;
}

void write_text(const char* name, const std::string& text) {
  std::FILE* f = std::fopen(name, "w");
  if (f == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

bool run_once(benchmark::State& state) {
  std::string words[] = {"ucxz80", "-S", "-n", "x.i", "x.c"};
  char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), words[4].data(), nullptr};
  int status = library().proc(5, argv, &kHost);
  for (void* block : blocks) std::free(block);
  blocks.clear();
  if (status == 0) return true;
  state.SkipWithError("the run failed");
  return false;
}

void measure(benchmark::State& state, const std::string& source, int lines) {
  if (library().proc == nullptr || library().dir.empty()) {
    state.SkipWithError("cannot load the library or make a directory");
    return;
  }
  write_text("x.c", source);
  for (auto _ : state)
    if (!run_once(state)) break;
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.SetComplexityN(lines);
}

std::vector<std::string> names(int count) {
  std::vector<std::string> out;
  char name[16];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "v%06d", i);
    out.push_back(name);
  }
  return out;
}

std::string int_declarations(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& n : list) text += "int " + n + ";\n";
  return text;
}

void SortedInts(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  measure(state, int_declarations(names(count)), count);
}

void RandomInts(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> list = names(count);
  std::shuffle(list.begin(), list.end(), std::mt19937(12345));
  measure(state, int_declarations(list), count);
}

void Structs(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "struct s" + std::to_string(i) + " {";
    for (int m = 0; m < 10; ++m) text += " int m" + std::to_string(m) + ";";
    text += " } o" + std::to_string(i) + ";\n";
  }
  measure(state, text, count * 11);
}

void Functions(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "void f" + std::to_string(i) + "(int a, char b) {";
    for (int d = 0; d < 10; ++d) text += " int l" + std::to_string(d) + ";";
    text += " }\n";
  }
  measure(state, text, count * 10);
}

}  // namespace

BENCHMARK(SortedInts)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(RandomInts)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Structs)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Functions)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
