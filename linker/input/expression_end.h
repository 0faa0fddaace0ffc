// The end of a relocation expression in the record loop: an expression that
// refers to a relay part keeps its bytes in the module's expression buffer,
// followed by 0xFF, the VAR of their length and the VAR of the referred
// part, and one reference item per relay part; any other is cut back.
#pragma once

#include "linker/input/module_reading.h"

namespace linker {

void end_expression(ModuleReading& r);

}  // namespace linker
