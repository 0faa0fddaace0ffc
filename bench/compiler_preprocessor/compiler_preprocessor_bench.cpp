// Time of one "-S -n x.i x.c" run of the library on generated sources: the
// per-character path from the line reader through the expansion stack, the
// tokenizer and the preprocessor to the scanner. The sources:
//   Lines/N       N lines of declarations with macro calls, comments and
//                 literals (3,000 and 6,000: the time must grow linearly);
//   IncludeGuard  a header included 200 times behind an include guard;
//   NestedMacros  macros nested 10 deep, called on every line;
//   SortedDefines 5,000 #defines of sorted names (v0001 ... v5000), each
//                 used once.
// The host table is a quiet one over stdio whose exit slot ends the run
// with the library's own exit exception.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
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
    char pattern[] = "/tmp/ucxz80_pp_bench_XXXXXX";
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

std::string declarations(int lines) {
  std::string text = "#define ADD(a, b) ((a) + (b))\n#define LIMIT 100\n";
  for (int i = 0; i < lines - 2; ++i) {
    switch (i % 4) {
      case 0: text += "int v" + std::to_string(i) + " = ADD(LIMIT, " + std::to_string(i) + ");\n"; break;
      case 1: text += "/* a comment of some length on line " + std::to_string(i) + " */ long w;\n"; break;
      case 2: text += "char *s" + std::to_string(i) + " = \"a literal\" \"joined\";\n"; break;
      default: text += "unsigned long x" + std::to_string(i) + " = 0x" + std::to_string(1000 + i) + "UL;\n"; break;
    }
  }
  return text;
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

void Lines(benchmark::State& state) {
  int lines = static_cast<int>(state.range(0));
  measure(state, declarations(lines), lines);
}

void IncludeGuard(benchmark::State& state) {
  write_text("guarded.h", "#ifndef GUARDED_H\n#define GUARDED_H\nint guarded;\n#endif\n");
  std::string source;
  for (int i = 0; i < 200; ++i) source += "#include \"guarded.h\"\n";
  measure(state, source, 200 * 5);
}

void NestedMacros(benchmark::State& state) {
  std::string source = "#define M0(x) (x)\n";
  for (int i = 1; i < 10; ++i)
    source += "#define M" + std::to_string(i) + "(x) M" + std::to_string(i - 1) + "(x + " + std::to_string(i) + ")\n";
  for (int i = 0; i < 1000; ++i) source += "int n" + std::to_string(i) + " = M9(" + std::to_string(i) + ");\n";
  measure(state, source, 1010);
}

void SortedDefines(benchmark::State& state) {
  std::string source;
  char name[16];
  for (int i = 1; i <= 5000; ++i) {
    std::snprintf(name, sizeof name, "v%04d", i);
    source += std::string("#define ") + name + " " + std::to_string(i) + "\n";
  }
  for (int i = 1; i <= 5000; ++i) {
    std::snprintf(name, sizeof name, "v%04d", i);
    source += std::string("int u") + std::to_string(i) + " = " + name + ";\n";
  }
  measure(state, source, 10000);
}

}  // namespace

BENCHMARK(Lines)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(IncludeGuard)->Unit(benchmark::kMillisecond);
BENCHMARK(NestedMacros)->Unit(benchmark::kMillisecond);
BENCHMARK(SortedDefines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
