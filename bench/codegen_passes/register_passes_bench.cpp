// The register-content, liveness and target passes, one at a time, on one
// function of N instructions at -z9 with loops nested three deep. Time per
// pass should grow about linearly with N; the "rounds" counter gives the
// walks of the last fixed point, which the loop nesting bounds, not N.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "builders.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/live_dead.h"
#include "compiler/codegen/liveness.h"
#include "compiler/codegen/reg_info.h"
#include "compiler/codegen/target_passes.h"
#include "compiler/codegen/variables.h"
#include "fake_front_end.h"

namespace {

using namespace codegen;

// Blocks of ten instructions; every eighth block opens a loop and every
// eighth after that closes it, so that loops nest up to three deep.
std::vector<std::string> function_lines(int n) {
  static const char* const kBlock[] = {"LD A,(g0)", "ADD A,B",  "LD (g1),A", "LD HL,4660", "INC HL",
                                       "LD DE,HL",  "LD (g2),DE", "LD A,3",  "CP 0",       "INC IX"};
  std::vector<std::string> lines;
  int open = 0, label = 0;
  std::vector<int> stack;
  for (int i = 0; (int)lines.size() < n; ++i) {
    if (i % 8 == 0 && open < 3) {
      stack.push_back(label);
      lines.push_back("L" + std::to_string(label++) + ":");
      ++open;
    }
    for (const char* s : kBlock) lines.push_back(s);
    if (i % 8 == 7 && open > 0) {
      lines.push_back("DJNZ L" + std::to_string(stack.back()));
      stack.pop_back();
      --open;
    }
  }
  while (!stack.empty()) {
    lines.push_back("DJNZ L" + std::to_string(stack.back()));
    stack.pop_back();
  }
  lines.push_back("RET");
  return lines;
}

FlowGraph* fresh_graph(const std::vector<std::string>& lines) {
  begin_codegen_run();
  harness::reset_fake_front_end();
  harness::recorder().words.opt_level = 9;
  init_target_P00();
  init_pseudo_variables_P04();
  FlowGraph* graph = new_graph_P61();
  graph->graph_record->register_use = 1u << R_A;
  harness::append_lines(graph, lines);
  graph_done_P60(graph);
  assign_variable_bits_P04(graph);
  return graph;
}

template <typename Pass>
void run(benchmark::State& state, Pass pass, uint32_t (*rounds)()) {
  const std::vector<std::string> lines = function_lines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    FlowGraph* graph = fresh_graph(lines);
    state.ResumeTiming();
    benchmark::DoNotOptimize(pass(graph));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (rounds) state.counters["rounds"] = rounds();
}

uint32_t propagation_rounds() { return reg_info_state().propagation_rounds; }
uint32_t live_rounds() { return live_state().rounds; }

void BM_RegisterContents(benchmark::State& s) { run(s, optimize_register_info_P62, propagation_rounds); }
void BM_LiveSets(benchmark::State& s) {
  run(s, [](FlowGraph* g) { build_live_dead_P64(g); return 0; }, live_rounds);
}
void BM_LivenessRewrites(benchmark::State& s) { run(s, optimize_with_liveness_P54, live_rounds); }
void BM_DeadInstructions(benchmark::State& s) { run(s, remove_dead_instructions_P64, live_rounds); }
void BM_Rearrangement(benchmark::State& s) { run(s, rearrange_code_P51, nullptr); }

BENCHMARK(BM_RegisterContents)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_LiveSets)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_LivenessRewrites)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_DeadInstructions)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_Rearrangement)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
