// Runs per second of the whole assembler in one process on small sources:
// the body of the assembler's fuzz target (full run with a listing, the
// memory of each run freed before the next), so that the per-run start-up
// cost shows. Each run sets all of its state up again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_target.h"

namespace {

const std::string kTiny = " NOP\n END\n";
const std::string kSmall =
    "PUT2 MACRO X,Y\n LOCAL L\nL DEFB X,Y\n JP L\n ENDM\n"
    " RSEG CODE\nSTART LD A,5\n REPT 4\n PUT2 1,2\n ENDR\n"
    " IF A == 5\n NOP\n ENDIF\n CALL START\n END START\n";

void run_source(benchmark::State& state, const std::string& source) {
  static const bool ready = [] {
    LLVMFuzzerInitialize(nullptr, nullptr);
    return true;
  }();
  (void)ready;
  const auto* data = reinterpret_cast<const std::uint8_t*>(source.data());
  for (auto _ : state) LLVMFuzzerTestOneInput(data, source.size());
  state.SetItemsProcessed(state.iterations());
}

void TinySource(benchmark::State& state) { run_source(state, kTiny); }
void SmallSource(benchmark::State& state) { run_source(state, kSmall); }

BENCHMARK(TinySource);
BENCHMARK(SmallSource);

}  // namespace

BENCHMARK_MAIN();
