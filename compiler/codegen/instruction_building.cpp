/*
 * Appends instruction records to the current flow graph and answers questions about a record by
 * expanding it in a dry run. Emission goes through make_instr_rec_P51, which may hand back a
 * shared record, while the legality query builds a temporary one with make_record. The dry runs
 * call gen_instruction_P51 without graph or node and read their answer from the encoder state's
 * counters. Emitting needs a current graph, and start_patch_P50 must be paired with end_patch_P50.
 */
#include "compiler/codegen/instruction_building.h"

#include <initializer_list>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/reg_tracking.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

// Raises a depth for the length of a dry run.
struct Raised {
  // Holds a reference to the counter itself, so runs can nest and the depth drops again on leaving
  // the scope.
  int16_t& depth;
  explicit Raised(int16_t& d) : depth(d) { ++depth; }
  ~Raised() { --depth; }
};

}  // namespace

// Null operands are skipped rather than leaving a gap: with op1 null, op2 lands in slot 0 and
// count is 1.
instr_rec make_record(int16_t opcode, const asm_rec* op1, const asm_rec* op2) {
  instr_rec r;
  r.opcode = opcode;
  r.count = 0;
  r.op[0] = r.op[1] = no_operand();
  for (const asm_rec* o : {op1, op2}) {
    if (!o) continue;
    asm_rec& slot = r.op[r.count++];
    slot = *o;
    if (slot.kind == AK_REG || slot.kind == AK_IMMEDIATE) slot.var_byte = nullptr;
  }
  return r;
}

FlowNode* emit_instr_P50(int16_t opcode, const asm_rec* op1, const asm_rec* op2) {
  FlowGraph* graph = codegen_state().current_graph;
  if (!graph) internal_error_M30("emit_instr_P50", "no current graph", opcode, 0);
  require_frame_pointer(op1);
  require_frame_pointer(op2);
  instr_rec* r = make_instr_rec_P51(opcode, op1, op2);
  // A shared record is used by many nodes, so it is left untouched here; shared_record cleared its
  // var_byte when it was made.
  if (!is_shared_instr(r))
    for (int i = 0; i < r->count; ++i)
      if (r->op[i].kind == AK_REG || r->op[i].kind == AK_IMMEDIATE) r->op[i].var_byte = nullptr;
  return new_code_node_P61(graph, r);
}

int instr_is_legal_P50(int16_t opcode, const asm_rec* op1, const asm_rec* op2) {
  require_frame_pointer(op1);
  require_frame_pointer(op2);
  instr_rec r = make_record(opcode, op1, op2);
  return test_instr_P50(r);
}

int test_instr_P50(instr_rec& record) {
  EncoderState& s = encoder_state();
  // Counted rather than flagged: a record may expand into several
  // instructions, and a later one that encodes must not hide an earlier
  // failure.
  const uint32_t errors = s.error_count;
  {
    // Both depths are raised only around the expansion, and the error count is compared after they
    // have dropped back.
    Raised legality(s.legality_depth);
    Raised simulation(s.simulation_depth);
    gen_instruction_P51(record, nullptr, nullptr);
  }
  return s.error_count == errors ? 1 : 0;
}

int instr_size_P50(instr_rec& record) {
  EncoderState& s = encoder_state();
  Raised simulation(s.simulation_depth);
  // The total is shared encoder state and is restarted here, so a caller that needs its earlier
  // value must save it first.
  s.byte_total = 0;
  gen_instruction_P51(record, nullptr, nullptr);
  return s.byte_total;
}

int instr_size_P51(instr_rec& record) { return instr_size_P50(record); }

FlowNode* get_current_node_P50() { return latest_node_P61(codegen_state().current_graph); }

void start_patch_P50(FlowNode* node, bool before) {
  // The node is recorded in the state as well as in the graph, and end_patch_P50 clears both.
  codegen_state().patch_node = node;
  start_patch_P61(codegen_state().current_graph, node, before);
}

void end_patch_P50() {
  codegen_state().patch_node = nullptr;
  end_patch_P61(codegen_state().current_graph);
}

int reg_in_mask_P50(int reg) {
  FlowGraph* g = codegen_state().current_graph;
  // Without a current graph no register counts as being in the mask.
  return g ? reg_in_flag_mask_P52(static_cast<const RegInfo*>(g->reg_info_a), reg) : 0;
}

void jump_to_label_P50(const void* label) {
  const asm_rec target = label_op_P50(label);
  emit_instr_P50(op::JP, &target, nullptr);
  // Every voper forgets its register copies here once operand binding exists.
}

namespace {
void port_transfer(const asm_rec& port, bool in) {
  // The port is changed to a direct address in a copy, so the caller's operand keeps its kind.
  asm_rec p = port;
  p.kind = AK_DIRECT;
  const bool hd64180 = encoder_state().processor == 1;
  if (in)
    emit_instr_P50(hd64180 ? op::IN0 : op::IN, &kOpA, &p);
  else
    emit_instr_P50(hd64180 ? op::OUT0 : op::OUT, &p, &kOpA);
}
}  // namespace

void in_from_port_P50(const asm_rec& port) { port_transfer(port, true); }
void out_to_port_P50(const asm_rec& port) { port_transfer(port, false); }

int no_listing_hook_P50(const instr_rec*, int, int) { return 0; }

int is_ld_i_or_r_P50(int reg) { return reg == R_I || reg == R_R ? 1 : 0; }

}  // namespace codegen
