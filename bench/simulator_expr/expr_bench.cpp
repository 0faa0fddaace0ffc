// Evaluation cost on cvars.d01, and that repeated evaluations neither grow
// the value stack nor the temporary type pool; interning cost against the
// size of the debugger name table.
#include <benchmark/benchmark.h>

#include <string>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "tests/simulator/kernel_start/kernel_start.h"

namespace {

intptr_t quiet_send(void*, unsigned, uintptr_t, intptr_t) { return 0; }
void quiet_callback(int, const char*) {}
rimz80_host_window g_window{quiet_send, nullptr};

// The kernel with cvars.d01 loaded, for the length of one benchmark.
struct LoadedCvars {
  LoadedCvars() {
    kernel_start::start_on_d01(kernel_start::fixture_text(Z80_FIXTURES, "cvars.d01"), "expr_bench",
                               g_window, quiet_callback);
  }
  ~LoadedCvars() { rimz80::exitKernel_M00(); }
};

constexpr int kEvaluations = 10000;

void BM_WatchTextEvaluations(benchmark::State& state) {
  LoadedCvars kernel;
  rimz80::expr_operand_M32 op;
  // Memory the program never wrote holds anything: give both known values.
  std::string error;
  if (rimz80::ParseExprValue_M32("st.b = 1, arr[3] = 2", &op, &error) != 0 ||
      rimz80::ParseExprValue_M32("st.b + arr[3]", &op, &error) != 0) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::size_t stack_after_one = rimz80::value_stack_capacity();
  const std::size_t pool_after_one = rimz80::eval_state().pool.size();
  for (auto _ : state) {
    for (int i = 0; i < kEvaluations; ++i) {
      const uint16_t status = rimz80::ParseExprValue_M32("st.b + arr[3]", &op, nullptr);
      benchmark::DoNotOptimize(status);
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
  state.counters["stack_growth"] =
      static_cast<double>(rimz80::value_stack_capacity() - stack_after_one);
  state.counters["pool_growth"] =
      static_cast<double>(rimz80::eval_state().pool.size() - pool_after_one);
}
BENCHMARK(BM_WatchTextEvaluations)->Unit(benchmark::kMillisecond);

// Interning one more name costs the same however many the table holds.
void BM_InternIntoLargeTable(benchmark::State& state) {
  LoadedCvars kernel;
  const auto names = static_cast<int>(state.range(0));
  for (int i = 0; i < names; ++i) rimz80::intern_name("var" + std::to_string(i));
  int next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rimz80::intern_name("var" + std::to_string(next)));
    next = (next + 7919) % names;
  }
}
BENCHMARK(BM_InternIntoLargeTable)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
