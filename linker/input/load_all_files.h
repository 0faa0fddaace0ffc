// The "Loader" phase: reads every registered input file and its modules.
#pragma once

namespace linker {

void load_all_files();

}  // namespace linker
