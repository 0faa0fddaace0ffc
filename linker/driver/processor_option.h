// "-c" and TOVIK_CPU: the processor of the run.
#pragma once

namespace linker {

// Selects the processor the argument names (either case). The option source
// (option_table.h) says whether it came from TOVIK_CPU. An unknown name is
// fatal error 45 with the list of available processors.
void handle_cpu_option(const char* argument);

}  // namespace linker
