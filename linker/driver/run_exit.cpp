#include "linker/driver/run_exit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "linker/driver/internal_error.h"
#include "platform/output_file.h"

namespace linker {
namespace {
constexpr int kFailureStatus = 3;
FatalExitHook exit_hook = nullptr;
}  // namespace

void set_fatal_exit_hook(FatalExitHook hook) { exit_hook = hook; }

// The run's outputs are put in place here, the one end of every run; a
// standard output that could not be written fails the run.
void exit_run(int status) {
  std::string failed = platform::finish_outputs();
  if (!failed.empty()) {
    std::fprintf(stderr, "tovik: cannot replace '%s': %s\n", failed.c_str(), std::strerror(errno));
    status = kFailureStatus;
  }
  status = platform::check_standard_output("tovik", status, kFailureStatus);
  if (exit_hook != nullptr) {
    exit_hook(status);
    // A hook that returns would let the run go on past its end.
    std::abort();
  }
  std::exit(status);
}

}  // namespace linker
