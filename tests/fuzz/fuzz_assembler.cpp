// Fuzz target: the assembler on one source file, the full run: both
// passes, the object writer and the listing.
//
// The input is the source. qelz80's core runs on it with a host table of
// this target's own: the console is dropped, the exit slot throws the
// status back here, and the memory of a run is freed before the next one.
// A source names files of its own ($include and the like); the host opens
// only plain names in the target's scratch directory, so that an input can
// neither read a device that never ends nor write anywhere else. The
// scratch directory is on a memory file system where the machine has one.
#include <dirent.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assembler/run.h"
#include "assembler/run_profile.h"
#include "platform/text_file.h"
#include "runtime/tool_host.h"
#include "runtime/tool_library.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/scratch_directory.h"

namespace {

struct RunEnded {
  int status;
};

char scratch[64];
const char kSource[] = "in.s01";
std::vector<void*> blocks;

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

void free_blocks() {
  for (void* block : blocks) std::free(block);
  blocks.clear();
}

// '\\' and ':' separate paths for the tools as well as '/'.
bool plain_name(const char* name) {
  return name[0] != '\0' && std::strpbrk(name, "/\\:") == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

void counts(int, int) {}
int message(int, const char*, ...) { return 0; }
int phase(int) { return 0; }
int line_progress(std::int32_t) { return 0; }
void exit_run(int status) { throw RunEnded{status}; }
int close_file(std::FILE* file) { return std::fclose(file); }

std::FILE* open_file(const char* name, const char* mode) {
  if (!plain_name(name)) return nullptr;
  if (std::strcmp(mode, "rt") == 0) return platform::open_text_file(name);
  return std::fopen(name, std::strcmp(mode, "wt") == 0 ? "w" : mode);
}

void* allocate(std::size_t bytes) {
  void* block = std::malloc(bytes);
  if (block != nullptr) blocks.push_back(block);
  return block;
}

int get_char(std::FILE* file) { return file != nullptr ? std::fgetc(file) : EOF; }
int put_char(int c, std::FILE* file) { return file != nullptr ? std::fputc(c, file) : c; }
int print(const char*, ...) { return 0; }

int print_to(std::FILE* file, const char* format, ...) {
  if (file == nullptr) return 0;
  va_list args;
  va_start(args, format);
  const int n = std::vfprintf(file, format, args);
  va_end(args);
  return n;
}

std::size_t read(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  return std::fread(buffer, size, count, file);
}

std::size_t write(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  return file != nullptr ? std::fwrite(data, size, count, file) : count;
}

int seek(std::FILE* file, long offset, int origin) { return std::fseek(file, offset, origin); }
int error(std::FILE* file) { return std::ferror(file); }
int flush(std::FILE* file) { return file != nullptr ? std::fflush(file) : 0; }
int remove_file(const char* name) { return plain_name(name) ? std::remove(name) : -1; }

bool write_source(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(kSource, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!make_scratch_directory(scratch, sizeof scratch, "z80-fuzz-asm")) std::abort();
  std::atexit(remove_scratch);
  std::atexit(free_blocks);
  runtime::tool_host = tool_host_table{counts,    message,  phase,    line_progress, exit_run, close_file,
                                       open_file, allocate, get_char, put_char,      print,    print_to,
                                       read,      write,    seek,     error,         flush,    remove_file};
  assembler::set_run_profile(assembler::RunProfile{});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!write_source(data, size)) std::abort();
  char arg0[] = "qelz80", arg1[] = "-L";
  char arg2[sizeof kSource];
  std::memcpy(arg2, kSource, sizeof kSource);
  char* argv[] = {arg0, arg1, arg2, nullptr};
  try {
    assembler::assembler_main_A01(3, argv);
  } catch (const RunEnded&) {
  }
  free_blocks();
  // The next run would reset the run state at its start; resetting it here
  // frees this input's containers within this input, so that libFuzzer's
  // leak check (run whenever an input allocates more than it frees) only
  // runs for inputs that really keep memory.
  assembler::reset_run_A01();
  empty_scratch();
  return 0;
}
