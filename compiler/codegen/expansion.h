// Instruction expansion and the record services around it: the store of
// instruction records (with the shared records of module-end collection),
// the comparison of records and operands, the offset adjustments of stack
// and frame operands, and the switch tables.
#pragma once

#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

struct FlowGraph;
struct FlowNode;
struct CaseEntry;

// The RST opcode of a run-time routine call (routine code in the first
// operand's reg); an internal error for a routine without one.
int16_t get_rst_instr(const instr_rec& record);
// Whether "-ur" is set and the routine is called through a restart.
bool is_rst_routine(int code);

// A record from the store with the given operands (null: absent). In
// module-end collection mode the two-operand accumulator forms become the
// one-operand ones and the common instructions come back as shared records.
instr_rec* make_instr_rec_P51(int16_t opcode, const asm_rec* op1, const asm_rec* op2);
instr_rec* copy_instr_rec_P51(const instr_rec* record);
bool is_shared_instr(const instr_rec* record);

int is_same_instr_P51(FlowGraph*, FlowGraph*, FlowNode*, FlowNode*, const instr_rec* a, const instr_rec* b);
int is_op_P51(const asm_rec& a, const asm_rec& b);
// Set while function tails are merged: operands equal but for their
// variable bytes count as equal.
void set_ignore_var_bytes(bool ignore);
int instr_data_size_P51(const instr_rec* record);
void adjust_sp_offsets_P51(FlowNode* from, FlowNode* to, int32_t delta);
void adjust_frame_offsets_P51(FlowGraph* graph, int32_t delta);

// The switch-table descriptor that the switch routines hand to the switch
// node (kind 1 dense table, kind 2 value table).
struct SwitchTable {
  int32_t first;
  int32_t last;
  CaseEntry* default_entry;
  int16_t size;  // bits of the switch value: 8, 16 or 32
  int16_t parst;
  uint32_t entries;
};

void gen_switch_table_P51(int kind, uint32_t count, FlowNode* switch_node, void* table, void* cases);
void emit_define(int size, int32_t value);

}  // namespace codegen
