// The encoders of the instruction forms. Each writes the code of one
// statement in pass 2 and returns 1, or 0 when it stopped on an error.
#pragma once

#include <cstdint>

namespace assembler {
struct StatementRecord;
struct ExpressionNode;
}

namespace assembler::z80 {

int fixed_B02(StatementRecord* s);
int singel_reg_B02(StatementRecord* s);
int bit_B02(StatementRecord* s);
int imm_B02(StatementRecord* s);
int indexed_B02(StatementRecord* s);
int register_pair_B02(StatementRecord* s);
int relative_jump_B02(StatementRecord* s);
int exchange_B02(StatementRecord* s);
int im_B02(StatementRecord* s);
int jump_reg_ind_B02(StatementRecord* s);
int jump_address_B02(StatementRecord* s);
int condition_B02(StatementRecord* s);
int rst_B02(StatementRecord* s);
int LD_reg_to_reg_B02(StatementRecord* s);
int LD_imm_B02(StatementRecord* s);
int LD_index_to_reg_B02(StatementRecord* s);
int LD_reg_to_index_B02(StatementRecord* s);
int LD_imm_to_index_B02(StatementRecord* s);
int LD_reg_to_addr_B02(StatementRecord* s);
int LD_addr_to_reg_B02(StatementRecord* s);
int LD_imm_to_reg_ind_B02(StatementRecord* s);
int mlt_B02(StatementRecord* s);
int in0_out0_B02(StatementRecord* s);
int index_spec_B02(StatementRecord* s);

// The size-settling hook of jumps and calls.
void rel_jump_B05(StatementRecord* s);

// Value emission by size code: -8 signed byte, 8 byte, 16 word.
void dump_expr(StatementRecord* s, ExpressionNode* value, int size_code);
// Pass-2 range check of a relative target.
void verify_branch_expr(StatementRecord* s, ExpressionNode* target, int size);
// The displacement byte of JR and DJNZ.
void relative_displacement(StatementRecord* s, ExpressionNode* target);

}  // namespace assembler::z80
