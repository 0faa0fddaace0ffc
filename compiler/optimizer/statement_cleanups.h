// The removal of dummy expression statements (a pass over statement trees
// without blocks) and the line lookup it shares with the block passes.
#pragma once

#include "compiler/optimizer/cvm_view.h"

namespace optimizer {

// The nearest line marker before the record becomes the diagnostic
// position; none at the function entry.
const CvmRecord* set_line_of(const CvmRecord* record);

// Letter I over the function: expression statements lose what has no
// effect; one that kept nothing is deleted, with warning 39 when it stood
// alone on its line and was not the constant 0.
void remove_dummy_statements_X03(CvmRecord* first);
// The same for one evaluate-and-discard statement (the jump clean-up's
// rewritten conditions).
void remove_dummy_statement(CvmRecord* statement);

}  // namespace optimizer
