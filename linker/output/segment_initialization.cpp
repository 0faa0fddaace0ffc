// Placeholder until segments exist: nothing to check.
#include "linker/output/segment_initialization.h"

namespace linker {

void check_segment_initialization() {}

}  // namespace linker
