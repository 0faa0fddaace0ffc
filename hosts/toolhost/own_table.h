// The host table toolhost hands to ProcAFile_DLL with --own-table: a plain
// console host. Console text (and the text of messages) is printed as
// "CONSOLE <text>" lines; the exit slot prints "STATUS <status>" and ends
// the process with that status.
#pragma once

#include "runtime/tool_host.h"

namespace toolhost {

const tool_host_table* own_host_table();

}  // namespace toolhost
