// Dry encodings (simulation mode, as every flow node is sized) of the
// z80_table lines, and failing legality tests, per second. The counters
// report items per second; the goal is 5 million dry encodings per second
// with no heap allocation per instruction.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/encoder_state.h"
#include "fake_front_end.h"
#include "instruction_text.h"

namespace {

using namespace codegen;

std::vector<instr_rec> table_records() {
  harness::reset_fake_front_end();
  reset_encoder_state();
  std::vector<instr_rec> records;
  FILE* pipe = popen(Z80_TABLE_PROGRAM, "r");
  if (!pipe) return records;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string s(line);
    if (s.find(':') != std::string::npos) continue;
    instr_rec r;
    // Lines that jump by name to a label of the table are not encodable
    // records of their own (the expansion gives them their displacement).
    if (harness::parse_instruction(s, [](const std::string& n) -> const void* { return harness::symbol(n); }, r) &&
        test_instr_P50(r))
      records.push_back(r);
  }
  pclose(pipe);
  return records;
}

void set_up() {
  harness::reset_fake_front_end();
  reset_encoder_state();
}

void BM_DryEncoding(benchmark::State& state) {
  std::vector<instr_rec> records = table_records();
  if (records.empty()) return state.SkipWithError("no z80_table lines");
  int64_t bytes = 0;
  for (auto _ : state)
    for (instr_rec& r : records) bytes += instr_size_P50(r);
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_DryEncoding);

// Failures of each kind: ranges, the processor gate, undocumented halves,
// wrong kinds.
void BM_FailingLegality(benchmark::State& state) {
  set_up();
  std::vector<instr_rec> records;
  for (const char* line : {"LD A,(IX+128)", "MLT BC", "LD B,IXH", "CALL (HL)", "JR PE,*+2", "IN B,(16)",
                           "NOP A", "LD H,(BC)"}) {
    instr_rec r;
    harness::parse_instruction(line, [](const std::string& n) -> const void* { return harness::symbol(n); }, r);
    records.push_back(r);
  }
  int legal = 0;
  for (auto _ : state)
    for (instr_rec& r : records) legal += test_instr_P50(r);
  if (legal) state.SkipWithError("a failing line was legal");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_FailingLegality);

}  // namespace

BENCHMARK_MAIN();
