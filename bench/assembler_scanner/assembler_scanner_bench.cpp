// Lines per second of qelz80 on a generated source with one sequentially
// named label (L00001, L00002, ...) every ten lines, half of the labels met
// first as forward references. Every blank, name and line end goes through
// the scanner's look-ups, so the cost must grow linearly with the lines.
// The peak resident size of the assembler is reported as a counter.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

std::string write_source(int lines) {
  char pattern[] = "/tmp/qelz80_bench_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr) return {};
  const std::string path = std::string(dir) + "/big.s01";
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return {};
  const int labels = lines / 10;
  for (int i = 0; i < lines; ++i) {
    const int k = i / 10 + 1;
    const int r = i % 10;
    if (r == 0)
      std::fprintf(f, "L%05d LD A,1\n", k);
    else if (r == 1 && k % 2 == 1 && k < labels)
      std::fprintf(f, " LD A,LOW L%05d ; forward\n", k + 1);
    else if (k > 1)
      std::fprintf(f, " LD A,LOW L%05d ; backward\n", k - 1);
    else
      std::fprintf(f, " NOP\n");
  }
  std::fprintf(f, " END\n");
  std::fclose(f);
  return path;
}

void remove_source(const std::string& path) {
  for (const char* suffix : {".s01", ".r01"}) std::remove((path.substr(0, path.size() - 4) + suffix).c_str());
  std::remove(path.substr(0, path.rfind('/')).c_str());
}

bool assemble(const std::string& path) {
  const std::string dir = path.substr(0, path.rfind('/'));
  const std::string object = dir + "/big.r01";
  const char* argv[] = {QELZ80_PATH, "-S", "-o", object.c_str(), path.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, QELZ80_PATH, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SourceLines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path = write_source(lines);
  if (path.empty()) {
    state.SkipWithError("cannot write the source");
    return;
  }
  for (auto _ : state) {
    if (!assemble(path)) {
      state.SkipWithError("qelz80 failed");
      break;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
  remove_source(path);
}

BENCHMARK(SourceLines)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
