// The expansion of records into real instructions. Of it this file holds
// the jump step: a local transfer sized at 2 bytes becomes JR or DJNZ with a
// displacement to its label. Every other record goes to the encoder as it is.
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/encoder.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

void relative_jump(instr_rec& record, FlowGraph* graph, FlowNode* node) {
  const asm_rec& target = record.op[record.count - 1];
  int dir = 0;
  int32_t d = code_distance_P61(graph, node, find_label_P61(graph, target.expr), &dir);
  if (d < 0 || dir == 1) d -= 2;
  instr_rec jr = record;
  asm_rec& rel = jr.op[jr.count - 1];
  rel.kind = AK_RELATIVE;
  rel.flags = VK_PCREL;
  rel.value = d;
  rel.var_byte = nullptr;
  if (record.opcode == op::JP) {
    if (d < -128 || d > 127) internal_error_M30("gen_instruction_P51", "branch out of range", d, 0);
    jr.opcode = op::JR;
  }
  gen_instr_B00(jr);
}

}  // namespace

void gen_instruction_P51(instr_rec& record, FlowGraph* graph, FlowNode* node) {
  if (graph) codegen_state().current_graph = graph;
  if (graph && node && (record.opcode == op::JP || record.opcode == op::DJNZ) && code_info(node)->bytes == 2 &&
      is_local_transfer(node))
    return relative_jump(record, graph, node);
  gen_instr_B00(record);
}

}  // namespace codegen
