// Fuzz target: the linker's command-file tokenizer and option parser.
//
// The input is the text of a command file. Its words go through the option
// parser and both apply passes, the way tovik treats the words of "-f file";
// then the same text is read as the value of TOVIK_ENVPAR. Every input is a
// fresh run: the run state is reset, and the end of a run (a fatal error)
// comes back here as an exception instead of ending the process. An
// internal error is a finding: bad input must get the numbered diagnostic.
//
// Options name files. The target works in an empty scratch directory of its
// own and skips inputs whose words could name anything outside it (a
// device would block or never end), and removes what a run created there.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "linker/driver/argument_list.h"
#include "linker/driver/command_tokenizer.h"
#include "linker/driver/driver.h"
#include "linker/driver/files.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/memory.h"
#include "linker/driver/option_table.h"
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

void remove_scratch() {
  if (chdir("/") == 0) rmdir(scratch);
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

// Separators and parent references are the only ways out of the scratch
// directory ('\\' reads as '/').
bool stays_in_scratch(const linker::ArgumentWord* first) {
  for (const linker::ArgumentWord* word = first; word != nullptr; word = word->next) {
    const char* text = word->text;
    if (std::strpbrk(text, "/\\") != nullptr || std::strstr(text, "..") != nullptr) return false;
  }
  return true;
}

// One run from its start to its end, whichever way it ends.
template <typename Body>
void one_run(Body body) {
  linker::release_pool_memory();
  linker::reset_run_state();
  try {
    body();
    linker::close_files_at_exit();
  } catch (const RunEnded&) {
  }
  linker::release_pool_memory();
  empty_scratch();
}

void parse_command_file(const std::string& text) {
  linker::ArgumentWord* first = linker::argument_list_from_words({"tovik"});
  linker::tokenize_command_text(first, text, "fuzz.xcl");
  if (!stays_in_scratch(first->next)) return;
  linker::OptionTable options;
  options.parse(first);
  options.apply_passes();
}

void read_environment_text(const std::string& text) {
  linker::ArgumentWord* first = linker::argument_list_from_words({"tovik"});
  linker::tokenize_environment_text(first, text.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The diagnostics are not what is checked; the process must survive them.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  if (!make_scratch_directory(scratch, sizeof scratch, "z80-fuzz-linker")) std::abort();
  std::atexit(remove_scratch);
  linker::set_fatal_exit_hook(end_run);
  linker::set_internal_error_hook(internal_error_found);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  one_run([&] { parse_command_file(text); });
  one_run([&] { read_environment_text(text); });
  return 0;
}
