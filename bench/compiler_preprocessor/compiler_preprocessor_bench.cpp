// Time of one "-S -n x.i x.c" run of the library on generated sources: the
// per-character path from the line reader through the expansion stack, the
// tokenizer and the preprocessor to the scanner. The sources:
//   Lines/N       N lines of declarations with macro calls, comments and
//                 literals (3,000 and 6,000: the time must grow linearly);
//   IncludeGuard  a header included 200 times behind an include guard;
//   NestedMacros  macros nested 10 deep, called on every line;
//   SortedDefines 5,000 #defines of sorted names (v0001 ... v5000), each
//                 used once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/compiler_runs.h"

namespace {

bench_support::CompilerLibrary& library() {
  return bench_support::compiler_library(UCXZ80_LIBRARY, "/tmp/ucxz80_pp_bench_XXXXXX");
}

void measure(benchmark::State& state, const std::string& source, int lines) {
  bench_support::measure_source_run(state, library(), source, lines);
}

std::string declarations(int lines) {
  std::string text = "#define ADD(a, b) ((a) + (b))\n#define LIMIT 100\n";
  for (int i = 0; i < lines - 2; ++i) {
    switch (i % 4) {
      case 0: text += "int v" + std::to_string(i) + " = ADD(LIMIT, " + std::to_string(i) + ");\n"; break;
      case 1: text += "/* a comment of some length on line " + std::to_string(i) + " */ long w" + std::to_string(i) + ";\n"; break;
      case 2: text += "char *s" + std::to_string(i) + " = \"a literal\" \"joined\";\n"; break;
      default: text += "unsigned long x" + std::to_string(i) + " = 0x" + std::to_string(1000 + i) + "UL;\n"; break;
    }
  }
  return text;
}

void Lines(benchmark::State& state) {
  int lines = static_cast<int>(state.range(0));
  measure(state, declarations(lines), lines);
}

void IncludeGuard(benchmark::State& state) {
  library();
  bench_support::write_text("guarded.h", "#ifndef GUARDED_H\n#define GUARDED_H\nint guarded;\n#endif\n");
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
