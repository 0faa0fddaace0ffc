// Time of one compile of generated function bodies that hold expression
// statements, read by the expression parser and turned into CVM records.
// Each case is measured at two sizes so that the growth shows (it must be
// linear):
//   Literals/N     N distinct string literals of equal length in one
//                  module (their de-duplication is a hash of the bytes);
//   LongSum/N      one statement x = 1 + 1 + ... + 1 of N terms;
//   Statements/N   N small expression statements over 100 functions
//                  (10,000 must take under 15 ms);
//   Arguments/N    calls with N arguments against a prototype of N
//                  parameters (N at most the 127 parameters a function
//                  may have), repeated to 10,000 arguments.
// The benchmark drives the compiler core in-process through the source
// harness of the unit tests, since the compile driver passes over function
// bodies until statements are read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "source_harness.h"

namespace {

void measure(benchmark::State& state, const std::string& source, std::int64_t items) {
  compiler_test::keep_one_scratch_directory();
  std::size_t records = 0;
  for (auto _ : state) {
    compiler_test::ExpressionRun r = compiler_test::compile_statements(source);
    if (r.status != -1 || r.console.find("Error[") != std::string::npos) {
      state.SkipWithError(r.console.c_str());
      return;
    }
    records = r.records;
  }
  state.counters["cvm_records"] = static_cast<double>(records);
  state.SetItemsProcessed(state.iterations() * items);
  state.SetComplexityN(items);
}

void Literals(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = "void f(void) {\n";
  char literal[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(literal, sizeof literal, "\"literal%06d\";\n", i);
    text += literal;
  }
  measure(state, text + "}\n", count);
}

void LongSum(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  std::string text = "int x;\nvoid f(void) {\nx = 1";
  for (int i = 1; i < terms; ++i) text += " + 1";
  measure(state, text + ";\n}\n", terms);
}

void Statements(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = "int a, b, c; unsigned u; char ch; int t[8]; int g(int, int);\n";
  const char* forms[] = {"a = b + c", "u = u / 4", "ch = a & 7", "t[a] = b", "a = g(b, c)",
                         "b = a * 8 - c", "c = a == 0", "a += b << 2", "u = u % 16", "a = -b"};
  const int per_function = count / 100;
  for (int f = 0; f < 100; ++f) {
    text += "void f" + std::to_string(f) + "(void) {\n";
    for (int s = 0; s < per_function; ++s) text += std::string(forms[s % 10]) + ";\n";
    text += "}\n";
  }
  measure(state, text, count);
}

void Arguments(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int parameters = 120;
  std::string text = "int h(";
  for (int p = 0; p < parameters; ++p) text += p == 0 ? "int" : ", int";
  text += ");\nint a;\nvoid f(void) {\n";
  std::string call = "h(";
  for (int p = 0; p < parameters; ++p) call += p == 0 ? "a" : ", a";
  call += ");\n";
  for (int n = 0; n < count / parameters; ++n) text += call;
  measure(state, text + "}\n", count);
}

}  // namespace

BENCHMARK(Literals)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(LongSum)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Statements)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Arguments)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
