// Time of one ProcAFile_DLL run of "-S x.c" on an empty x.c, the library
// loaded once: the option list, the record and the files are made anew by
// every run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "bench/support/compiler_runs.h"

namespace {

void EmptySourceRun(benchmark::State& state) {
  const bench_support::CompilerLibrary& library =
      bench_support::compiler_library(UCXZ80_LIBRARY, "/tmp/ucxz80_bench_XXXXXX");
  if (!library.ok()) {
    state.SkipWithError("cannot load the library or make a directory");
    return;
  }
  bench_support::write_text("x.c", "");
  for (auto _ : state) {
    if (bench_support::run_compiler(library, {"ucxz80", "-S", "x.c"}) != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  std::remove("x.c");
  std::remove("x.r01");
  if (chdir("/") == 0) rmdir(library.dir.c_str());
}

}  // namespace

BENCHMARK(EmptySourceRun)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
