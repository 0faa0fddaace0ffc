// Placeholder until address sharing exists: no pairs, nothing to index.
#include "linker/placement/address_sharing_table.h"

namespace linker {

void AddressSharingTable::Finish() {}

AddressSharingTable* create_address_sharing_table() { return new AddressSharingTable(); }

}  // namespace linker
