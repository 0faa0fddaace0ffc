// kedhost words TOVIK with N "--file" arguments (each file is asked for its
// module status), then the same with a save of the configuration and a
// load of it. Each run is a whole kedhost process, so the times hold the
// plug-in's load; the reported complexity is over N.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

bool run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, KEDHOST, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> with_files(std::size_t count, std::vector<std::string> tail) {
  std::vector<std::string> words{KEDHOST, "--set", "TOVIK:ModuleStatus=2"};
  for (std::size_t i = 0; i < count; ++i) {
    words.push_back("--file");
    words.push_back("Obj\\module" + std::to_string(i) + ".r01");
  }
  words.insert(words.end(), tail.begin(), tail.end());
  return words;
}

void Words(benchmark::State& state) {
  const auto words = with_files(static_cast<std::size_t>(state.range(0)), {"words", "TOVIK"});
  for (auto _ : state)
    if (!run(words)) state.SkipWithError("kedhost failed");
  state.SetComplexityN(state.range(0));
}

void SaveAndLoad(benchmark::State& state) {
  const std::string file = "/tmp/kedhost_files_bench_" + std::to_string(getpid()) + ".bin";
  const auto save = with_files(static_cast<std::size_t>(state.range(0)), {"--save", file, "words", "TOVIK"});
  const auto load = with_files(static_cast<std::size_t>(state.range(0)), {"--load", file, "words", "TOVIK"});
  for (auto _ : state)
    if (!run(save) || !run(load)) state.SkipWithError("kedhost failed");
  unlink(file.c_str());
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(Words)->RangeMultiplier(4)->Range(625, 40000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(SaveAndLoad)->RangeMultiplier(4)->Range(625, 40000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
