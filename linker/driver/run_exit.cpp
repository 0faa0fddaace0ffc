#include "linker/driver/run_exit.h"

#include <cstdio>
#include <cstdlib>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {
FatalExitHook exit_hook = nullptr;
}  // namespace

void set_fatal_exit_hook(FatalExitHook hook) { exit_hook = hook; }

void exit_run(int status) {
  std::fflush(stdout);
  if (exit_hook != nullptr) {
    exit_hook(status);
    // A hook that returns would let the run go on past its end.
    std::abort();
  }
  std::exit(status);
}

}  // namespace linker
