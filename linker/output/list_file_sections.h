// The sections of the list file between the invocation and the counts.
#pragma once

namespace linker {

void write_list_file();

}  // namespace linker
