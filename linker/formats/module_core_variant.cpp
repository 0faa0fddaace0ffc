#include "linker/formats/module_core_variant.h"

namespace linker {

// The object model does not keep the modules' processor flag bytes yet, so
// no module has the variant.
bool first_module_core_variant2() { return false; }

}  // namespace linker
