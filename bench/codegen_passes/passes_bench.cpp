// The module-end passes at -z9 through the harness's graph run: a module of
// N functions, a fifth of them with one identical tail (tail merging), and
// one function with N call sites of 20 routines (factoring). Time per run
// should grow about linearly with N; the counters give functions or sites
// per second, which should stay about flat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "builders.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/super_asm.h"
#include "fake_front_end.h"

namespace {

using namespace codegen;

using Module = std::vector<std::vector<std::string>>;

Module functions_with_tails(int n) {
  Module m;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    if (i % 5 == 0)
      m.push_back({"LD (s" + k + "),A", "LD HL,4660", "LD (g),HL", "INC A", "RET"});
    else
      m.push_back({"LD (s" + k + "),A", "LD HL," + k, "LD (t" + k + "),HL", "DEC A", "RET"});
  }
  return m;
}

Module call_sites(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    const std::string r = std::to_string(i % 20);
    lines.insert(lines.end(), {"LD DE," + r, "LD BC,7", "CALL h" + r, "INC A"});
  }
  lines.push_back("RET");
  return {lines};
}

void run(benchmark::State& state, const Module& module) {
  for (auto _ : state) {
    begin_codegen_run();
    harness::reset_fake_front_end();
    harness::recorder().words.opt_level = 9;
    init_target_P00();
    for (const std::vector<std::string>& lines : module) {
      FlowGraph* graph = new_graph_P61();
      harness::append_lines(graph, lines);
      graph_done_P60(graph);
      post_optimize_graph_P50(graph);
      generate_code_P61(graph);
    }
    if (harness::recorder().global.post_opt) harness::recorder().global.post_opt();
    benchmark::DoNotOptimize(harness::recorder().lines.size());
  }
}

void BM_TailMerging(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  run(state, functions_with_tails(n));
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_Factoring(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  run(state, call_sites(n));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TailMerging)->Arg(250)->Arg(500)->Arg(1000);
BENCHMARK(BM_Factoring)->Arg(500)->Arg(1000)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
