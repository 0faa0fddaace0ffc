// A table switch of N cases through the harness: the value loaded, the
// search routine called, the table's switch node built, the case code
// placed and the whole function emitted with its table. Dense tables of
// N consecutive values and value tables of N scattered ones; time per run
// should grow about linearly with N.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "builders.h"
#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/voper.h"
#include "fake_front_end.h"

namespace {

using namespace codegen;

constexpr int32_t kValueOp = -235;

// The switch value, already in DE.
Voper* value_in_de(Cvm* cvm, const Pref&) {
  RegRef* de = nullptr;
  get_reg_P20(R_DE, &de, nullptr);
  return make_reg_voper_P20(de, nullptr, static_cast<int16_t>(cvm->parst));
}

void run(benchmark::State& state, int32_t op, int32_t step) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    begin_codegen_run();
    harness::reset_fake_front_end();
    init_target_P00();
    set_cvm_routine(kValueOp, value_in_de);
    free_spill_stack_P21();
    release_all_reg_refs_P20();
    free_all_vopers_P30();
    start_function_P00();
    FlowGraph* graph = new_graph_P61();
    codegen_state().current_graph = graph;
    std::vector<CaseEntry> cases(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
      cases[static_cast<size_t>(i)].value = i * step;
      cases[static_cast<size_t>(i)].label = harness::new_local_label("");
      if (i < n) cases[static_cast<size_t>(i)].next = &cases[static_cast<size_t>(i) + 1];
    }
    harness::CvmList list;
    Cvm* value = list.tree(kValueOp);
    value->parst = 3;
    Cvm* sw = list.tree(op, value);
    sw->parst = 3;
    set_cvm_pointer(sw, cases.data());
    execute_cvm_P20(sw, {nullptr, 0, 4, 0, nullptr});
    for (const CaseEntry& e : cases) {
      insert_label_P61(graph, e.label);
      emit_instr_P50(op::RET, nullptr, nullptr);
    }
    graph_done_P60(graph);
    generate_code_P61(graph);
    benchmark::DoNotOptimize(harness::recorder().lines.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_DenseSwitch(benchmark::State& state) { run(state, -138, 1); }
void BM_ValueSwitch(benchmark::State& state) { run(state, -139, 37); }
BENCHMARK(BM_DenseSwitch)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_ValueSwitch)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);

}  // namespace
