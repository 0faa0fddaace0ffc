// Placeholder until the object reader exists: nothing is loaded.
#include "linker/input/load_all_files.h"

namespace linker {

void load_all_files() {}

}  // namespace linker
