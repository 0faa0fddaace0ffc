// Character source of a "-f" command file.
#pragma once

#include <cstdio>

#include "runtime/tool_host.h"

namespace toolshared {

// The next character of the open command file through the host's getc; at
// the end of the file the file is closed through the host's fclose, the
// handle is forgotten (set to null) and 0 is returned, as it is for a
// handle that is already null.
int command_file_getc(const tool_host_table& host, std::FILE*& file);

}  // namespace toolshared
