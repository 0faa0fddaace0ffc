// The lists that errors about processors and formats print after their
// message: one line per processor or output format the linker knows.
#pragma once

#include <string>

namespace linker {

std::string list_available_cpus();
std::string list_available_formats();

}  // namespace linker
