// Wall time and peak memory of qelz80 on expansions:
//  - ReptMacroCall: REPT n around a call of a four-argument macro; the
//    invocation records and frames come back from their free lists, so the
//    time per expanded line stays flat as n grows.
//  - ReptiBigBody: a body of n lines repeated by REPTI over 20 items.
// Memory grows with the lines produced (their statement records and
// listing texts are kept for the run). The peak resident size of each
// child comes from wait4.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/child_runs.h"

namespace {

struct Workspace {
  std::string dir;
  std::string source() const { return dir + "/m.s01"; }
  std::string object() const { return dir + "/m.r01"; }
  bool open() {
    dir = bench_support::make_temp_dir("qelz80_macros");
    return !dir.empty();
  }
  ~Workspace() {
    if (dir.empty()) return;
    std::remove(source().c_str());
    std::remove(object().c_str());
    std::remove(dir.c_str());
  }
};

bool write_rept_call(const std::string& path, int count) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, "PUT4 MACRO W,X,Y,Z\n DEFB W,X\n DEFB Y,Z,_args\n ENDM\n");
  std::fprintf(f, " RSEG CODE\n REPT %d\n PUT4 1,2,<3>,4\n ENDR\n END\n", count);
  return std::fclose(f) == 0;
}

bool write_repti_body(const std::string& path, int lines) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, " RSEG CODE\n REPTI ITEM,");
  for (int i = 1; i <= 20; ++i) std::fprintf(f, "%d%s", i, i < 20 ? "," : "\n");
  for (int i = 0; i < lines; ++i) std::fprintf(f, " DEFB ITEM\n");
  std::fprintf(f, " ENDR\n END\n");
  return std::fclose(f) == 0;
}

void run_cases(benchmark::State& state, const Workspace& w, int expanded_lines) {
  const std::optional<long> peak_kb =
      bench_support::run_each_iteration(state, QELZ80_PATH, {"-S", "-o", w.object(), w.source()});
  if (!peak_kb) return;
  const long peak = *peak_kb;
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(expanded_lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_kb"] = static_cast<double>(peak);
  state.counters["kb_per_line"] = static_cast<double>(peak) / expanded_lines;
}

void ReptMacroCall(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Workspace w;
  if (!w.open() || !write_rept_call(w.source(), count)) {
    state.SkipWithError("cannot write the source");
    return;
  }
  run_cases(state, w, count * 4);
}

void ReptiBigBody(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  Workspace w;
  if (!w.open() || !write_repti_body(w.source(), lines)) {
    state.SkipWithError("cannot write the source");
    return;
  }
  run_cases(state, w, lines * 20);
}

}  // namespace

BENCHMARK(ReptMacroCall)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReptiBigBody)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
