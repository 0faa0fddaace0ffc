#pragma once
// The simulator's tests and benchmarks start the kernel the way a host does:
// the host window, the command line naming a program file, the start. The
// file is written under /tmp for the start and removed once it is loaded.
#include <string>

#include "simulator/engine/kernel/rimz80_host.h"

namespace kernel_start {

// The description <dir>/<name>.txt (name as "cvars.d01").
std::string fixture_text(const std::string& dir, const std::string& name);

// Writes <contents> as /tmp/<stem>_<pid><suffix>, starts the kernel on it
// for <window> with <callback>, and removes the file.
void start_on_file(const std::string& contents, const std::string& stem, const char* suffix,
                   const rimz80_host_window& window, rimz80_diagnostics_callback callback);

// The same for the .d01 file mkd01 builds from <description>.
void start_on_d01(const std::string& description, const std::string& stem,
                  const rimz80_host_window& window, rimz80_diagnostics_callback callback);

}  // namespace kernel_start
