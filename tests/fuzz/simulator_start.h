// Starts the simulator kernel on one program file, the way the debugger
// host does, with a host window that drops every message. The kernel keeps
// its own recovery from a fatal load error, so a bad file comes back here
// as a return; the shut-down at the end puts the run state back. An
// internal error (message kind 0) is a finding: bad input must get the
// numbered diagnostic.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/rimz80_host.h"
#include "tests/fuzz/scratch_directory.h"

namespace fuzz_simulator {

inline std::string& program_path() {
  static std::string path;
  return path;
}

inline void remove_program() { std::remove(program_path().c_str()); }

inline intptr_t drop_message(void*, unsigned, uintptr_t, intptr_t) { return 0; }
inline void drop_diagnostic(int kind, const char* text) {
  if (kind != 0) return;
  std::fprintf(stderr, "internal error: %s\n", text);
  std::abort();
}

// One scratch file for every input, removed when the process ends.
inline void prepare(const char* suffix) {
  std::string templ = std::string(scratch_base()) + "/z80-fuzz-simXXXXXX";
  const int fd = mkstemp(templ.data());
  if (fd < 0) std::abort();
  close(fd);
  std::remove(templ.c_str());
  program_path() = templ + suffix;
  std::atexit(remove_program);
}

// The old file is removed first: truncating a written file makes the file
// system flush it to disk when it is closed, at every input.
inline void write_program(const std::uint8_t* data, std::size_t size) {
  std::remove(program_path().c_str());
  std::FILE* file = std::fopen(program_path().c_str(), "wb");
  if (file == nullptr) std::abort();
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) std::abort();
}

// Starts the kernel on the program file; the caller ends it with
// rimz80::exitKernel_M00.
inline void start_kernel(std::uint8_t with_debug_info) {
  static const rimz80_host_window window{drop_message, nullptr};
  rimz80::set_main_window_T00(&window, drop_diagnostic);
  char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
  rimz80::processCommandLine_M00(program_path().c_str(), name);
  std::uint32_t flags[8] = {};
  rimz80::startKernel_M00(name, with_debug_info, flags);
}

// Writes the input as the program file, loads it with the debug
// information or without, and shuts the kernel down again.
inline void load(const std::uint8_t* data, std::size_t size, std::uint8_t with_debug_info) {
  write_program(data, size);
  start_kernel(with_debug_info);
  rimz80::exitKernel_M00();
}

}  // namespace fuzz_simulator
