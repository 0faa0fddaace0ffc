// Placeholder until output generation exists: nothing is written.
#include "linker/output/run_dumper.h"

namespace linker {

void run_dumper(CfiBlockStore&) {}

}  // namespace linker
