// What every Z80 instruction does to a register-content record: registers,
// pairs and halves, the carry and the flags, calls, stack-pointer facts,
// conditional jumps, the function's entry, EXX and stores; and the
// improvement of an instruction by what the record knows.
#pragma once

#include <cstdint>

#include "compiler/codegen/reg_info.h"

namespace codegen {

// The hooks the tracking installs in the graph settings.
void install_reg_tracking_hooks_P52(GraphSettings& s);

void update_info_rec_P52(RegInfo* record, FlowGraph* graph, FlowNode* node, const instr_rec* instr);
void split_on_condition_P52(const instr_rec* instr, RegInfo* fall_through, RegInfo* taken);
RegInfo* join_reg_info_P52(RegInfo* record, const RegInfo* other);
void function_enter_P52(RegInfo* record, FlowGraph* graph);
int reg_info_equal_P52(const RegInfo* a, const RegInfo* b);
int reg_info_covered_P52(const RegInfo* a, const RegInfo* b);
void blow_reg_P52(RegInfo* record, int reg);
void kill_stored_P52(RegInfo* record, const asm_rec& operand, int except_reg);
void clear_reg_info_P51(RegInfo* record);
int reg_in_flag_mask_P52(const RegInfo* record, int reg);
int choose_reg_P52(FlowGraph* graph, int a, int b);
int bf_returns_val(FlowNode* call);
int optimize_reg_info_P52(FlowGraph* graph, FlowNode* node, RegInfo* record);

// Operand classes of the tracking.
enum OpClass : int {
  OC_OTHER = 0,     // memory without a variable byte (direct), I, R, AF
  OC_VARIABLE = 1,  // a variable byte, a register variable, SP
  OC_REGISTER = 2,
  OC_CONST = 3,
  OC_WILD = 4,      // some unknown byte of an object
  OC_POINTER = 5,   // through a pointer that names no variable
  OC_ADDRESS = 6,   // an address constant
};
// The class of an operand; a register variable's operand gets its
// pseudo-byte as variable byte in `out`.
int get_op_type(FlowGraph* graph, const RegInfo* record, const asm_rec& operand, asm_rec* out);
// The known value of a register or immediate, cut to its width; -1 when unknown.
int32_t get_imm_data(RegInfo* record, const asm_rec& operand);
uint32_t get_reg_mask(int reg);

}  // namespace codegen
