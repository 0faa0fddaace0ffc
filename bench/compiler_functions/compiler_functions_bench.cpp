// Wall time of one run of build/bin/ucxz80 (object and assembler output)
// on a generated module of N functions of 50 statements each (loops,
// switches, calls, structure access; about 50 lines a function), at N = 60
// (about 3,000 lines) and 120:
//   Level/N/k  with the options of setting k: 0 "-s0", 1 "-s3", 2 "-s9",
//              3 "-z9".
//   Peer/N     "-s9" and, in the same iteration, sdcc -mz80 -c on the same
//              file ("ratio_to_sdcc": sdcc's time over ucxz80's); without
//              sdcc the case reports ucxz80 alone.
// The complexity fit over the sizes shows whether the time stays linear.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/child_runs.h"

namespace {

constexpr const char* kSdcc = "/usr/bin/sdcc";
const std::string& scratch_dir() { return bench_support::program_scratch_dir("compiler_functions_bench"); }

std::string function_text(int n) {
  const std::string k = std::to_string(n);
  std::string t = "int f" + k + "(int a, struct item *p) {\n  int i, s = a;\n";
  for (int block = 0; block < 5; ++block) {
    const std::string b = std::to_string(block);
    t += "  for (i = 0; i < 8; i++) s += table[i] * " + b + ";\n";
    t += "  while (s > 1000) s = s / 2 - p->weight;\n";
    t += "  switch (s & 7) {\n  case 0: s++; break;\n  case 1: s = s * 3; break;\n  case 5: s -= p->count; break;\n"
         "  default: s = helper(s, " + b + ");\n  }\n";
    t += "  if (p->count > s && s != " + k + ") p->count = s; else p->weight = s ? a : -a;\n";
    t += "  s = s << 1 | (a & 3);\n  total += s % 13;\n";
  }
  return t + "  return s;\n}\n";
}

// The module of <count> functions, written once per size.
std::string module(int count) {
  static std::map<int, std::string> made;
  if (auto found = made.find(count); found != made.end()) return found->second;
  std::string text = "struct item { int count; int weight; };\nint table[8];\nint total;\nint helper(int, int);\n";
  for (int n = 0; n < count; ++n) text += function_text(n);
  const std::string path = scratch_dir() + "/m" + std::to_string(count) + ".c";
  std::ofstream(path) << text;
  made[count] = path;
  return path;
}

double timed(const std::string& program, const std::vector<std::string>& arguments, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = bench_support::run_child(program, arguments, bench_support::ChildOutput::kDiscarded).ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<std::string> ucxz80_words(int count, const char* setting) {
  const std::string source = module(count);
  const std::string stem = scratch_dir() + "/m" + std::to_string(count);
  return {setting, "-o", stem + ".r01", "-a", stem + ".s01", source};
}

void Level(benchmark::State& state) {
  constexpr const char* kSettings[] = {"-s0", "-s3", "-s9", "-z9"};
  const int count = static_cast<int>(state.range(0));
  const std::vector<std::string> words = ucxz80_words(count, kSettings[state.range(1)]);
  std::vector<double> runs;
  for (auto _ : state) {
    bool ok = false;
    const double seconds = timed(UCXZ80_PATH, words, ok);
    if (!ok) {
      state.SkipWithError("ucxz80 failed");
      return;
    }
    state.SetIterationTime(seconds);
    runs.push_back(seconds);
  }
  state.counters["lines_per_second"] = count * 50 / median(runs);
  state.SetComplexityN(count);
}

void Peer(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<std::string> words = ucxz80_words(count, "-s9");
  const bool with_peer = access(kSdcc, X_OK) == 0;
  std::vector<double> own, peer;
  for (auto _ : state) {
    bool ok = false;
    const double seconds = timed(UCXZ80_PATH, words, ok);
    if (!ok) {
      state.SkipWithError("ucxz80 failed");
      return;
    }
    state.SetIterationTime(seconds);
    own.push_back(seconds);
    if (!with_peer) continue;
    const double other = timed(kSdcc, {"-mz80", "-c", module(count), "-o", scratch_dir() + "/"}, ok);
    if (!ok) {
      state.SkipWithError("sdcc failed");
      return;
    }
    peer.push_back(other);
  }
  if (peer.empty()) return;
  state.counters["sdcc_seconds"] = median(peer);
  state.counters["ratio_to_sdcc"] = median(peer) / median(own);
}

}  // namespace

BENCHMARK(Level)
    ->ArgsProduct({{60, 120}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// sdcc needs tens of seconds per file: one iteration each.
BENCHMARK(Peer)->Arg(60)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
