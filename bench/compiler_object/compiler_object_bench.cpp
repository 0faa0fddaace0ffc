// Time of one library run that writes the object module of a generated
// data module, with and without the assembler output ("-a"). Each case is
// measured at two sizes so that the growth shows (it must be linear):
//   Globals/N     N public int objects;
//   Arrays/N      N char arrays of 64 bytes and one of 64 KB;
//   GlobalsAsm/N  Globals with the assembler output (10,000 in < 30 ms).
// Initialized data and string literals join once initializers are compiled.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/compiler_runs.h"

namespace {

const bench_support::CompilerLibrary& library() {
  return bench_support::compiler_library(UCXZ80_LIBRARY, "/tmp/ucxz80_object_bench_XXXXXX");
}

void measure(benchmark::State& state, const std::string& source, int items, bool assembler) {
  if (!library().ok()) {
    state.SkipWithError("cannot load the library or make a directory");
    return;
  }
  bench_support::write_text("x.c", source);
  for (auto _ : state) {
    std::vector<std::string> words = {"ucxz80", "-S"};
    if (assembler) words.insert(words.end(), {"-a", "x.s01"});
    words.push_back("x.c");
    if (bench_support::run_compiler(library(), words) != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.counters["items_per_second"] =
      benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate);
  state.SetComplexityN(items);
}

std::string globals(int count) {
  std::string text;
  char line[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "int g%06d;\n", i);
    text += line;
  }
  return text;
}

std::string arrays(int count) {
  std::string text = "char big[65536];\n";
  char line[40];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "char a%06d[64];\n", i);
    text += line;
  }
  return text;
}

void Globals(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  measure(state, globals(n), n, false);
}

void GlobalsAsm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  measure(state, globals(n), n, true);
}

void Arrays(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  measure(state, arrays(n), n, false);
}

void ArraysAsm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  measure(state, arrays(n), n, true);
}

}  // namespace

BENCHMARK(Globals)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(GlobalsAsm)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Arrays)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(ArraysAsm)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
