// Fuzz target: the optimizer's function model over one C source: the
// block building, the control-structure scan, the connections, the
// removal of unreachable code (letter E), the jump clean-up with jump
// threading (letters J and S) and the data-flow records of every block,
// after the front end's whole pass over the source.
//
// The input is the source. A whole compile run reads it with "-s9EJ" (the
// speed goal turns the threading on); when the input's first byte is odd,
// with "-z9EJ" instead, so that the clean-up also runs without it. The
// host table is the compiler targets' own (compiler_fuzz_host.h): the
// source is read from memory and the object goes to /dev/null; what a run
// created goes before the next input.
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"
#include "tests/fuzz/compiler_fuzz_host.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/scratch_directory.h"

namespace {

using namespace compiler_fuzz;

constexpr const char* kStandIns[] = {"in.c", "in.r01"};

// Only a run that wrote a file of its own leaves more than the stand-ins.
bool scratch_has_other_files() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return false;
  int entries = 0;
  while (readdir(dir) != nullptr) ++entries;
  closedir(dir);
  return entries != 2 + static_cast<int>(sizeof kStandIns / sizeof kStandIns[0]);
}

void one_run(bool size_goal) { run_compiler({"ucxz80", size_goal ? "-z9EJ" : "-s9EJ", "in.c"}); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!make_scratch_directory(scratch, sizeof scratch, "z80-fuzz-ucx-opt")) std::abort();
  std::atexit(remove_scratch);
  std::atexit(free_blocks);
  runtime::tool_host = host_table();
  compiler::set_run_profile(compiler::RunProfile{});
  memory_files.source = "in.c";
  memory_files.discarded = {"in.r01"};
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
