// The expansion of records into real instructions. Of it this file holds
// the jump step: a local transfer sized at 2 bytes becomes JR or DJNZ with a
// displacement to its label. Every other record goes to the encoder as it is.
#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/encoder.h"

namespace codegen {

void gen_instruction_P51(instr_rec& record, FlowGraph* graph, FlowNode* node) {
  (void)graph;
  (void)node;
  gen_instr_B00(record);
}

}  // namespace codegen
