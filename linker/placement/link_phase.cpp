// Placeholder until placement exists: the phase does nothing.
#include "linker/placement/link_phase.h"

namespace linker {

void link_phase(AddressSharingTable&, CfiBlockStore&, bool) {}

}  // namespace linker
