// The control-flow clean-up of one function's graph: labels merged or
// dropped, unreachable code deleted, jumps to the next label removed, jumps
// threaded and inverted, jumps to returns and calls before returns turned
// into returns and tail jumps, and common first instructions of both sides
// of a branch hoisted in front of it. Each pass gives 1 when it changed the
// graph.
#pragma once

#include "compiler/codegen/flow_graph.h"

namespace codegen {

int remove_labels_P63(FlowGraph* graph);
int remove_dead_code_P63(FlowGraph* graph);
// The same two passes, leaving the graph's arcs built (again only when the
// pass changed something or did not run).
int remove_labels_with_flow_P63(FlowGraph* graph);
int remove_dead_code_with_flow_P63(FlowGraph* graph);
int remove_unneeded_branches_P63(FlowGraph* graph);
// Leaves the arcs built.
void remove_jumps_to_next_P63(FlowGraph* graph);
int hoisting_P63(FlowGraph* graph);
// The same on arcs that are those of the graph as it stands (no change
// since they were built).
int hoisting_on_built_flow_P63(FlowGraph* graph);
int retarget_shared_jumps_P63(const void* old_am, const void* new_am);
int post_optimize_default_P63(FlowGraph* graph);

}  // namespace codegen
