// Fuzz target: the linker's Loader on one object file.
//
// The input is the file. tovik reads it the whole way a user's link does:
// Pre-loader, Loader and Linker, with -d so that placement also sees the
// modules the input makes but no output file is written. Every input is a
// fresh run: the run state and the pool are reset, and the end of the run
// (which always ends the process in tovik) comes back here as an exception.
// An internal error is a finding: bad input must get the numbered
// diagnostic.
//
// The run works in a scratch directory of its own, emptied after each input.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linker/driver/driver.h"
#include "linker/driver/files.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/memory.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/scratch_directory.h"

namespace {

struct RunEnded {
  int status;
};

[[noreturn]] void end_run(int status) { throw RunEnded{status}; }

void internal_error_found(const char* function, const char* diagnostic, std::int32_t p0,
                          std::int32_t p1) {
  std::fprintf(stderr, "internal error: %s: %s (%d, %d)\n", function, diagnostic, p0, p1);
  std::abort();
}

char scratch[64];
const char kInput[] = "in.r01";

void empty_scratch() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      unlink(entry->d_name);
    }
  }
  closedir(dir);
}

void remove_scratch() {
  empty_scratch();
  if (chdir("/") == 0) rmdir(scratch);
}

bool write_input(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(kInput, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The diagnostics are not what is checked; the process must survive them.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  if (!make_scratch_directory(scratch, sizeof scratch, "z80-fuzz-loader")) std::abort();
  std::atexit(remove_scratch);
  linker::set_fatal_exit_hook(end_run);
  linker::set_internal_error_hook(internal_error_found);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!write_input(data, size)) std::abort();
  char arg0[] = "tovik", arg1[] = "-S", arg2[] = "-cz80", arg3[] = "-d";
  char arg4[sizeof kInput];
  std::memcpy(arg4, kInput, sizeof kInput);
  char* argv[] = {arg0, arg1, arg2, arg3, arg4, nullptr};
  linker::release_pool_memory();
  try {
    linker::run_linker(5, argv);
  } catch (const RunEnded&) {
  }
  // A run that ended early may still hold its files; closing them can end
  // the run once more.
  try {
    linker::close_files_at_exit();
  } catch (const RunEnded&) {
  }
  linker::release_pool_memory();
  empty_scratch();
  return 0;
}
