// Fuzz target: the compiler's command line, through its two readers of
// option text.
//
// The input is the text of a command file. A whole compile run reads it
// twice: once as the command file of "-f fuzz", once as the value of the
// extension variable, whose words come before the command line's. The
// words go through the option parser, the handlers, the combination rules
// and the file options. The run's host table is this target's own: the
// console is dropped, the exit slot throws the status back here, and the
// memory of a run is freed before the next one.
//
// Options name files. The host opens only plain names in the target's
// scratch directory (on a memory file system where the machine has one),
// so that an input can neither read a device that never ends nor write
// anywhere else; what a run created there goes before the next input.
#include <dirent.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"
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
std::vector<void*> blocks;
std::string variable_text;

void free_blocks() {
  for (void* block : blocks) std::free(block);
  blocks.clear();
}

void empty_scratch() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) unlink(entry->d_name);
  }
  closedir(dir);
}

void remove_scratch() {
  empty_scratch();
  if (chdir("/") == 0) rmdir(scratch);
}

bool write_file(const char* name, const std::string& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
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

// The console program's reading of the extension variable, with the
// input as its value.
void extend_arguments() {
  compiler::RunContext& r = compiler::run();
  r.command_line.cursor = r.command_line.arguments.first;
  compiler::read_command_file(variable_text.c_str());
}

void one_run(bool as_variable) {
  compiler::RunProfile profile;
  if (as_variable) profile.extend_arguments = extend_arguments;
  compiler::set_run_profile(profile);
  char arg0[] = "ucxz80", arg1[] = "-f", arg2[] = "fuzz", arg3[] = "s.c";
  char* with_file[] = {arg0, arg1, arg2, arg3, nullptr};
  char* plain[] = {arg0, arg3, nullptr};
  try {
    if (as_variable)
      compiler::gp_handler(2, plain);
    else
      compiler::gp_handler(4, with_file);
  } catch (const RunEnded&) {
  }
  free_blocks();
  // Frees this input's containers within this input (see the assembler
  // target): the next run would reset them at its start.
  compiler::start_new_run();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!make_scratch_directory(scratch, sizeof scratch, "z80-fuzz-ucx")) std::abort();
  std::atexit(remove_scratch);
  std::atexit(free_blocks);
  runtime::tool_host = tool_host_table{counts,    message,  phase,    line_progress, exit_run, close_file,
                                       open_file, allocate, get_char, put_char,      print,    print_to,
                                       read,      write,    seek,     error,         flush,    remove_file};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!write_file("fuzz.xcl", text) || !write_file("s.c", "int x;\n")) std::abort();
  one_run(false);
  variable_text = text;
  one_run(true);
  empty_scratch();
  return 0;
}
