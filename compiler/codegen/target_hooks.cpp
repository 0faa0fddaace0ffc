#include "compiler/codegen/target_hooks.h"

#include "compiler/codegen/flow_graph.h"

namespace codegen {

GraphRecord* new_jump_info_P51() {
  auto* r = static_cast<GraphRecord*>(get_memory_P61(sizeof(GraphRecord)));
  return r;
}

// The variable records of word 0 go back with the variable records' own
// free lists, which come with them.
void free_jump_info_P51(GraphRecord* record) { record->variable_records = nullptr; }

void size_graph_P51(FlowGraph*) {}

void size_node_P51(FlowGraph* graph, FlowNode* node) {
  if (node->kind == CODE_NODE) graph->size_total += static_cast<uint32_t>(code_info(node)->bytes);
  if (node->kind == SWITCH_NODE) graph->size_total += static_cast<SwitchNodeInfo*>(node->payload)->bytes;
}

int module_library_symbol_P00() { return 0; }

int get_model_code_P00() { return front_end().words->memory_model + 16; }

void cast_type_hook_P00(void*) {}

int default_memory_attr_P00(uint32_t* attr, uint32_t* memory_attr, uint32_t default_attr,
                            uint32_t default_memory_attr) {
  if (*attr == 0) *attr = default_attr;
  if (*memory_attr == 0) *memory_attr = default_memory_attr;
  if (*attr & 0x400014) *memory_attr = 0x210;
  return 0;
}

int is_attr_class_12_P00(uint32_t memory_attr) {
  return (memory_attr & 0x1F0) == 0x120 && (memory_attr & 0x400) ? 1 : 0;
}

int function_modifier_conflict_P00(int32_t modifier_kind, uint32_t function_attr) {
  const uint32_t memory = function_attr & 0x2F0;
  return (modifier_kind == 24 && memory == 0x220) || (modifier_kind == 25 && memory == 0x210) ? 1 : 0;
}

int predefined_pointer_type_P00(int32_t* pointer_parst, int32_t* simple_type) {
  *pointer_parst = 16;
  *simple_type = 1;
  return 1;
}

int allow_narrowing_P00(Cvm*, void*, int16_t size) { return size == 1 ? 0 : 1; }

void clear_param_word_P00(void*, Cvm*, void* record) { static_cast<uint32_t*>(record)[4] = 0; }

void function_info_hook_P00() {}

int optimizer_query_hook_P00() { return 0; }

}  // namespace codegen
