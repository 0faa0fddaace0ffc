// Instruction building: records appended to the current flow graph, and the
// questions asked of a record without emitting it (is it legal, how many
// bytes does it take).
#pragma once

#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

struct FlowGraph;
struct FlowNode;

// Builds a record of the non-null operands; register and immediate
// operands lose their var_byte.
instr_rec make_record(int16_t opcode, const asm_rec* op1, const asm_rec* op2);

FlowNode* emit_instr_P50(int16_t opcode, const asm_rec* op1, const asm_rec* op2);
int instr_is_legal_P50(int16_t opcode, const asm_rec* op1, const asm_rec* op2);
int test_instr_P50(instr_rec& record);
int instr_size_P50(instr_rec& record);
int instr_size_P51(instr_rec& record);

FlowNode* get_current_node_P50();
// A patch: new records go after (before) the node until end_patch_P50.
void start_patch_P50(FlowNode* node, bool before);
void end_patch_P50();
int reg_in_mask_P50(int reg);
void jump_to_label_P50(const void* label);
// IN A,(n) / OUT (n),A of a port operand (IN0/OUT0 on the HD64180).
void in_from_port_P50(const asm_rec& port);
void out_to_port_P50(const asm_rec& port);
int no_listing_hook_P50(const instr_rec* record, int word, int flag);
int is_ld_i_or_r_P50(int reg);

// Expands one record into real instructions and encodes each; graph and
// node are given by the emission walk (the short form of a sized jump).
void gen_instruction_P51(instr_rec& record, FlowGraph* graph, FlowNode* node);

}  // namespace codegen
