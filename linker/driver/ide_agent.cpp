#include "linker/driver/ide_agent.h"

#include <cstring>

#include "linker/driver/ide_protocol.h"

namespace linker {

runtime::KeConsoleAgent* ide_agent() { return runtime::current_agent(); }

runtime::KeConsoleAgent* create_console_agent(const char* first_argument) {
  if (first_argument == nullptr) return nullptr;
  int version = 0;
  if (std::strcmp(first_argument, "--IDE") == 0) version = 1;
  if (std::strcmp(first_argument, "--IDE2") == 0) version = 2;
  if (version == 0) return nullptr;
  // Never destroyed: it writes the exit token when the process ends.
  return new KeConsoleAgentExe(version);
}

void report_input_dependency(const char* full_name) {
  if (runtime::KeConsoleAgent* agent = ide_agent()) agent->FileOpened(full_name);
}

void report_output_file(const char* full_name) {
  if (auto* agent = dynamic_cast<KeConsoleAgentExe*>(ide_agent())) agent->OutputFile(full_name);
}

}  // namespace linker
