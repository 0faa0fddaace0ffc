#include "compiler/codegen/add_sub.h"

#include <cstdlib>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

constexpr int32_t kLoadConst = -178;
constexpr LocMask kByteRegs = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A);
constexpr LocMask kPairs = bit(R_HL) | bit(R_BC) | bit(R_DE);

Voper* to_pref(Voper* v, const Pref& pref) { return result_to_pref(v, pref); }

Pref operand_pref(RegGroup* group, int16_t parst) {
  Pref p;
  init_pref_P20(&p, group, 1, parst);
  p.flags = 1;  // a temporary: the code changes it
  return p;
}

// After the register changes, it no longer holds a byte of the variable it
// was loaded from: its reference moves to the variable's end marker.
void to_end_marker(asm_rec* part) {
  if (const auto* b = static_cast<const VariableByte*>(part->var_byte)) part->var_byte = &b->owner->end_marker;
}

void emit1(int16_t opcode, int16_t reg) {
  const asm_rec r = reg_op_P50(reg);
  emit_instr_P50(opcode, &r, nullptr);
}

}  // namespace

bool constant_operand_P02(const Cvm* cvm, int32_t* value, Cvm** other) {
  Cvm* l = cvm_left(cvm);
  Cvm* r = cvm_right(cvm);
  if (l && l->op == kLoadConst) {
    *value = cvm_constant(l);
    *other = r;
    return true;
  }
  if (r && r->op == kLoadConst) {
    *value = cvm_constant(r);
    *other = l;
    return true;
  }
  return false;
}

Voper* do_add_w_itself(Cvm* cvm, const Pref& pref) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  RegGroup* g = new_group_P20();
  auto add_alt = [g](LocMask m) {
    if (m) g->alt[g->count++] = m;
  };
  const bool wants_first = pref.group != nullptr;
  switch (parst) {
    case 1: case 2:
      if (wants_first && group_has_bit_P20(R_A, pref.group)) add_alt(bit(R_A));
      add_alt(preferred_regs_P20(kByteRegs, &pref, true));
      break;
    case 3: case 4: case 16:
      if (wants_first && group_has_bit_P20(R_HL, pref.group)) add_alt(bit(R_HL));
      add_alt(preferred_regs_P20(kPairs, &pref, true));
      break;
    case 5: case 6: {
      const LocMask low_hl = bit(R_BCHL) | bit(R_DEHL);
      LocMask first = 0;
      if (wants_first)
        for (int r : {R_BCHL, R_DEHL})
          if (group_has_bit_P20(r, pref.group)) first |= bit(r);
      add_alt(first);
      add_alt((low_hl | bit(R_BCDE)) & ~first);
      break;
    }
    default: internal_error_P20("do_add_w_itself -P02", "bad parst", parst, 0);
  }
  const Pref p = operand_pref(g, parst);
  // Both operands load the same object: the second finds it loaded.
  release_voper_P20(execute_cvm_P20(cvm_right(cvm), p));
  Voper* v = execute_cvm_P20(cvm_left(cvm), p);
  free_group_P20(g);
  const int16_t r = v->loc[0]->reg;
  switch (parst_bits(parst)) {
    case 8:
      if (r == R_A)
        emit_instr_P50(op::ADD, &kOpA, &kOpA);
      else
        emit1(op::SLA, r);
      break;
    case 16:
      if (r == R_HL) {
        emit_instr_P50(op::ADD, &kOpHL, &kOpHL);
      } else {
        emit1(op::SLA, low_P50(r));
        emit1(op::RL, high_P50(r));
      }
      break;
    case 32: {
      if (r == R_HL) {
        emit_instr_P50(op::ADD, &kOpHL, &kOpHL);
      } else {
        emit1(op::SLA, low_P50(r));
        emit1(op::RL, high_P50(r));
      }
      const int16_t h = v->loc[1]->reg;
      emit1(op::RL, low_P50(h));
      emit1(op::RL, high_P50(h));
      break;
    }
    default: internal_error_P20("do_add_w_itself - P02", "bad parst", parst, 0);
  }
  for (int i = 0; i < v->parts; ++i) to_end_marker(v->loc[i]);
  return to_pref(v, pref);
}

Voper* do_add_inc(Cvm* other, const Pref& pref, int16_t parst, int32_t constant) {
  if (constant == 0) return to_pref(execute_cvm_P20(other, pref), pref);
  LocMask mask = 0;
  switch (parst) {
    case 1: case 2: mask = kByteRegs; break;
    case 3: case 4: case 16: mask = kPairs; break;
    default: internal_error_P20("do_add_inc - P02", "bad parst", parst, 0);
  }
  RegGroup* g = new_single_group_P20(static_cast<uint32_t>(preferred_regs_P20(mask, &pref, true)));
  Voper* v = execute_cvm_P20(other, operand_pref(g, parst));
  free_group_P20(g);
  const int16_t opcode = constant < 0 ? op::DEC : op::INC;
  for (int32_t n = std::abs(constant); n > 0; --n) {
    to_end_marker(v->loc[0]);
    emit1(opcode, v->loc[0]->reg);
  }
  return to_pref(v, pref);
}

Voper* add_address_constant(Cvm* address, const Pref& pref, int16_t parst, int32_t constant) {
  Pref p;
  init_pref_P20(&p, const_group(grp_imm), 1, parst);
  Voper* v = execute_cvm_P20(address, p);
  inc_op_data_P50(*v->loc[0], constant);
  return to_pref(v, pref);
}

Voper* add_high_byte(Cvm* other, const Pref& pref, int16_t parst, int32_t constant) {
  Voper* v = execute_cvm_P20(other, operand_pref(const_group(grp_HL_or_BC_DE), parst));
  const asm_rec high = reg_op_P50(high_P50(v->loc[0]->reg));
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  const asm_rec n = const_op_P50((constant >> 8) & 0xFF, 8);
  emit_instr_P50(op::LD, &kOpA, &n);
  emit_instr_P50(op::ADD, &kOpA, &high);
  emit_instr_P50(op::LD, &high, &kOpA);
  release_reg_P20(&a);
  to_end_marker(v->loc[0]);
  return to_pref(v, pref);
}

}  // namespace codegen
