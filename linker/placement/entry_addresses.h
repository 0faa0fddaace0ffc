// Entry values once every part has its address, and the program entry.
#pragma once

#include "linker/input/object_model.h"

namespace linker {

// Relative entries of every program module become absolute addresses.
void resolve_entry_addresses();
// The "-s" label, else the first program-entry record of a module.
void determine_program_entry();

// The program entry used (null when there is none), and the last one met.
const program_entry* first_program_entry();
const program_entry* last_program_entry();

void reset_program_entry();

}  // namespace linker
