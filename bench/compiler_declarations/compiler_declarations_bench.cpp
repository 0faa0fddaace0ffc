// Time of one "-S -n x.i x.c" run of the library on generated sources of
// declarations. Each source is measured at two sizes so that the growth
// shows (it must be linear):
//   SortedInts/N   N file-scope int declarations, names in sorted order;
//   RandomInts/N   the same names in a random order (must be within 20 %
//                  of the sorted run);
//   Structs/N      N struct types of 10 members each, one object each;
//   Functions/N    N function definitions with 10 block-scope
//                  declarations each, read by the statement parser.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/compiler_runs.h"

namespace {

void measure(benchmark::State& state, const std::string& source, int lines, int status = 0) {
  bench_support::measure_source_run(
      state, bench_support::compiler_library(UCXZ80_LIBRARY, "/tmp/ucxz80_decl_bench_XXXXXX"), source, lines, status);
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
  // Function code is not compiled yet: the run stops once the source is read.
  measure(state, text, count * 10, 3);
}

}  // namespace

BENCHMARK(SortedInts)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(RandomInts)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Structs)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Functions)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
