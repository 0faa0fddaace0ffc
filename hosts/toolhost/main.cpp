// toolhost: loads a tool library as the IDE does, initialises it with a
// callback record, runs it and prints one line per callback and a STATUS
// line per run. The exit status is the last run's status.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/toolhost/agent_callbacks.h"
#include "hosts/toolhost/host_output.h"
#include "hosts/toolhost/options.h"
#include "hosts/toolhost/own_table.h"
#include "runtime/tool_host.h"

namespace {

constexpr int kUsageStatus = 64;
constexpr int kLoadStatus = 69;

// Entry points of the loaded library. After a successful load, init is set, and so is the one of
// the other two that the chosen mode calls; the third may still be null.
struct ToolLibrary {
  VyrInitDll_fn init = nullptr;
  VyrRunDll_fn run = nullptr;
  ProcAFile_DLL_fn proc_a_file = nullptr;
};

bool load(const std::string& path, bool own_table, ToolLibrary& tool) {
  // RTLD_NOW makes a library with unresolved functions fail here rather than in the middle of a
  // run. The handle is not closed, so the function pointers stay valid until the process ends.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "toolhost: cannot load %s: %s\n", path.c_str(), dlerror());
    return false;
  }
  tool.init = reinterpret_cast<VyrInitDll_fn>(dlsym(handle, "VyrInitDll"));
  tool.run = reinterpret_cast<VyrRunDll_fn>(dlsym(handle, "VyrRunDll"));
  tool.proc_a_file = reinterpret_cast<ProcAFile_DLL_fn>(dlsym(handle, "ProcAFile_DLL"));
  const char* missing = nullptr;
  if (tool.init == nullptr) missing = "VyrInitDll";
  else if (own_table && tool.proc_a_file == nullptr) missing = "ProcAFile_DLL";
  else if (!own_table && tool.run == nullptr) missing = "VyrRunDll";
  if (missing != nullptr) {
    std::fprintf(stderr, "toolhost: %s has no export %s\n", path.c_str(), missing);
    return false;
  }
  return true;
}

// One run: a fresh argument vector each time, as a tool may change its own.
int run_once(const ToolLibrary& tool, const toolhost::Options& options) {
  std::vector<std::string> words{options.library};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which is complete by now; adding a word later
  // could move the strings and leave argv dangling.
  for (std::string& w : words) argv.push_back(w.data());
  // The closing null is not counted in argc: a library with two arguments gives argc 3 and four
  // pointers.
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());
  if (options.own_table)
    return tool.proc_a_file(argc, argv.data(), toolhost::own_host_table());
  return tool.run(argc, argv.data());
}

}  // namespace

int main(int argc, char** argv) {
  toolhost::Options options;
  std::string error;
  if (!toolhost::parse_options(argc, argv, options, error)) {
    std::fprintf(stderr, "toolhost: %s\n%s", error.c_str(), toolhost::kUsage);
    return kUsageStatus;
  }
  if (options.version) {
    std::printf("toolhost %s (tool-library host)\n", Z80_VERSION);
    return 0;
  }
  ToolLibrary tool;
  if (!load(options.library, options.own_table, tool)) return kLoadStatus;
  // The record is handed over by address, so it lives in main, where it outlasts every run.
  host_callbacks callbacks = toolhost::make_agent_callbacks(options.abort_after);
  if (tool.init(1, &callbacks) != 1) {
    std::fprintf(stderr, "toolhost: %s refused interface version 1\n", options.library.c_str());
    return kLoadStatus;
  }
  int status = 0;
  // The poll count is not reset between runs: with an abort-after of 5, four polls in the first
  // run leave one more zero answer for the second. A tool that leaves through the exit slot of the
  // own table ends the process, and the remaining runs with it.
  for (long run = 0; run < options.repeat; ++run) {
    status = run_once(tool, options);
    toolhost::print_line("STATUS " + std::to_string(status));
  }
  std::fflush(stdout);
  return status;
}
