// Helpers the operator routines share: emitting register forms, the
// operand requirement of a temporary, and the module words they consult.
#pragma once

#include <cstdint>

#include "compiler/codegen/binding.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/operands.h"

namespace codegen {

inline void emit_reg(int16_t opcode, int16_t reg) {
  const asm_rec r = reg_op_P50(reg);
  emit_instr_P50(opcode, &r, nullptr);
}
inline void emit_regs(int16_t opcode, int16_t dest, int16_t src) {
  const asm_rec d = reg_op_P50(dest), s = reg_op_P50(src);
  emit_instr_P50(opcode, &d, &s);
}
inline void emit_reg_const(int16_t opcode, int16_t dest, int32_t value, int size) {
  const asm_rec d = reg_op_P50(dest), s = const_op_P50(value, size);
  emit_instr_P50(opcode, &d, &s);
}
// An accumulator form with the operand alone (AND n, OR r, SUB n).
inline void emit_a_const(int16_t opcode, int32_t value) {
  const asm_rec s = const_op_P50(value & 0xFF, 8);
  emit_instr_P50(opcode, &s, nullptr);
}
inline void emit_a_reg(int16_t opcode, int16_t reg) { emit_reg(opcode, reg); }
inline void emit_bit(int16_t opcode, int n, const asm_rec& operand) {
  const asm_rec b = const_op_P50(n, 8);
  emit_instr_P50(opcode, &b, &operand);
}

inline Pref operand_pref(RegGroup* group, int16_t parst, uint32_t flags) {
  Pref p;
  init_pref_P20(&p, group, 1, parst);
  p.flags = flags;
  return p;
}

inline int opt_level() { return front_end().words->opt_level; }
inline bool for_speed() { return front_end().words->optimize_for_speed != 0; }
inline bool on_hd64180() { return front_end().words->processor_option == 1; }

// After a run-time routine: the operands are given up, copies of variables
// in the registers the routine changed are forgotten, and the result is a
// new temporary in `reg` (a 32-bit pair gives both words).
Voper* routine_result(Voper* kept, Voper* other, int16_t reg, int16_t parst);

// After the register changes, it no longer holds a byte of the variable it
// was loaded from: its reference moves to the variable's end marker.
void leave_variable_bytes(Voper* v);

}  // namespace codegen
