// Evaluation cost on cvars.d01, and that repeated evaluations neither grow
// the value stack nor the temporary type pool; interning cost against the
// size of the debugger name table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "tests/simulator/mkd01/d01_writer.h"

namespace {

intptr_t quiet_send(void*, unsigned, uintptr_t, intptr_t) { return 0; }
void quiet_callback(int, const char*) {}
rimz80_host_window g_window{quiet_send, nullptr};

std::string fixture_text(const std::string& name) {
  std::ifstream in(std::string(Z80_FIXTURES) + "/" + name + ".txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The kernel with cvars.d01 loaded, for the length of one benchmark.
struct LoadedCvars {
  LoadedCvars() {
    char path[128];
    std::snprintf(path, sizeof path, "/tmp/expr_bench_%d.d01", static_cast<int>(getpid()));
    mkd01::write_file(path, mkd01::build_d01(fixture_text("cvars.d01"), {}));
    rimz80::set_main_window_T00(&g_window, quiet_callback);
    char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
    rimz80::processCommandLine_M00(path, name);
    uint32_t flags[8] = {};
    rimz80::startKernel_M00(name, 1, flags);
    std::remove(path);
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
