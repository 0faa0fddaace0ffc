// Time of one "-S -n x.i x.c" run of the library on generated function
// bodies and initializers. Each source is measured at two sizes so that
// the growth shows (it must be linear):
//   StraightLine/N  one function of N assignment statements;
//   Switch/N        one switch of N cases, each with its own label (the
//                   case list is entered sorted);
//   Functions/N     N functions of 100 statements each (loops, ifs,
//                   labels and gotos among them);
//   Initializer/N   one int array of N initialized elements.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/compiler_runs.h"

namespace {

void measure(benchmark::State& state, const std::string& source, int lines) {
  bench_support::measure_source_run(
      state, bench_support::compiler_library(UCXZ80_LIBRARY, "/tmp/ucxz80_stmt_bench_XXXXXX"), source, lines);
}

void StraightLine(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = "int x, y;\nvoid f(void) {\n";
  for (int i = 0; i < count; ++i) text += "  x = y + " + std::to_string(i) + ";\n";
  measure(state, text + "}\n", count + 3);
}

void Switch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = "int x, y;\nvoid f(void) {\n  switch (x) {\n";
  // Descending values, so every case enters the front of the list.
  for (int i = count; i > 0; --i) text += "  case " + std::to_string(i * 7) + ": y = " + std::to_string(i) + "; break;\n";
  measure(state, text + "  }\n}\n", count + 5);
}

std::string hundred_statements(int n) {
  std::string body;
  for (int block = 0; block < 10; ++block) {
    const std::string l = "L" + std::to_string(block);
    body += "  for (i = 0; i < 10; i++) { x += i; if (x > 50) break; }\n";
    body += "  while (x > 3) x--;\n";
    body += "  do { y++; } while (y < 4);\n";
    body += "  if (x == " + std::to_string(n) + ") y = 1; else y = 2;\n";
    body += "  " + l + ": x = y;\n";
    body += "  if (y == 7) goto " + l + ";\n";
    body += "  y = x * 2;\n  x = y - 1;\n  y = y + x;\n  x = 0;\n";
  }
  return body;
}

void Functions(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = "int x, y;\n";
  for (int i = 0; i < count; ++i) text += "void f" + std::to_string(i) + "(void) {\n  int i;\n" + hundred_statements(i) + "}\n";
  measure(state, text, count * 103 + 1);
}

void Initializer(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = "int a[] = {\n";
  for (int i = 0; i < count; ++i) text += std::to_string(i % 1000) + ",\n";
  measure(state, text + "};\n", count + 2);
}

}  // namespace

BENCHMARK(StraightLine)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Switch)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Functions)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Initializer)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
