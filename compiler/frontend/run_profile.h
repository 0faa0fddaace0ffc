// What differs between the compiler's library build and its console
// program. The core is one library; the console entry sets its profile
// before the run, the library export file leaves the default.
#pragma once

#include <cstdio>

namespace compiler {

using GuardedMain = void (*)(int argc, char** argv);

struct RunProfile {
  // Console program: no marker bytes (the source echo and caret instead of
  // the column line), the usage pause reads the console, "-G" exists.
  bool console = false;
  // Runs the main routine under the fault trap; returns the fault class
  // or 0. The library form never installs signal handlers.
  int (*guarded_call)(GuardedMain main, int argc, char** argv) = nullptr;
  // Inserts the extension variable's words after the program name.
  void (*extend_arguments)() = nullptr;
  // Adds the include directories of the environment.
  void (*add_env_include_paths)() = nullptr;
  // Standard input as a text stream for "-G".
  std::FILE* (*open_standard_input)() = nullptr;
};

const RunProfile& run_profile();
void set_run_profile(const RunProfile& profile);

}  // namespace compiler
