// Source files and source positions of the older debug form, and blocks.
#pragma once

#include "linker/input/module_reading.h"

namespace linker {

// File number, two lines (with columns read over): counts a statement of
// that file.
void read_source_range(ModuleReading& r);

}  // namespace linker
