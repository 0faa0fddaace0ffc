/*
 * Hands the compiler core its console hooks: extra argument words, include directories,
 * text-filtered standard input and a guarded call around the main function. The argument hook
 * works on the current run context, so that context must be set up before the hook is called,
 * though not before the profile is made.
 */
#include "console/compiler_console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"
#include "platform/fault_guard.h"
#include "platform/text_file.h"

namespace console {
namespace {

constexpr const char* kIncludeVariable = "C_INCLUDE";

std::FILE* open_standard_input() { return platform::text_filter(stdin); }

int trapped(compiler::GuardedMain main, int argc, char** argv) {
  return platform::guarded_call([&] { main(argc, argv); });
}

}  // namespace

void make_console_argument_list_M00() {
  compiler::RunContext& r = compiler::run();
  const char* text = std::getenv(r.cfe.envpar);
  if (text == nullptr) return;
  // The cursor is not put back afterwards; it stays where the read leaves it.
  r.command_line.cursor = r.command_line.arguments.first;
  compiler::read_command_file(text);
}

void add_env_include_paths_M00() {
  const char* text = std::getenv(kIncludeVariable);
  if (text == nullptr) return;
  for (const char* piece = text;;) {
    const char* end = std::strchr(piece, ';');
    if (end == nullptr) {
      if (*piece != '\0') compiler::add_include_prefix_M03(compiler::arena_copy_text(piece));
      return;
    }
    // A piece inside the list has no terminator of its own, so its length is passed: "ab;c" gives
    // 2 for the first.
    compiler::add_include_prefix_M03(compiler::arena_copy_text(piece, static_cast<std::size_t>(end - piece)));
    piece = end + 1;
  }
}

compiler::RunProfile compiler_console_profile() {
  compiler::RunProfile profile;
  profile.console = true;
  profile.guarded_call = trapped;
  profile.extend_arguments = make_console_argument_list_M00;
  profile.add_env_include_paths = add_env_include_paths_M00;
  profile.open_standard_input = open_standard_input;
  return profile;
}

}  // namespace console
