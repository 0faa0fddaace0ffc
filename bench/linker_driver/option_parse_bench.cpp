// Parsing and applying long command lines: many repeated "-D" and "-Z"
// options must cost time in proportion to their number.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "linker/driver/argument_list.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/driver.h"
#include "linker/driver/input_files.h"
#include "linker/driver/option_table.h"

namespace {

void BM_ParseAndApplyRepeatedOptions(benchmark::State& state) {
  linker::reset_run_state();
  const int defines = static_cast<int>(state.range(0));
  std::vector<std::string> words{"tovik", "x.r01"};
  for (int i = 0; i < defines; ++i) words.push_back("-DSYM" + std::to_string(i) + "=" + std::to_string(i));
  for (int i = 0; i < defines / 5; ++i) words.push_back("-Z(SEG" + std::to_string(i) + ")=100-1FF");
  linker::ArgumentWord* arguments = linker::argument_list_from_words(words);
  for (auto _ : state) {
    linker::reset_input_files();
    linker::OptionTable table;
    table.parse(arguments);
    table.apply_passes();
    benchmark::DoNotOptimize(table.first_row());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseAndApplyRepeatedOptions)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN);

void BM_MessageLookup(benchmark::State& state) {
  for (auto _ : state) {
    for (int n = 0; n < 175; ++n) benchmark::DoNotOptimize(linker::find_message_text(true, n));
  }
}

BENCHMARK(BM_MessageLookup);

}  // namespace

BENCHMARK_MAIN();
