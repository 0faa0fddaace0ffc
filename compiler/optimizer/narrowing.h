// Integer narrowing: for each integer operation of a function's statement
// trees, which bits of its value are known in advance; operations whose
// value is known become constants, masks, shifts and identities that change
// nothing go, and comparisons that cannot come out otherwise are folded
// with warning 55. Every rewrite keeps the value of the tree for every
// input.
#pragma once

#include "compiler/optimizer/cvm_view.h"

namespace optimizer {

// One run over the statements from `first` (the record after the function
// entry). The environment variable TURN_OFF_X31, looked up at every run,
// turns the run off. Mode 1 is the run after the target rewrites.
void narrow_integers_X31(CvmRecord* first, int mode);
void narrow_integers_mode0_X31(CvmRecord* first);
void narrow_integers_mode1_X31(CvmRecord* first);

// A statement is visited again while its visit changes something, at most
// this many times; its tree is right after every visit.
inline constexpr int kNarrowingVisits = 32;

// For tests: a rule that runs after every visit of a statement's
// expression as if it were one of the pass's own; it gives true when it
// changed the tree. Null (the default) runs none.
using NarrowingRule = bool (*)(CvmRecord* expression);
void set_extra_narrowing_rule(NarrowingRule rule);

}  // namespace optimizer
