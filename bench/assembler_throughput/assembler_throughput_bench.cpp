// Lines per second and peak memory of qelz80 on the throughput program
// (program.awk: plain Z80 code, about ten lines a block), from 100,000 to
// 800,000 lines:
//  - Object: object output only. GNU as for the Z80 (z80-unknown-coff-as,
//    Debian's binutils-z80) assembles the same text in the same iteration,
//    runs alternating, so that "ratio_to_gnu_as" compares medians measured
//    under the same load; without the peer the case reports qelz80 alone.
//  - Listing: object and list file.
// Each iteration runs the real program once; the rates are medians over the
// iterations, the peaks the largest child peak (wait4). The complexity fit
// over the sizes shows whether the cost per line stays flat.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/support/child_runs.h"

namespace {

constexpr const char* kGnuAs = "/usr/bin/z80-unknown-coff-as";

const std::string& scratch_dir() { return bench_support::program_scratch_dir("assembler_throughput_bench"); }

// The program of about <lines> lines, written once per size.
std::string program(int lines) {
  static std::map<int, std::string> made;
  auto found = made.find(lines);
  if (found != made.end()) return found->second;
  const std::string path = scratch_dir() + "/p" + std::to_string(lines) + ".s01";
  const std::string command =
      "awk -v lines=" + std::to_string(lines) + " -f '" PROGRAM_AWK "' > '" + path + "'";
  if (std::system(command.c_str()) != 0) return {};
  made[lines] = path;
  return path;
}

struct TimedRun {
  bool ok = false;
  double seconds = 0;
  long peak_kb = 0;
};

TimedRun timed_run(const std::string& program_path, const std::vector<std::string>& arguments) {
  const auto start = std::chrono::steady_clock::now();
  const bench_support::ChildRun run = bench_support::run_child(program_path, arguments);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {run.ok, took.count(), run.peak_rss_kb};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs qelz80 with the given arguments once per iteration, and the peer
// after it when one is given; sets the rate and memory counters.
void measure(benchmark::State& state, const std::vector<std::string>& arguments,
             const std::vector<std::string>& peer_arguments) {
  const int lines = static_cast<int>(state.range(0));
  const bool with_peer = !peer_arguments.empty() && access(kGnuAs, X_OK) == 0;
  std::vector<double> own, peer;
  long own_peak = 0, peer_peak = 0;
  for (auto _ : state) {
    const TimedRun run = timed_run(QELZ80_PATH, arguments);
    if (!run.ok) {
      state.SkipWithError("qelz80 failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    own.push_back(run.seconds);
    own_peak = std::max(own_peak, run.peak_kb);
    if (!with_peer) continue;
    const TimedRun other = timed_run(kGnuAs, peer_arguments);
    if (!other.ok) {
      state.SkipWithError("z80-unknown-coff-as failed");
      return;
    }
    peer.push_back(other.seconds);
    peer_peak = std::max(peer_peak, other.peak_kb);
  }
  const double rate = lines / median(own);
  state.counters["lines_per_second"] = rate;
  state.counters["peak_rss_kb"] = static_cast<double>(own_peak);
  state.counters["bytes_per_line"] = 1024.0 * static_cast<double>(own_peak) / lines;
  state.SetComplexityN(lines);
  if (peer.empty()) return;
  const double peer_rate = lines / median(peer);
  state.counters["gnu_as_lines_per_second"] = peer_rate;
  state.counters["gnu_as_peak_rss_kb"] = static_cast<double>(peer_peak);
  state.counters["ratio_to_gnu_as"] = rate / peer_rate;
}

void Object(benchmark::State& state) {
  const std::string source = program(static_cast<int>(state.range(0)));
  if (source.empty()) {
    state.SkipWithError("cannot write the program");
    return;
  }
  const std::string object = scratch_dir() + "/object.r01";
  measure(state, {"-S", "-o", object, source}, {"-o", scratch_dir() + "/object.o", source});
}

void Listing(benchmark::State& state) {
  const std::string source = program(static_cast<int>(state.range(0)));
  if (source.empty()) {
    state.SkipWithError("cannot write the program");
    return;
  }
  const std::string object = scratch_dir() + "/listing.r01";
  measure(state, {"-S", "-l", scratch_dir() + "/listing.lst", "-o", object, source}, {});
}

BENCHMARK(Object)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Arg(800000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(Listing)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Arg(800000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
