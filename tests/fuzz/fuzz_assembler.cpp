// Fuzz target: the assembler on one source file, the full run: both
// passes, the object writer and the listing.
//
// The input is the source. qelz80's core runs on it with a host table of
// this target's own: the console is dropped, the exit slot throws the
// status back here, and the memory of a run is freed before the next one.
// An internal error is a finding (see message below).
// The run's own files (the source, the object and the listing) are kept in
// memory: each has an empty stand-in in the scratch directory, which is all
// the assembler's check that an opened file exists looks at, and its bytes
// live here from one open to the next within the input. A source names
// files of its own ($include and the like); the host opens only plain names
// in the target's scratch directory for those, so that an input can neither
// read a device that never ends nor write anywhere else. The scratch
// directory is on a memory file system where the machine has one.
#include <dirent.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// A file of the run that lives in memory: its name, its bytes as last
// written, and the stream writing it (open_memstream keeps the addresses
// of buffer and size, so a file stays where it was made).
struct MemoryFile {
  const char* name;
  std::string bytes;
  std::FILE* writer = nullptr;
  char* buffer = nullptr;
  std::size_t size = 0;
};
std::unique_ptr<MemoryFile> memory_files[] = {
    std::make_unique<MemoryFile>(MemoryFile{kSource, {}}),
    std::make_unique<MemoryFile>(MemoryFile{"in.r01", {}}),
    std::make_unique<MemoryFile>(MemoryFile{"in.lst", {}}),
};
// Set when the run made a file of its own in the scratch directory.
bool other_files = false;

MemoryFile* memory_file(const char* name) {
  for (auto& file : memory_files)
    if (std::strcmp(file->name, name) == 0) return file.get();
  return nullptr;
}

void finish_writing(MemoryFile& file) {
  std::fclose(file.writer);
  file.bytes.assign(file.buffer, file.size);
  std::free(file.buffer);
  file.writer = nullptr;
  file.buffer = nullptr;
  file.size = 0;
}

bool make_stand_ins() {
  for (auto& file : memory_files) {
    std::FILE* stand_in = std::fopen(file->name, "wb");
    if (stand_in == nullptr || std::fclose(stand_in) != 0) return false;
  }
  return true;
}

// Streams the run left open were its own business; what they held goes.
void forget_memory_files() {
  for (auto& file : memory_files) {
    if (file->writer != nullptr) finish_writing(*file);
    file->bytes.clear();
  }
}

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
// Message kind 0 is the internal-error report (function, diagnostic, ...).
// The assembler gives some on purpose for user input: a macro call with a
// 36th actual, a segment switch back to a name that a closed module left as
// a plain symbol ("No segment"), and a unary-only operator that the grammar
// takes as binary between two primaries, whose folding fails (" DEFB 7~1",
// "Not an Operator"), and operands nested deeper than the parser's stack.
// Any other one is a finding: bad source gets a numbered diagnostic.
struct IntendedInternalError {
  const char* function;  // null: any
  const char* diagnostic;
};
constexpr IntendedInternalError kIntendedInternalErrors[] = {
    {nullptr, "Too many actuals"},
    {nullptr, "No segment"},
    {"arithmethics in A08", "Not an Operator"},
    {"yyerror (B03)", "YACC error [parser internal stack overflow]"},
};

int message(int kind, const char* format, ...) {
  if (kind != 0) return 0;
  va_list args;
  va_start(args, format);
  const char* function = va_arg(args, const char*);
  const char* diagnostic = va_arg(args, const char*);
  va_end(args);
  for (const IntendedInternalError& intended : kIntendedInternalErrors) {
    if (std::strcmp(diagnostic, intended.diagnostic) == 0 &&
        (intended.function == nullptr || std::strcmp(function, intended.function) == 0)) {
      return 0;
    }
  }
  std::fprintf(stderr, "internal error: %s: %s\n", function, diagnostic);
  std::abort();
}
int phase(int) { return 0; }
int line_progress(std::int32_t) { return 0; }
void exit_run(int status) { throw RunEnded{status}; }
int close_file(std::FILE* file) {
  for (auto& memory : memory_files) {
    if (memory->writer != file) continue;
    const bool failed = std::ferror(file) != 0;
    finish_writing(*memory);
    return failed ? EOF : 0;
  }
  return std::fclose(file);
}

// A reader of a memory file gets a copy of its bytes, kept until the input
// ends: the file may be written again while it is read.
std::vector<std::unique_ptr<std::string>> read_copies;

std::FILE* open_memory_file(MemoryFile& file, const char* mode) {
  if (mode[0] == 'w') {
    if (file.writer != nullptr) finish_writing(file);
    file.writer = open_memstream(&file.buffer, &file.size);
    return file.writer;
  }
  if (file.writer != nullptr) std::fflush(file.writer);
  read_copies.push_back(std::make_unique<std::string>(file.writer != nullptr ? std::string(file.buffer, file.size)
                                                                             : file.bytes));
  std::string& copy = *read_copies.back();
  std::FILE* raw = fmemopen(copy.data(), copy.size(), "r");
  if (raw == nullptr || std::strcmp(mode, "rt") != 0) return raw;
  return platform::text_filter(raw);
}

std::FILE* open_file(const char* name, const char* mode) {
  if (!plain_name(name)) return nullptr;
  if (MemoryFile* file = memory_file(name)) return open_memory_file(*file, mode);
  if (std::strcmp(mode, "rt") == 0) return platform::open_text_file(name);
  if (mode[0] == 'w') other_files = true;
  return std::fopen(name, std::strcmp(mode, "wt") == 0 ? "w" : mode);
}

// An input's run memory stops at 4 MB, where the assembler reports that
// it is out of memory: a storage directive of a gigabyte followed by an
// alignment is valid source whose object the assembler builds in memory,
// which takes long and is no finding.
constexpr std::size_t kRunMemoryLimit = 4u << 20;
std::size_t allocated_this_input = 0;

void* allocate(std::size_t bytes) {
  if (allocated_this_input + bytes > kRunMemoryLimit) return nullptr;
  allocated_this_input += bytes;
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
// A memory file's stand-in stays: removing the file drops its bytes.
int remove_file(const char* name) {
  if (!plain_name(name)) return -1;
  if (MemoryFile* file = memory_file(name)) {
    if (file->writer != nullptr) finish_writing(*file);
    file->bytes.clear();
    return 0;
  }
  return std::remove(name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!make_scratch_directory(scratch, sizeof scratch, "z80-fuzz-asm")) std::abort();
  if (!make_stand_ins()) std::abort();
  std::atexit(remove_scratch);
  std::atexit(free_blocks);
  runtime::tool_host = tool_host_table{counts,    message,  phase,    line_progress, exit_run, close_file,
                                       open_file, allocate, get_char, put_char,      print,    print_to,
                                       read,      write,    seek,     error,         flush,    remove_file};
  assembler::set_run_profile(assembler::RunProfile{});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  memory_file(kSource)->bytes.assign(reinterpret_cast<const char*>(data), size);
  allocated_this_input = 0;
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
  forget_memory_files();
  read_copies.clear();
  if (other_files) {
    empty_scratch();
    if (!make_stand_ins()) std::abort();
    other_files = false;
  }
  return 0;
}
