// Time of one whole compile at "-s9" of generated sources whose integer
// operations the narrowing pass works on. Each source is measured at two
// sizes so that the growth shows (it must stay near linear):
//   Chains/N     one function of N statements of mask, shift and compare
//                chains over 16-bit unsigned values;
//   Functions/N  N small functions of one such statement each;
//   Locals/N     one function of 200 locals and N uses of them, for the
//                register distribution.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/compiler_runs.h"

namespace {

std::string v(int i) { return "u" + std::to_string(i % 50); }

std::string globals() {
  std::string text = "struct { unsigned f : 3; int g : 3; } s;\nint r;\n";
  for (int i = 0; i < 50; ++i) text += "unsigned u" + std::to_string(i) + ";\n";
  return text;
}

std::string statement(int i) {
  switch (i % 4) {
    case 0: return "  " + v(i) + " = ((" + v(i + 1) + " & 0x0FF0) & 0x00FF) | 0x10;\n";
    case 1: return "  " + v(i) + " = (" + v(i + 2) + " << 4) >> 6;\n";
    case 2: return "  " + v(i) + " = ((" + v(i + 3) + " >> 3) << 3) ^ 0xFFFF;\n";
    default: return "  if ((" + v(i + 4) + " & 0x80) == 0x81 || s.f < 5) r++;\n";
  }
}

void measure(benchmark::State& state, const std::string& source, int n) {
  const bench_support::CompilerLibrary& library =
      bench_support::compiler_library(UCXZ80_LIBRARY, "/tmp/ucxz80_narrowing_bench_XXXXXX");
  if (!library.ok()) {
    state.SkipWithError("cannot load the library or make a directory");
    return;
  }
  bench_support::write_text("x.c", source);
  for (auto _ : state) {
    if (bench_support::run_compiler(library, {"ucxz80", "-S", "-w", "-s9", "x.c"}) > 1) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetComplexityN(n);
}

void Chains(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = globals() + "void f(void) {\n";
  for (int i = 0; i < count; ++i) text += statement(i);
  measure(state, text + "}\n", count);
}

void Functions(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = globals();
  for (int i = 0; i < count; ++i) text += "void f" + std::to_string(i) + "(void) {\n" + statement(i) + "}\n";
  measure(state, text, count);
}

void Locals(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = globals() + "void f(void) {\n";
  for (int i = 0; i < 200; ++i) text += "  unsigned a" + std::to_string(i) + " = " + v(i) + ";\n";
  // Each statement uses two locals and assigns one: count uses in all.
  for (int i = 0; i < count / 2; ++i)
    text += "  a" + std::to_string(i % 200) + " += a" + std::to_string((i * 7 + 3) % 200) + " & 0x0F;\n";
  for (int i = 0; i < 200; ++i) text += "  " + v(i) + " = a" + std::to_string(i) + ";\n";
  measure(state, text + "}\n", count);
}

}  // namespace

BENCHMARK(Chains)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(Functions)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Locals)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
