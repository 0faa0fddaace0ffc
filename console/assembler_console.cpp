/*
 * Hands the assembler core a set of hooks for what differs in a console run: extra words from the
 * environment, include directories, standard input and a guarded call around the main function.
 * Building the profile reads nothing; the environment is looked up when the core calls a hook, and
 * an unset variable changes nothing.
 */
#include "console/assembler_console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assembler/files.h"
#include "assembler/options.h"
#include "platform/fault_guard.h"
#include "platform/text_file.h"

namespace console {
namespace {

constexpr const char* kIncludeVariable = "QELZ80_INC";

// The variable's words come directly after the program name.
void extend_arguments() {
  const char* text = std::getenv(assembler::kExtensionVariable);
  if (text == nullptr) return;
  toolshared::ArgumentList& list = assembler::argument_list_A01();
  // The cursor goes to the first word for the read, then back, so the caller carries on from the
  // word it had reached.
  toolshared::ArgumentWord* saved = list.cursor;
  list.cursor = list.first;
  assembler::read_command_file_A01(text, assembler::CommandSource::variable);
  list.cursor = saved;
}

std::FILE* open_standard_input() { return platform::text_filter(stdin); }

int trapped(assembler::TrappedMain main, int argc, char** argv) {
  return platform::guarded_call([&] { main(argc, argv); });
}

}  // namespace

void add_env_include_paths_A01() {
  const char* text = std::getenv(kIncludeVariable);
  if (text == nullptr) return;
  for (const char* piece = text;;) {
    const char* end = std::strchr(piece, ';');
    if (end == nullptr) {
      if (*piece != '\0') assembler::add_include_path(piece);
      return;
    }
    // The temporary string ends with this statement, so the pointer is good only during the call.
    assembler::add_include_path(std::string(piece, end).c_str());
    piece = end + 1;
  }
}

assembler::RunProfile assembler_console_profile() {
  assembler::RunProfile profile;
  profile.console = true;
  profile.guarded_call = trapped;
  profile.extend_arguments = extend_arguments;
  profile.add_env_include_paths = add_env_include_paths_A01;
  profile.open_standard_input = open_standard_input;
  return profile;
}

}  // namespace console
