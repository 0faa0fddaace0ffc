// Pushing a value onto the machine stack: the place "pushed" of a
// register group.
#pragma once

namespace codegen {

struct Pref;
struct Voper;

// A new voper whose parts are the pushed words (the high word pushed
// first); the old one is released. Pref flag 0x4 wants a byte in the high
// half of its pushed word.
Voper* push_to_top_of_stack(Voper* v, Pref* pref);

}  // namespace codegen
