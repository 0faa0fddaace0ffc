#include "bench/support/child_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace bench_support {

namespace {

// posix_spawn takes the arguments as char*; the copies keep them alive.
std::vector<char*> argv_of(std::string& program, std::vector<std::string>& copies) {
  std::vector<char*> argv{program.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

std::string& scratch_path() {
  static std::string dir;
  return dir;
}

void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_path(), ignored);
}

}  // namespace

ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   ChildOutput output) {
  std::string path = program;
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv = argv_of(path, copies);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output == ChildOutput::kDiscarded)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ChildRun run;
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peak_rss_kb = usage.ru_maxrss;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  run.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return run;
}

std::optional<long> run_each_iteration(benchmark::State& state, const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       ChildOutput output) {
  long peak = 0;
  for (auto _ : state) {
    const ChildRun run = run_child(program, arguments, output);
    if (!run.ok) {
      const std::string message = std::filesystem::path(program).filename().string() + " failed";
      state.SkipWithError(message.c_str());
      return std::nullopt;
    }
    if (run.peak_rss_kb > peak) peak = run.peak_rss_kb;
  }
  return peak;
}

std::string make_temp_dir(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

const std::string& program_scratch_dir(const std::string& prefix) {
  std::string& dir = scratch_path();
  if (dir.empty()) {
    dir = make_temp_dir(prefix);
    if (dir.empty()) std::abort();
    std::atexit(remove_scratch);
  }
  return dir;
}

}  // namespace bench_support
