// Short fixed instruction patterns of one function's graph rewritten into
// shorter or cheaper equivalents; every pattern is safe on its own, without
// knowledge of register contents or liveness.
#pragma once

#include "compiler/codegen/flow_graph.h"

namespace codegen {

// 1 when a rewrite was made. The first calls of a function each bring one
// AND/OR/XOR A,x into its one-operand form and report that alone.
int peephole_P55(FlowGraph* graph);

// Whether the carry after `n` is set again before anything can read it,
// along the straight code and unconditional local jumps; a return leaves it
// unread.
bool carry_dead_after(FlowGraph* graph, FlowNode* n);

}  // namespace codegen
