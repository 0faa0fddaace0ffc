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

// Expands one record into real instructions and encodes each; graph and
// node are given by the emission walk (the short form of a sized jump).
void gen_instruction_P51(instr_rec& record, FlowGraph* graph, FlowNode* node);

}  // namespace codegen
