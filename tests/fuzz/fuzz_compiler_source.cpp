// Fuzz target: the compiler's source pass over one C source: the line
// reader, the preprocessor's tokens and directives with the pragmas, macro
// expansion, the scanner, declarations, function bodies with their
// statements, initializers, the list file and the preprocessor output.
//
// The input is the source. A whole compile run reads it with the options
// "-S -K -n in.i"; when the input's first byte is odd, also with
// "-C -g -c -t4 -T -l in.lst" so that nested comments, the type-check
// warnings, signed characters, another tab width and the list file are
// reached. The host table is
// the compiler targets' own (compiler_fuzz_host.h): the source is read from
// memory and the outputs go to /dev/null, each with an empty stand-in in
// the scratch directory; a source that names files of its own (#include)
// gets only plain names there, and what a run created goes before the next
// input.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"
#include "tests/fuzz/compiler_fuzz_host.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/scratch_directory.h"

namespace {

using namespace compiler_fuzz;

constexpr const char* kStandIns[] = {"in.c", "in.lst", "in.i", "in.r01"};

// Only a run that wrote a file of its own leaves more than the stand-ins.
bool scratch_has_other_files() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return false;
  int entries = 0;
  while (readdir(dir) != nullptr) ++entries;
  closedir(dir);
  return entries != 2 + static_cast<int>(sizeof kStandIns / sizeof kStandIns[0]);
}

void one_run(bool more_options) {
  std::vector<std::string> words = {"ucxz80", "-S", "-K", "-n", "in.i"};
  if (more_options) words.insert(words.end(), {"-C", "-g", "-c", "-t4", "-T", "-l", "in.lst"});
  words.push_back("in.c");
  run_compiler(std::move(words));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!make_scratch_directory(scratch, sizeof scratch, "z80-fuzz-ucx-src")) std::abort();
  std::atexit(remove_scratch);
  std::atexit(free_blocks);
  runtime::tool_host = host_table();
  compiler::set_run_profile(compiler::RunProfile{});
  memory_files.source = "in.c";
  memory_files.discarded = {"in.lst", "in.i", "in.r01"};
  for (const char* name : kStandIns)
    if (!make_stand_in(name)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  memory_files.source_text.assign(reinterpret_cast<const char*>(data), size);
  one_run(size > 0 && (data[0] & 1) != 0);
  if (scratch_has_other_files()) {
    empty_scratch();
    for (const char* name : kStandIns)
      if (!make_stand_in(name)) std::abort();
  }
  return 0;
}
