// The post-passes that know the Z80 itself: a pushed constant becomes a
// load where it is popped, the extended operand forms become real
// instructions in the graph, EXX pairs that switch nothing are removed, and
// 8-bit copies move next to their source while IX/IY steps fold into the
// displacements after them.
#pragma once

#include "compiler/codegen/flow_graph.h"

namespace codegen {

int fold_pushed_constants_P51(FlowGraph* graph);
void expand_graph_forms_P51(FlowGraph* graph);
int remove_exx_pairs_P51(FlowGraph* graph);
int depend_on_EXX(const instr_rec* instr);
int rearrange_code_P51(FlowGraph* graph);

}  // namespace codegen
