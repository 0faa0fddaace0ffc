// The pipeline's passes over statement trees without blocks: the
// float-parameter fix-up, the removal of dummy expression statements and
// the statement cost sums; and the line lookup they share.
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

// `word` of every operator record: the size of its operand trees.
void sum_statement_costs_X01(CvmRecord* first);

// Float parameters stored to their double copies at the function's start
// name a double copy of the parameter's symbol record.
void fix_float_parameters_X01(CvmRecord* first);

}  // namespace optimizer
