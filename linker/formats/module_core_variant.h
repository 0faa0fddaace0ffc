// The core variant of the first program module (the high nibble of its
// processor flag byte, the low byte of the target word the loader keeps),
// which decides the processor name some messages print.
#pragma once

namespace linker {

// True when that nibble is 2.
bool first_module_core_variant2();

}  // namespace linker
