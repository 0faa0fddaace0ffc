// Time of one whole compile at "-s9" of a generated function whose block
// the per-block rewrites work on. Each source is measured at two sizes so
// that the growth shows (it must stay near linear):
//   Repeated/N  one block of N assignments between 100 variables with
//               repeated subexpressions (sums of one value with itself);
//   Assigns/N   N stores of operations on their own target, and of 0 and 1;
//   Chain/N     one store x = ((x + a1) - a2) + ... of N terms;
//   Elements/N  N stores through pointers and into distinct elements of
//               one array, each of which changes every element's value.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/compiler_runs.h"

namespace {

std::string variables(int n) {
  std::string text;
  for (int v = 0; v < n; ++v) text += "int v" + std::to_string(v) + ";\n";
  return text;
}

std::string v(int i) { return "v" + std::to_string(i % 100); }

void measure(benchmark::State& state, const std::string& source, int n) {
  const bench_support::CompilerLibrary& library =
      bench_support::compiler_library(UCXZ80_LIBRARY, "/tmp/ucxz80_passes_bench_XXXXXX");
  if (!library.ok()) {
    state.SkipWithError("cannot load the library or make a directory");
    return;
  }
  bench_support::write_text("x.c", source);
  for (auto _ : state) {
    if (bench_support::run_compiler(library, {"ucxz80", "-S", "-s9", "x.c"}) > 1) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetComplexityN(n);
}

void Repeated(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = variables(100) + "void f(void) {\n";
  for (int i = 0; i < count; ++i)
    text += "  " + v(i) + " = (" + v(i * 3 + 1) + " + " + v(i * 7 + 2) + ") + (" + v(i * 3 + 1) + " + " +
            v(i * 7 + 2) + ");\n";
  measure(state, text + "}\n", count);
}

void Assigns(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = variables(100) + "void f(void) {\n";
  for (int i = 0; i < count; ++i) {
    text += "  " + v(i) + " = " + v(i) + " + " + v(i + 1) + ";\n";
    text += "  " + v(i + 2) + (i % 2 == 0 ? " %= 1;\n" : " *= 0;\n");
  }
  measure(state, text + "}\n", count);
}

void Chain(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string text = variables(100) + "void f(void) {\n  v0 = ";
  // Left to right without parentheses, so the source nests no deeper
  // than the front end allows: ((v0 + v1) - v2) + ...
  std::string chain = "v0";
  for (int i = 1; i <= count; ++i) chain += (i % 2 != 0 ? " + " : " - ") + v(i);
  measure(state, text + chain + ";\n}\n", count);
}

void Elements(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = variables(100) + "int a[" + std::to_string(count) + "];\n";
  for (int p = 0; p < 100; ++p) text += "int *p" + std::to_string(p) + ";\n";
  text += "void f(void) {\n";
  for (int i = 0; i < count; ++i)
    text += "  *p" + std::to_string(i % 100) + " = " + v(i) + "; a[" + std::to_string(i) + "] = " + v(i + 1) + ";\n";
  measure(state, text + "}\n", count);
}

}  // namespace

BENCHMARK(Repeated)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Assigns)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(Chain)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Elements)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
