// What the flow-graph passes know of the Z80's jumps, calls and returns:
// which instructions leave the function, where a jump goes, how large a
// local jump is and when it must grow, and how jumps, calls and returns are
// built, inverted and turned into one another.
#pragma once

#include "compiler/codegen/flow_graph.h"

namespace codegen {

int fcn_return_P53(FlowNode* node, bool unconditional_only);
int is_call_P53(const instr_rec* instr);
bool has_destination_P53(const instr_rec* instr);
const void* destination_P53(const instr_rec* instr);
void set_destination_P53(instr_rec* instr, const void* label);
instr_rec* make_jump_P53(const void* label, int library);
instr_rec* make_call_P53(const void* label);
instr_rec* make_return_P53();
int shortest_size_P53(const instr_rec* instr);
int out_of_span_P53(const instr_rec* instr, int32_t distance, int size);
int next_span_P53(const instr_rec* instr, int size);
int same_jump_kind_P53(const instr_rec* a, const instr_rec* b);
int invert_conditional_P53(instr_rec* instr);
instr_rec* call_to_jump_P53(instr_rec* instr);
FlowGraph* locate_patch_graph_P53(FlowGraph* graph, FlowNode* node);
int tail_call_P53(FlowGraph* graph, FlowNode* call, FlowNode* following);
const void* jump_label_of_P53(FlowGraph* graph, FlowNode* node, FlowNode* other);
int interfer_with_branch_P53(FlowGraph* graph, FlowNode* jump, FlowNode* other);

// The opposite condition: NZ/Z, NC/C, PO/PE, P/M.
inline int16_t inverted_conditional_P11(int16_t cc) { return static_cast<int16_t>(cc ^ 1); }

// Routine codes whose calls are special: switches, entries, bit-fields.
bool is_special_call_code_P51(int code);
// The routines that end a function: 90-93 and 98-110.
bool is_leave_routine(int code);

}  // namespace codegen
