// Placeholder until the call-frame model exists: the store holds nothing.
#include "linker/debuginfo/cfi_block_store.h"

namespace linker {

CfiBlockStore* new_ordered_map_object() { return new CfiBlockStore(); }

}  // namespace linker
