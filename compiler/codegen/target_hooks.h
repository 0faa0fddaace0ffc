// The target's small hooks: the per-graph record and graph sizing that the
// flow graph calls, and the front end's and optimizer's target hooks.
#pragma once

#include <cstdint>

#include "compiler/codegen/front_end.h"
#include "compiler/encoder/instr_rec.h"

namespace codegen {

struct FlowGraph;
struct FlowNode;
struct GraphRecord;

GraphRecord* new_jump_info_P51();
void free_jump_info_P51(GraphRecord* record);
void size_graph_P51(FlowGraph* graph);
void size_node_P51(FlowGraph* graph, FlowNode* node);
int is_special_call_node_P51(FlowNode* node);
int chain_member_P51(const instr_rec* record, int preceding);
void discard_user_node_P51(FlowNode* node);
void forget_push_pairs_P51(FlowGraph* graph, FlowNode* first, FlowNode* last);
void friendly_discard_node_P51(FlowGraph* graph, FlowNode* node);
int is_tail_call_blocked_P51(const instr_rec* call);

int module_library_symbol_P00();
int get_model_code_P00();
void cast_type_hook_P00(void* type);
int default_memory_attr_P00(uint32_t* attr, uint32_t* memory_attr, uint32_t default_attr,
                            uint32_t default_memory_attr);
int is_attr_class_12_P00(uint32_t memory_attr);
int function_modifier_conflict_P00(int32_t modifier_kind, uint32_t function_attr);
int predefined_pointer_type_P00(int32_t* pointer_parst, int32_t* simple_type);
int allow_narrowing_P00(Cvm* tree, void* ignored, int16_t size);
void clear_param_word_P00(void* context, Cvm* cvm, void* record);
void function_info_hook_P00();
int optimizer_query_hook_P00();

}  // namespace codegen
