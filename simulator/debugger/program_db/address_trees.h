// Access to the per-class address trees for the building operations.
#pragma once

#include "simulator/debugger/program_db/database.h"

namespace rimz80 {

// The tree of a memory class; a class of 32 or more is an internal error
// and gives null.
AddressTree* address_tree_M01(int memory_class);
// Makes the entry the node of its address, or appends it to the node's chain.
void append_address_entry_M01(AddressTree& tree, addr_entry_M01* entry);

}  // namespace rimz80
