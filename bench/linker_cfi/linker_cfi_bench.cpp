// Call-frame information of 1,000 modules that share one NAMES and one
// COMMON record, with 200 frames each.
//   BM_CfiReadAndBuild: in process, as the Dumper does it for a filter that
//     wants the frames: a reader per module over one block store, every
//     frame decoded and built. Counters: the store's blocks (one NAMES and
//     one COMMON expected, however many modules) and frames per second.
//   BM_DumperWithCfi/0 and /1: the whole tovik program on the same program
//     without and with the records (the Dumper reads every record); the
//     difference is the cost of the records. Counter: the child's peak RSS.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/child_runs.h"
#include "linker/debuginfo/cfi_block_store.h"
#include "linker/debuginfo/cfi_reader.h"
#include "linker/input/index_translators.h"
#include "runtime/toolshared/record_tags.h"
#include "tests/support/fixture_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using vorda_fixture::FixtureWriter;

constexpr int kModules = 1000;
constexpr int kFrames = 200;

// NAMES 0: frame 0 the stack frame of SP; resources PC (flagged), SP, A.
const Bytes kNames = {0x05, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03, 0xE0,
                      0x01, 0x00, 0x02, 'P', 'C', 0x02, 'S', 'P', 0x01, 'A', 0x00};
// COMMON 0 ("VYR 2", CA 1, DA 1, return address PC): CFA = SP + 2, PC at
// CFA - 2.
const Bytes kCommon = {0x02, 0x00, 0x01, 0x05, 'V', 'Y', 'R', ' ', '2', 0x01, 0x01, 0x00,
                       0x00, 0x02, 0x00, 0x0C, 0x01, 0x02, 0x80, 0x02};

// Frame data over COMMON 0, 16 code bytes: a push at 1, a pop at 9.
Bytes frame_payload() { return {0x03, 0x00, 0x10, 0x00, 0x41, 0x0E, 0x04, 0x48, 0x0E, 0x02}; }

class NoSymbols : public linker::VoFromSymbolIndex {
 public:
  linker::scoped_name* SymbolIndex(std::uint32_t) override { return nullptr; }
};

void BM_CfiReadAndBuild(benchmark::State& state) {
  const Bytes frame = frame_payload();
  NoSymbols symbols;
  std::size_t names = 0;
  std::size_t commons = 0;
  for (auto _ : state) {
    linker::CfiBlockStore store;
    for (int m = 0; m < kModules; ++m) {
      std::unique_ptr<linker::OgVordaCfi> reader = linker::new_cfi_reader_state(&store);
      linker::read_cfi_sub_tag(*reader, kNames);
      linker::read_cfi_sub_tag(*reader, kCommon);
      for (int f = 0; f < kFrames; ++f) {
        std::unique_ptr<linker::CfiFrameData> data = linker::read_cfi_sub_tag(*reader, frame);
        benchmark::DoNotOptimize(linker::build_call_frame_info(*data, symbols));
      }
    }
    names = store.NamesCount();
    commons = store.CommonCount();
  }
  state.counters["store_names"] = static_cast<double>(names);
  state.counters["store_commons"] = static_cast<double>(commons);
  state.counters["frames_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kModules * kFrames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CfiReadAndBuild)->Unit(benchmark::kMillisecond);

const std::string& scratch_dir() { return bench_support::program_scratch_dir("linker_cfi_bench"); }

void cfi_record(FixtureWriter& w, const Bytes& payload) {
  w.byte(vorda::t_call_frame_info).var(payload.size()).raw(payload);
}

// kModules program modules of one 16-byte CODE part each, with or without
// the call-frame records.
std::string program_file(bool with_cfi) {
  const std::string path = scratch_dir() + (with_cfi ? "/cfi.r01" : "/plain.r01");
  if (access(path.c_str(), R_OK) == 0) return path;
  FixtureWriter w;
  const Bytes frame = frame_payload();
  for (int m = 0; m < kModules; ++m) {
    vorda_fixture::ModuleHeader header;
    header.name = "m" + std::to_string(m);
    w.begin_module(header);
    w.byte(vorda::t_aux_1).n2(0x1700).s1("");
    w.byte(vorda::t_seg).n1(0).idx(0).n1(0x20).s1("CODE");
    w.byte(vorda::t_org_rel).n1(0).n4(0);
    for (int b = 0; b < 16; ++b) w.byte(vorda::t_abs_8).byte(0x00);
    if (with_cfi) {
      cfi_record(w, kNames);
      cfi_record(w, kCommon);
      for (int f = 0; f < kFrames; ++f) cfi_record(w, frame);
    }
    w.end_module();
  }
  w.end_of_file();
  if (!w.write_file(path)) std::abort();
  return path;
}

void BM_DumperWithCfi(benchmark::State& state) {
  const std::string program = program_file(state.range(0) != 0);
  const std::vector<std::string> arguments = {"-S", "-cz80", "-Z(CODE)CODE=0-FFFF",
                                              "-Fraw-binary", "-o", scratch_dir() + "/out.bin",
                                              program};
  const std::optional<long> peak = bench_support::run_each_iteration(
      state, TOVIK_PROGRAM, arguments, bench_support::ChildOutput::kDiscarded);
  if (!peak) return;
  state.counters["peak_rss_kb"] = static_cast<double>(*peak);
  state.SetLabel(state.range(0) != 0 ? "with call-frame records" : "without");
}
BENCHMARK(BM_DumperWithCfi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
