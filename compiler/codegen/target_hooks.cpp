#include "compiler/codegen/target_hooks.h"

#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/codegen/library_table.h"
#include "compiler/codegen/liveness.h"
#include "compiler/codegen/variables.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

GraphRecord* new_jump_info_P51() {
  auto* r = static_cast<GraphRecord*>(get_memory_P61(sizeof(GraphRecord)));
  return r;
}

void free_jump_info_P51(GraphRecord* record) {
  free_variable_recs_P04(static_cast<VariableRec*>(record->variable_records));
  record->variable_records = nullptr;
}

void size_graph_P51(FlowGraph*) {}

void size_node_P51(FlowGraph* graph, FlowNode* node) {
  if (node->kind == CODE_NODE) graph->size_total += static_cast<uint32_t>(code_info(node)->bytes);
  if (node->kind == SWITCH_NODE) graph->size_total += static_cast<SwitchNodeInfo*>(node->payload)->bytes;
}

namespace {
bool is_call(const instr_rec* r) { return r->opcode == op::CALL || r->opcode == op::RST_CALL; }
const asm_rec& last_operand(const instr_rec* r) { return r->op[r->count > 0 ? r->count - 1 : 0]; }
bool names_sp(const asm_rec& o) { return (o.kind == AK_REG || o.kind == AK_INDIRECT) && o.reg == R_SP; }
}  // namespace

int is_special_call_node_P51(FlowNode* node) {
  if (node->kind != CODE_NODE) return 0;
  const instr_rec* r = code_info(node)->instr;
  if (!is_call(r) || r->count == 0) return 0;
  const asm_rec& target = last_operand(r);
  return target.extra == -1 && is_special_call_code_P51(target.reg) ? 1 : 0;
}

int chain_member_P51(const instr_rec* r, int preceding) {
  if (is_call(r)) {
    const asm_rec& target = last_operand(r);
    if (target.extra == -2) return 0;
    if (target.extra == -1) {
      const int code = target.reg;
      if (is_special_call_code_P51(code)) return 0;
      if (preceding) return 1;
      if (lib_call_stack_effect_P50(code) != 0) return 0;
      if ((code >= 80 && code <= 85) || (code >= 90 && code <= 110) || (code >= 112 && code <= 137)) return 0;
      return 1;
    }
    return preceding || !(target.flags2 & 0x80) ? 1 : 0;
  }
  switch (r->opcode) {
    case op::DJNZ: case op::JP: case op::JR: case op::POP: case op::PUSH: case op::RET: case op::DEFINE: return 0;
    default: break;
  }
  for (int i = 0; i < r->count; ++i)
    if (names_sp(r->op[i])) return 0;
  return 1;
}

int is_tail_call_blocked_P51(const instr_rec* call) {
  const asm_rec& target = call->op[call->count > 0 ? call->count - 1 : 0];
  if (call->op[0].flags2 & 0x4) return lib_call_stack_effect_P50(target.reg) != 0 ? 1 : 0;
  return (call->op[0].flags2 & 0x80) ? 1 : 0;
}

void forget_push_pairs_P51(FlowGraph* graph, FlowNode* first, FlowNode* last) {
  // A run that moves or is shared may leave a numbered PUSH or POP without
  // its partner on one of its paths: neither of the pair may then be
  // dropped as a pair any more.
  for (FlowNode* n = first; n != &graph->head; n = n->next) {
    if (n->kind == CODE_NODE) {
      instr_rec* r = code_info(n)->instr;
      if ((r->opcode == op::PUSH || r->opcode == op::POP) && r->count == 1 && r->op[0].value != 0) {
        const int32_t number = r->op[0].value;
        r->op[0].value = 0;
        reset_push_no_P54(graph, number, r->opcode == op::PUSH ? op::POP : op::PUSH, 0);
      }
    }
    if (n == last) break;
  }
}

void discard_user_node_P51(FlowNode* node) {
  if (node->live[0] != 2) internal_error_M30("discard_user_node_P51", "bad type", node->kind, 0);
}

void friendly_discard_node_P51(FlowGraph*, FlowNode* node) {
  if (node->kind != CODE_NODE) internal_error_M30("friendly_discard_node_P51", "not code", node->kind, 0);
  instr_rec* r = new_instr_rec_P51();
  r->opcode = op::DISCARDED;
  r->count = 0;
  modify_code_node_P61(node, r);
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
