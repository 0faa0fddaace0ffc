// Time of one ProcAFile_DLL run of "-S x.c" on an empty x.c, the library
// loaded once: the option list, the record and the files are made anew by
// every run. The host table is a quiet one over stdio whose exit slot ends
// the run with the library's own exit exception, as its default slot does.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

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
int get_char(std::FILE* f) { return f != nullptr ? std::fgetc(f) : EOF; }
int put_char(int c, std::FILE* f) { return f != nullptr ? std::fputc(c, f) : c; }
int print(const char*, ...) { return 0; }
int print_to(std::FILE*, const char*, ...) { return 0; }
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

void EmptySourceRun(benchmark::State& state) {
  void* library = dlopen(UCXZ80_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  auto proc = library != nullptr ? reinterpret_cast<ProcAFile_DLL_fn>(dlsym(library, "ProcAFile_DLL")) : nullptr;
  char dir[] = "/tmp/ucxz80_bench_XXXXXX";
  if (proc == nullptr || mkdtemp(dir) == nullptr || chdir(dir) != 0) {
    state.SkipWithError("cannot load the library or make a directory");
    return;
  }
  std::fclose(std::fopen("x.c", "w"));
  std::string words[] = {"ucxz80", "-S", "x.c"};
  char* argv[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
  for (auto _ : state) {
    int status = proc(3, argv, &kHost);
    for (void* block : blocks) std::free(block);
    blocks.clear();
    if (status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  std::remove("x.c");
  std::remove("x.r01");
  if (chdir("/") == 0) rmdir(dir);
}

}  // namespace

BENCHMARK(EmptySourceRun)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
