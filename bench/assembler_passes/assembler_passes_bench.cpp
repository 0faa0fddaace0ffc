// Wall time and peak memory of qelz80 on generated sources that exercise the
// statement passes, the object writer and the listing:
//  - MixedSource: labels, forward references, forward EQU chains and data
//    statements, ten lines per block; the second argument is the length of
//    each EQU chain (0 = one chain through the whole source). The unsolved
//    rounds settle one link of a forward chain each, so a whole-source chain
//    shows how the rounds scale with the chain.
//  - ForwardJumps: conditional jumps to forward labels with OPT JPON, each
//    crossing forty others, so every size depends on its neighbours'.
//  - AsegOrgBlocks: ORG blocks in ASEG placed in a scattered order; the
//    overlap check must not compare every record with every range.
//  - MixedListing: the mixed source with "-l -x -cI"; the list-file size is
//    reported.
// Every case runs the real program once per iteration; the peak resident size
// of that child comes from wait4, so each case reports its own peak.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/child_runs.h"

namespace {

// One temporary directory per case with the source, object and list file.
struct Workspace {
  std::string dir;
  std::string source() const { return dir + "/big.s01"; }
  std::string object() const { return dir + "/big.r01"; }
  std::string list() const { return dir + "/big.lst"; }

  bool open() {
    dir = bench_support::make_temp_dir("qelz80_passes");
    return !dir.empty();
  }
  ~Workspace() {
    if (dir.empty()) return;
    for (const std::string& file : {source(), object(), list()}) std::remove(file.c_str());
    std::remove(dir.c_str());
  }
};

// Values stay inside 16 bits where an instruction checks its operand range:
// the source grows past 64 KB of code.
void write_mixed_block(std::FILE* f, int k, int blocks, int chain) {
  const int next = k < blocks ? k + 1 : k;
  const int previous = k > 1 ? k - 1 : k;
  const bool chain_end = k == blocks || (chain > 0 && k % chain == 0);
  std::fprintf(f, "L%05d LD HL,L%05d&0FFFFH\n", k, next);
  if (chain_end)
    std::fprintf(f, "E%05d EQU %d\n", k, k & 0xFF);
  else
    std::fprintf(f, "E%05d EQU E%05d+2\n", k, k + 1);
  std::fprintf(f, " DEFB 1,2,3,LOW E%05d\n", k);
  std::fprintf(f, " DEFW L%05d,E%05d\n", next, k);
  std::fprintf(f, " LD A,HIGH L%05d\n", previous);
  std::fprintf(f, " DEFM \"TEXT\"\n");
  std::fprintf(f, " DEFS 2\n");
  std::fprintf(f, " JP L%05d&0FFFFH\n", previous);
  std::fprintf(f, " LD BC,E%05d+1\n", next);
  std::fprintf(f, " NOP\n");
}

bool write_mixed(const std::string& path, int lines, int chain) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const int blocks = lines / 10;
  for (int k = 1; k <= blocks; ++k) write_mixed_block(f, k, blocks, chain);
  std::fprintf(f, " END\n");
  return std::fclose(f) == 0;
}

constexpr int kJumpReach = 40;
constexpr const char* kJumpConditions[] = {"NZ", "Z", "NC", "C"};

// Jump i targets T(i), which follows jump i + kJumpReach: as JR the distance
// is within reach, as JP it is not.
bool write_jumps(const std::string& path, int jumps) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, " OPT JPON\n");
  for (int i = 0; i < jumps; ++i) {
    std::fprintf(f, " JP %s,T%05d\n", kJumpConditions[i % 4], i);
    if (i >= kJumpReach) std::fprintf(f, "T%05d NOP\n", i - kJumpReach);
  }
  for (int i = jumps > kJumpReach ? jumps - kJumpReach : 0; i < jumps; ++i) std::fprintf(f, "T%05d NOP\n", i);
  std::fprintf(f, " END\n");
  return std::fclose(f) == 0;
}

// Block j sits in slot (j * 7919) mod n of eight bytes each: no two overlap,
// and they are not met in address order.
bool write_org_blocks(const std::string& path, int blocks) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, " ASEG\n");
  for (int j = 0; j < blocks; ++j) {
    const long slot = (static_cast<long>(j) * 7919) % blocks;
    std::fprintf(f, " ORG %ld\n DEFB 1,2,3,4\n", slot * 8);
  }
  std::fprintf(f, " END\n");
  return std::fclose(f) == 0;
}

long file_size(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// Runs the program once per iteration and sets the counters every case shares.
void run_cases(benchmark::State& state, const std::vector<std::string>& arguments, int statements) {
  const std::optional<long> peak_kb = bench_support::run_each_iteration(state, QELZ80_PATH, arguments);
  if (!peak_kb) return;
  const long peak = *peak_kb;
  state.counters["statements_per_second"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_kb"] = static_cast<double>(peak);
  state.counters["kb_per_statement"] = static_cast<double>(peak) / statements;
}

void MixedSource(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  Workspace w;
  if (!w.open() || !write_mixed(w.source(), lines, static_cast<int>(state.range(1)))) {
    state.SkipWithError("cannot write the source");
    return;
  }
  run_cases(state, {"-S", "-o", w.object(), w.source()}, lines);
}

void ForwardJumps(benchmark::State& state) {
  const int jumps = static_cast<int>(state.range(0));
  Workspace w;
  if (!w.open() || !write_jumps(w.source(), jumps)) {
    state.SkipWithError("cannot write the source");
    return;
  }
  run_cases(state, {"-S", "-o", w.object(), w.source()}, 2 * jumps);
}

void AsegOrgBlocks(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  Workspace w;
  if (!w.open() || !write_org_blocks(w.source(), blocks)) {
    state.SkipWithError("cannot write the source");
    return;
  }
  run_cases(state, {"-S", "-o", w.object(), w.source()}, 2 * blocks);
}

void MixedListing(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  Workspace w;
  if (!w.open() || !write_mixed(w.source(), lines, static_cast<int>(state.range(1)))) {
    state.SkipWithError("cannot write the source");
    return;
  }
  run_cases(state, {"-S", "-l", w.list(), "-x", "-cI", "-o", w.object(), w.source()}, lines);
  const long size = file_size(w.list());
  state.counters["list_kb"] = static_cast<double>(size) / 1024.0;
  state.counters["list_bytes_per_line"] = static_cast<double>(size) / lines;
}

// Chains of ten links at two sizes, then one chain through the whole source
// at two sizes.
BENCHMARK(MixedSource)
    ->Args({100000, 10})
    ->Args({200000, 10})
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ForwardJumps)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AsegOrgBlocks)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MixedListing)->Args({100000, 10})->Args({200000, 10})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
