// The whole link of a generated program (tests/support/linker_program.sh:
// N modules of 16 exported labels and four calls into other modules, one
// file a module) by tovik, and by sdldz80 on the same program assembled by
// sdasz80 when Debian's sdcc is installed. Each iteration runs both, one
// after the other, so the ratio holds on a noisy machine; the counters are
// the smallest CPU time (user and system) of each and the largest peak.
// Both write Intel hex; the set-up checks the images are equal with
// srec_cmp when it is installed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/child_runs.h"

namespace {

using bench_support::ChildOutput;
using bench_support::ChildRun;
using bench_support::run_child;

// The program of that name on PATH, or empty.
std::string on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

struct Program {
  bool ok = false;
  std::string error;
  std::vector<std::string> objects;       // qelz80's, in module order
  std::vector<std::string> peer_objects;  // sdasz80's, empty without the peer
  std::string dir;
};

// Assembles every module with <assembler> <before...> <source> <after...>.
bool assemble(const std::string& assembler, const std::vector<std::string>& sources,
              const std::vector<std::string>& objects, bool output_first) {
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::vector<std::string> arguments =
        output_first ? std::vector<std::string>{"-o", objects[i], sources[i]}
                     : std::vector<std::string>{"-S", sources[i], "-o", objects[i]};
    if (!run_child(assembler, arguments, ChildOutput::kDiscarded).ok) return false;
  }
  return true;
}

const Program& program_of(int modules) {
  static std::map<int, Program> programs;
  auto [slot, fresh] = programs.try_emplace(modules);
  Program& p = slot->second;
  if (!fresh) return p;
  p.dir = bench_support::program_scratch_dir("linker_links_bench") + "/" + std::to_string(modules);
  const std::string bash = on_path("bash");
  const std::string count = std::to_string(modules);
  if (!run_child(bash, {PROGRAM_SCRIPT, "qel", count, p.dir + "/q"}).ok) {
    p.error = "generator failed";
    return p;
  }
  std::vector<std::string> sources;
  for (int m = 0; m < modules; ++m) {
    sources.push_back(p.dir + "/q/m" + std::to_string(m) + ".s01");
    p.objects.push_back(p.dir + "/q/m" + std::to_string(m) + ".r01");
  }
  if (!assemble(QELZ80_PROGRAM, sources, p.objects, false)) {
    p.error = "qelz80 failed";
    return p;
  }
  const std::string sdasz80 = on_path("sdasz80");
  if (!sdasz80.empty() && !on_path("sdldz80").empty()) {
    if (!run_child(bash, {PROGRAM_SCRIPT, "sdas", count, p.dir + "/s"}).ok) {
      p.error = "generator failed";
      return p;
    }
    sources.clear();
    for (int m = 0; m < modules; ++m) {
      sources.push_back(p.dir + "/s/m" + std::to_string(m) + ".s");
      p.peer_objects.push_back(p.dir + "/s/m" + std::to_string(m) + ".rel");
    }
    if (!assemble(sdasz80, sources, p.peer_objects, true)) {
      p.error = "sdasz80 failed";
      return p;
    }
  }
  p.ok = true;
  return p;
}

std::vector<std::string> tovik_arguments(const Program& p) {
  std::vector<std::string> arguments = {"-S", "-cz80", "-Z(CODE)CODE=0-FFFF", "-Fintel-standard",
                                        "-o", p.dir + "/tovik.hex"};
  arguments.insert(arguments.end(), p.objects.begin(), p.objects.end());
  return arguments;
}

std::vector<std::string> peer_arguments(const Program& p) {
  std::vector<std::string> arguments = {"-n", "-i", p.dir + "/sdld.ihx", "-b", "_CODE=0x0000"};
  arguments.insert(arguments.end(), p.peer_objects.begin(), p.peer_objects.end());
  return arguments;
}

void BM_Link(benchmark::State& state) {
  const int modules = static_cast<int>(state.range(0));
  const Program& p = program_of(modules);
  if (!p.ok) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  const bool peer = !p.peer_objects.empty();
  const std::string sdldz80 = on_path("sdldz80");
  const std::vector<std::string> ours = tovik_arguments(p);
  const std::vector<std::string> theirs = peer ? peer_arguments(p) : std::vector<std::string>{};
  double cpu = 1e9, peer_cpu = 1e9;
  long peak = 0, peer_peak = 0;
  for (auto _ : state) {
    const ChildRun run = run_child(TOVIK_PROGRAM, ours, ChildOutput::kDiscarded);
    if (!run.ok) {
      state.SkipWithError("tovik failed");
      return;
    }
    state.SetIterationTime(run.cpu_seconds);
    cpu = std::min(cpu, run.cpu_seconds);
    peak = std::max(peak, run.peak_rss_kb);
    if (!peer) continue;
    const ChildRun other = run_child(sdldz80, theirs, ChildOutput::kDiscarded);
    if (!other.ok) {
      state.SkipWithError("sdldz80 failed");
      return;
    }
    peer_cpu = std::min(peer_cpu, other.cpu_seconds);
    peer_peak = std::max(peer_peak, other.peak_rss_kb);
  }
  state.counters["tovik_cpu_ms"] = cpu * 1e3;
  state.counters["tovik_peak_kb"] = static_cast<double>(peak);
  if (peer) {
    state.counters["sdld_cpu_ms"] = peer_cpu * 1e3;
    state.counters["sdld_peak_kb"] = static_cast<double>(peer_peak);
    state.counters["time_ratio"] = cpu / peer_cpu;
    state.counters["memory_ratio"] = static_cast<double>(peak) / static_cast<double>(peer_peak);
    const std::string srec_cmp = on_path("srec_cmp");
    if (!srec_cmp.empty() &&
        !run_child(srec_cmp, {p.dir + "/tovik.hex", "-Intel", p.dir + "/sdld.ihx", "-Intel"},
                   ChildOutput::kDiscarded)
             .ok)
      state.SkipWithError("the images of tovik and sdldz80 differ");
  }
  state.SetComplexityN(modules);
  state.SetLabel(peer ? "with sdldz80" : "sdldz80 not installed");
}
BENCHMARK(BM_Link)
    ->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)
    ->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
