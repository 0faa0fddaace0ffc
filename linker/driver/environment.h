// The linker's environment variables other than TOVIK_ENVPAR.
#pragma once

namespace linker {

// TOVIK_PAGE, TOVIK_CPU, TOVIK_FORMAT and TOVIK_COLUMNS, in this order.
void read_environment();

}  // namespace linker
