// One function of N instructions, a quarter of them jumps both ways over
// short and long distances, taken through the harness's graph run: built,
// closed, post-optimised for the level, sized and emitted. Time per run
// should grow about linearly with N (the counters give instructions per
// second, which should stay about flat).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "builders.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/super_asm.h"
#include "fake_front_end.h"

namespace {

using namespace codegen;

std::vector<std::string> function_lines(int n) {
  std::mt19937 random(n);
  const int labels = n / 8 + 1;
  std::vector<std::string> lines;
  const char* plain[] = {"LD A,(IX+4)", "ADD HL,DE", "NOP", "LD (IY-2),7", "INC B", "CP 33"};
  for (int i = 0, label = 0; i < n; ++i) {
    if (i % 8 == 0 && label < labels) lines.push_back("L" + std::to_string(label++) + ":");
    if (i % 4 == 3) {
      // Mostly near targets (short jumps), some far ones (long jumps).
      const int reach = random() % 4 == 0 ? 60 : 6;
      int target = label - 1 + static_cast<int>(random() % (2 * reach + 1)) - reach;
      target = std::max(0, std::min(labels - 1, target));
      lines.push_back((i % 3 ? "JP L" : "JP NZ,L") + std::to_string(target));
    } else {
      lines.push_back(plain[random() % 6]);
    }
  }
  return lines;
}

void run(benchmark::State& state, int level) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::string> lines = function_lines(n);
  for (auto _ : state) {
    begin_codegen_run();
    harness::reset_fake_front_end();
    harness::recorder().words.opt_level = level;
    init_target_P00();
    FlowGraph* graph = new_graph_P61();
    harness::append_lines(graph, lines);
    graph_done_P60(graph);
    post_optimize_graph_P50(graph);
    generate_code_P61(graph);
    if (harness::recorder().global.post_opt) harness::recorder().global.post_opt();
    benchmark::DoNotOptimize(harness::recorder().lines.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_GraphZ3(benchmark::State& state) { run(state, 3); }
void BM_GraphZ9(benchmark::State& state) { run(state, 9); }
BENCHMARK(BM_GraphZ3)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_GraphZ9)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
