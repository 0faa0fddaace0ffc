#include "linker/driver/environment.h"

namespace linker {

// The settings these variables feed (page length, processor, format, list
// width) are not part of the linker yet.
void read_environment() {}

}  // namespace linker
