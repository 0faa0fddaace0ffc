// Fuzz target: the compiler's command line, through its two readers of
// option text.
//
// The input is the text of a command file. A whole compile run reads it
// twice: once as the command file of "-f fuzz", once as the value of the
// extension variable, whose words come before the command line's. The
// words go through the option parser, the handlers, the combination rules
// and the file options. The run's host table is this target's own: the
// console is dropped, the exit slot throws the status back here, and the
// memory of a run is freed before the next one. Options name files: the
// host opens only plain names in the target's scratch directory (on a
// memory file system where the machine has one); what a run created there
// goes before the next input.
#include <cstdlib>
#include <string>

#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"
#include "tests/fuzz/compiler_fuzz_host.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/scratch_directory.h"

namespace {

using namespace compiler_fuzz;

std::string variable_text;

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
  runtime::tool_host = host_table();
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
