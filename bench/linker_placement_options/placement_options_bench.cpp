// A command file of n "-Z" options with 10 segment names each and 2.5 n
// "-D" symbols that the ranges use, read and applied as the driver does.
// The cost should grow as n log n (ordered name and symbol maps).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "linker/driver/argument_list.h"
#include "linker/driver/driver.h"
#include "linker/driver/option_table.h"
#include "linker/input/object_records.h"
#include "linker/input/string_table.h"

namespace {

std::string write_command_file(int z_options) {
  const int symbols = z_options * 5 / 2;
  std::string path = "/tmp/placement_options_bench_" + std::to_string(z_options) + ".xcl";
  std::FILE* file = std::fopen(path.c_str(), "w");
  for (int i = 0; i < symbols; ++i) std::fprintf(file, "-DSYM%d=%X\n", i, 0x100 + i);
  for (int i = 0; i < z_options; ++i) {
    std::fprintf(file, "-Z(CODE)");
    for (int k = 0; k < 10; ++k) std::fprintf(file, "%sSEG%d_%d", k == 0 ? "" : ",", i, k);
    std::fprintf(file, "=0-SYM%d\n", i % symbols);
  }
  std::fclose(file);
  return path;
}

void BM_PlacementCommandFile(benchmark::State& state) {
  const int z_options = static_cast<int>(state.range(0));
  const std::string path = write_command_file(z_options);
  const std::vector<std::string> words = {"tovik", "x.r01", "-f", path};
  for (auto _ : state) {
    linker::reset_run_state();
    linker::reset_object_records();
    linker::init_string_table();
    linker::OptionTable table;
    table.parse(linker::argument_list_from_words(words));
    table.apply_passes();
  }
  std::remove(path.c_str());
  state.SetComplexityN(z_options);
}

BENCHMARK(BM_PlacementCommandFile)->RangeMultiplier(2)->Range(250, 2000)->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
