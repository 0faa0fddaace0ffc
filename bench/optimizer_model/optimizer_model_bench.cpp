// Time of one whole compile of a generated function at "-s3" and at "-s9"
// (the second argument), which builds the optimizer's model of it: blocks,
// connections, the control tree, the jump clean-up and, at -s9, the
// data-flow records of every block. Each source is measured at two sizes
// so that the growth shows (it must stay near linear):
//   StraightLine/N  one block of N assignments;
//   Blocks/N        N small blocks: ifs nested three deep inside loops;
//   Aliases/N       N uses of 50 variables, interleaved with stores to them
//                   and with writes through pointers (alias events).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/compiler_runs.h"

namespace {

void measure(benchmark::State& state, const std::string& source, int n) {
  const bench_support::CompilerLibrary& library =
      bench_support::compiler_library(UCXZ80_LIBRARY, "/tmp/ucxz80_opt_bench_XXXXXX");
  if (!library.ok()) {
    state.SkipWithError("cannot load the library or make a directory");
    return;
  }
  bench_support::write_text("x.c", source);
  const std::string level = state.range(1) == 9 ? "-s9" : "-s3";
  for (auto _ : state) {
    if (bench_support::run_compiler(library, {"ucxz80", "-S", level, "x.c"}) != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetComplexityN(n);
}

void StraightLine(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = "int x, y, z;\nvoid f(void) {\n";
  for (int i = 0; i < count; ++i) text += "  x = y + z * " + std::to_string(i % 100) + ";\n";
  measure(state, text + "}\n", count);
}

void Blocks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = "int x, y;\nvoid f(void) {\n  int i;\n";
  // Each round opens eight blocks: loop head, three conditions, three
  // bodies and the loop's jump back.
  for (int i = 0; i < count / 8; ++i)
    text += "  for (i = 0; i < 4; i++) { if (x > " + std::to_string(i) + ") { if (y) { if (x < y) x++; } y--; } }\n";
  measure(state, text + "}\n", count);
}

void Aliases(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text;
  for (int v = 0; v < 50; ++v) text += "int v" + std::to_string(v) + ";\n";
  text += "int *p, *q;\nvoid f(void) {\n";
  for (int i = 0; i < count; ++i) {
    const std::string a = "v" + std::to_string(i % 50), b = "v" + std::to_string((i * 7 + 3) % 50);
    text += "  " + a + " = " + b + " + " + a + ";\n";
    if (i % 5 == 0) text += "  *p = " + b + ";\n";
    if (i % 7 == 0) text += "  q[" + std::to_string(i % 10) + "] = " + a + " + " + b + ";\n";
  }
  measure(state, text + "}\n", count);
}

}  // namespace

BENCHMARK(StraightLine)->ArgsProduct({{5000, 10000}, {3, 9}})->Unit(benchmark::kMillisecond);
BENCHMARK(Blocks)->ArgsProduct({{2000, 4000}, {3, 9}})->Unit(benchmark::kMillisecond);
BENCHMARK(Aliases)->ArgsProduct({{500, 1000}, {3, 9}})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
