// Live/dead analysis over a function's graph: 64-bit live sets (registers
// 0-26, then up to 37 variable bytes), the backward fixed point, its
// incremental update after a rewrite, and the removal of instructions whose
// results nobody needs. The target says what each instruction uses and
// defines through the liveness hooks of the graph settings.
#pragma once

#include <cstdint>

#include "compiler/codegen/flow_graph.h"

namespace codegen {

struct VariableByte;

inline LiveSet live_of(const FlowNode* n) { return LiveSet{n->live[0]} | (LiveSet{n->live[1]} << 32); }
inline void set_live(FlowNode* n, LiveSet s) {
  n->live[0] = static_cast<uint32_t>(s);
  n->live[1] = static_cast<uint32_t>(s >> 32);
}
constexpr LiveSet live_bit(int n) { return LiveSet{1} << n; }

int var_bit_P64(FlowGraph* graph, const VariableByte* byte);

void build_live_dead_P64(FlowGraph* graph);
// What the node needs on entry, from its live-out set: where the function
// is left, what is alive there.
LiveSet live_in_P64(FlowGraph* graph, FlowNode* node);
// After the node was rewritten (or its successors changed), brings the live
// sets of the nodes before it up to date, walking backwards until they stop
// changing.
void update_live_before_P64(FlowGraph* graph, FlowNode* node);
// Deletes a code node whose flow falls through, keeping its predecessors'
// arcs to what followed it.
void bypass_node_P64(FlowGraph* graph, FlowNode* node);
int remove_dead_instructions_P64(FlowGraph* graph);

struct LiveState {
  uint32_t rounds = 0;  // backward walks of the last full computation
  // While set, the lowest `order` of a node whose set an update changed.
  bool track_changes = false;
  int32_t earliest_change = 0;
};
LiveState& live_state();

}  // namespace codegen
