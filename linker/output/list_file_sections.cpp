// Placeholder until the map file exists: no sections.
#include "linker/output/list_file_sections.h"

namespace linker {

void write_list_file() {}

}  // namespace linker
