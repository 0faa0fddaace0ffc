// Identical code kept once: inside a function, runs that end alike before a
// common label or before equal returns (cross-jumping); at the module's end,
// a function's tail that another function already has.
#pragma once

#include "compiler/codegen/flow_graph.h"

namespace codegen {

// A worth-while shared run ending at node1 (graph1) and node2 (graph2);
// size mode 0 counts instructions, 1 bytes above `minimum`.
int matching_backward_chain(FlowGraph* graph1, FlowGraph* graph2, FlowNode* node1, FlowNode* node2,
                            FlowNode** start1, FlowNode** start2, FlowNode** end1, FlowNode** end2, int size_mode,
                            int minimum);
int backward_equal_node(FlowGraph* graph1, FlowGraph* graph2, FlowNode* a, FlowNode* b);

int cross_jump_P63(FlowGraph* graph);
int merge_tails_of_pair_P63(FlowGraph* graph1, FlowGraph* graph2);
int merge_function_tails_P63();

}  // namespace codegen
