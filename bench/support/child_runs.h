#pragma once
// Benchmarks that run a program of the tool chain as a child process: one
// run per iteration, its peak resident size and CPU time as the small peak
// launcher measures them (each child reports its own peak, which getrusage
// over all children would not, nor a wait4 of a child this process forked:
// that peak starts at this process's size).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace bench_support {

struct ChildRun {
  bool ok = false;  // started and exited with status 0
  long peak_rss_kb = 0;
  double cpu_seconds = 0;  // user and system time of the child
};

enum class ChildOutput { kShown, kDiscarded };

// Runs <program> <arguments...> and waits for it.
ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   ChildOutput output = ChildOutput::kShown);

// Runs the program once per iteration of the case. A failing run ends the
// case with "<program name> failed" and gives nothing; otherwise the largest
// peak of the runs in KB.
std::optional<long> run_each_iteration(benchmark::State& state, const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       ChildOutput output = ChildOutput::kShown);

// A new directory "/tmp/<prefix>_XXXXXX"; empty when it cannot be made.
std::string make_temp_dir(const std::string& prefix);

// One directory for the whole benchmark program, made on the first call and
// removed with its contents at exit. A program has one; the prefix of the
// first call names it.
const std::string& program_scratch_dir(const std::string& prefix);

}  // namespace bench_support
