// What every Z80 instruction uses and defines for the live/dead analysis,
// what is alive where the function is left, which instructions stay though
// their results are dead, paired PUSH/POP deletion, the exchanges, and the
// rewrites that the computed liveness allows.
#pragma once

#include <cstdint>

#include "compiler/codegen/flow_graph.h"

namespace codegen {

void install_liveness_hooks_P54(GraphSettings& s);

LiveSet all_registers_set_P54();
LiveSet empty_set_P54();
int create_use_P54(FlowGraph* graph, FlowNode* node, LiveSet* def, LiveSet* use);
void adjust_live_in_P54(LiveSet* live_in, LiveSet def, LiveSet use);
void mark_alive_at_leave_P54(FlowGraph* graph, FlowNode* node, LiveSet* set);
int must_keep_P54(FlowGraph* graph, FlowNode* node);
int discard_paired_P54(FlowGraph* graph, FlowNode* node);
int exchange_live_P54(FlowGraph* graph, FlowNode* node, LiveSet live_out, LiveSet* live_in);
void reset_push_no_P54(FlowGraph* graph, int32_t old_number, int16_t opcode, int32_t new_number);
// A set with every pair's halves and every half's pair added.
LiveSet normalize_pairs_P54(LiveSet set);

int optimize_with_liveness_P54(FlowGraph* graph);

}  // namespace codegen
