// Symbols local to a macro expansion: LOCAL (and the _args constant of
// every call) gives a name a fresh identifier that hides its earlier
// meaning until the expansion that declared it ends.
#pragma once

#include <cstdint>

namespace assembler {

struct IdentNode;

// While set (and an expansion is active), every name the scanner enters
// gets a fresh identifier registered at the current expansion depth.
void set_reading_local_names_A10(bool on);

// The identifier tree hands over each name it replaced: the node that was
// in the tree, its state then, and the fresh node now standing there.
void register_local_A10(IdentNode* saved, std::int16_t saved_state, IdentNode* local);

// A fresh local identifier for an internal name (spelled as the tree
// stores it); null outside an expansion.
IdentNode* enter_local_name_A10(const char* spelling);

// Puts back the names hidden by the locals of that expansion depth.
void remove_local_symbols(int depth);

// Per run and per module: no locals; installs the tree's saving hook.
void reset_local_symbols_A10();

}  // namespace assembler
