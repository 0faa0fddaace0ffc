/*
 * Runs a program through the peak launcher and turns the one line it reports into a ChildRun. The
 * line comes back over a pipe whose write end is passed to the launcher by number, apart from the
 * program's own output. Benchmarks repeat such runs once per iteration and keep the largest peak.
 * The scratch directory is separate: it is made on first request and removed by an exit handler.
 */
#include "bench/support/child_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// The error_code overload reports failure without throwing, as an exception leaving an exit
// handler would terminate the process.
void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_path(), ignored);
}

}  // namespace

// The program is started from the small peak launcher, which reports its
// status, peak and CPU time through a pipe: spawned from this process
// directly, a program smaller than the benchmark would be given the
// benchmark's own peak.
ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   ChildOutput output) {
  // Starts with ok false, so each early return below reports a failed run.
  ChildRun run;
  int result_pipe[2];
  if (pipe(result_pipe) != 0) return run;
  std::string launcher = PEAK_LAUNCHER;
  std::vector<std::string> copies = {std::to_string(result_pipe[1]), program};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = argv_of(launcher, copies);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, result_pipe[0]);
  if (output == ChildOutput::kDiscarded)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, launcher.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // This process must give up its write end before reading; otherwise the read loop would never
  // see the end of the pipe and would hang.
  close(result_pipe[1]);
  std::string line;
  char block[128];
  for (ssize_t got; spawned == 0 && (got = read(result_pipe[0], block, sizeof block)) > 0;)
    line.append(block, static_cast<std::size_t>(got));
  close(result_pipe[0]);
  if (spawned != 0) return run;
  int status = 0;
  // This is the launcher's own status. The program's status is the first number of the line, for
  // example 127 when the launcher's exec failed.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  int exit_status = -1;
  long peak_kb = 0;
  long long user_us = 0, system_us = 0;
  if (std::sscanf(line.c_str(), "%d %ld %lld %lld", &exit_status, &peak_kb, &user_us, &system_us) != 4)
    return run;
  run.ok = exit_status == 0;
  run.peak_rss_kb = peak_kb;
  run.cpu_seconds = static_cast<double>(user_us + system_us) / 1e6;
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
  // mkdtemp replaces the six X characters in place, so the string itself becomes the directory's
  // name.
  std::string pattern = "/tmp/" + prefix + "_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

const std::string& program_scratch_dir(const std::string& prefix) {
  std::string& dir = scratch_path();
  if (dir.empty()) {
    dir = make_temp_dir(prefix);
    if (dir.empty()) std::abort();
    // scratch_path() has already constructed its static string, so the handler registered here
    // runs before that string is destroyed.
    std::atexit(remove_scratch);
  }
  return dir;
}

}  // namespace bench_support
