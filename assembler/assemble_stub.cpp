// Stand-in for the assembly passes until they exist: the run frame opens
// the files and ends as after an empty source.
#include "assembler/assemble.h"

namespace assembler {

void assemble_A03() {}

}  // namespace assembler
