#include "compiler/codegen/add_sub.h"

#include <cstdlib>
#include <utility>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/binop.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/loads.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

constexpr int32_t kLoadConst = -178, kLoadDirect = -179, kLoadRelative = -182, kLoadIndirect = -193;
constexpr int kFloatAdd = 65, kFloatSub = 66;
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
  // Adding 0 is the operand itself; an address wanted as a memory operand
  // (usage 5) is first computed as a value, like any other sum.
  if (constant == 0 && pref.usage != 5) return to_pref(execute_cvm_P20(other, pref), pref);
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

namespace {

bool is_pointer_operation(int32_t op) { return op == -204 || op == -205 || op == -154; }
bool is_reg(const asm_rec* a) { return a->kind == AK_REG; }
bool is_pushed(const asm_rec* a) { return (a->kind & AK_PUSHED_BIT) != 0; }

void emit2(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }

Pref pref_of(ConstGroup g, int16_t parst, uint32_t flags) {
  Pref p;
  init_pref_P20(&p, const_group(g), 1, parst);
  p.flags = flags;
  return p;
}

// Word `part` of an operand into rr; a pushed word comes off the stack.
void load_word(int16_t rr, const Voper* v, int part) {
  asm_rec d = reg_op_P50(rr);
  if (is_pushed(v->loc[part])) {
    d.value = v->loc[part]->value;  // the number of its push
    emit_instr_P50(op::POP, &d, nullptr);
    codegen_state().spill.push_depth -= 2;
  } else {
    emit_instr_P50(op::LD, &d, v->loc[part]);
  }
}

// The sum or difference of two pointers' worth of 16 bits keeps track of
// the pointer it came from: the end marker of the pointer operand's
// variable, none when both came from variables.
void pointer_result_bytes(asm_rec* result, const asm_rec* other) {
  const bool mine = result->var_byte != nullptr, theirs = other->var_byte != nullptr;
  if (mine && theirs) {
    result->var_byte = nullptr;
  } else if (mine) {
    to_end_marker(result);
  } else if (theirs) {
    result->var_byte = other->var_byte;
    to_end_marker(result);
  }
}

// The sum's words came out low in DE and high in HL: the voper's parts
// follow the registers.
void exchange_parts(Voper* v) {
  std::swap(v->loc[0], v->loc[1]);
  std::swap(v->loc_ref[0], v->loc_ref[1]);
}

// Both words of a memory or immediate operand R combined with O into a
// new register voper, low word DE and high word HL.
Voper* combine_in_memory(Voper* r, Voper* o, int16_t parst, int16_t low_op, int16_t high_op, bool clear_carry,
                         const char* where) {
  const uint16_t kind = r->loc[0]->kind;
  if (kind != AK_DIRECT && kind != AK_IMMEDIATE && kind != AK_INDIRECT) internal_error_P20(where, "bad 32 pos", kind, 0);
  RegRef* hl = nullptr;
  RegRef* de = nullptr;
  RegRef* bc = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  get_reg_P20(R_DE, &de, nullptr);
  get_reg_P20(R_BC, &bc, nullptr);
  if (clear_carry) emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
  emit2(op::LD, kOpHL, *r->loc[0]);
  load_word(R_BC, o, 0);
  emit2(low_op, kOpHL, kOpBC);
  emit2(op::EX, kOpDE, kOpHL);
  emit2(op::LD, kOpHL, *r->loc[1]);
  load_word(R_BC, o, 1);
  emit2(high_op, kOpHL, kOpBC);
  release_reg_P20(&bc);
  release_voper_P20(r);
  return make_reg_voper_P20(de, hl, parst);
}

// R in DE:HL: low words by HL, high words after EX DE,HL.
void combine_in_registers(Voper* r, Voper* o, int16_t low_op, int16_t high_op, bool clear_carry) {
  RegRef* bc = nullptr;
  get_reg_P20(R_BC, &bc, nullptr);
  if (clear_carry) emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
  load_word(R_BC, o, 0);
  emit2(low_op, kOpHL, kOpBC);
  emit2(op::EX, kOpDE, kOpHL);
  load_word(R_BC, o, 1);
  emit2(high_op, kOpHL, kOpBC);
  release_reg_P20(&bc);
  exchange_parts(r);
}

// Both pushed: the words come off the stack into DE:HL.
Voper* pop_both(Voper* r, int16_t parst) {
  RegRef* hl = nullptr;
  RegRef* de = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  get_reg_P20(R_DE, &de, nullptr);
  load_word(R_HL, r, 0);
  load_word(R_DE, r, 1);
  invalidate_voper_P20(r);
  release_voper_P20(r);
  return make_reg_voper_P20(hl, de, parst);
}

// v + constant in HL: the constant comes in BC or DE.
Voper* add_constant_in_hl(Voper* v, const Pref& pref, int16_t parst, int32_t constant) {
  RegRef* s_ref = nullptr;
  const int16_t s = get_one_reg_of_P20(bit(R_BC) | bit(R_DE), false, true, &s_ref, nullptr);
  const asm_rec so = reg_op_P50(s);
  emit2(op::LD, so, const_op_P50(constant & 0xFFFF, 16));
  if (v->loc[0]->kind != AK_REG || v->loc[0]->reg != R_HL) {
    Pref hl = pref_of(grp_HL, parst, 1);
    v = to_pref(v, hl);
  } else if (can_be_changed_P20(v, nullptr) > 0) {
    v = change_register_P20(v, nullptr);
  }
  emit2(op::ADD, kOpHL, so);
  release_reg_P20(&s_ref);
  to_end_marker(v->loc[0]);
  return to_pref(v, pref);
}

// The frame address of a local plus a constant: the offset moves, no code.
Voper* add_frame_address(Cvm* cvm, const Pref& pref, int16_t parst, int32_t constant) {
  RegGroup* g = new_single_group_P20(static_cast<uint32_t>(bit(R_HL)));
  g->alt[0] |= bit(BIT_FRAME_ADDR);
  Voper* v = execute_cvm_P20(cvm_left(cvm), operand_pref(g, parst));
  free_group_P20(g);
  if (v->loc[0]->kind == AK_FRAME_ADDR) {
    inc_op_data_P50(*v->loc[0], constant);
    return to_pref(v, pref);
  }
  return add_constant_in_hl(v, pref, parst, constant);
}

// Whether p + c, p a pointer held in IY or IX, is to be followed: then the
// sum is the place (IY+c) or (IX+c), and no pointer is computed. A
// register pointer is reached by its displacement whether or not the
// function has a frame pointer.
bool add_wants_index_form_P02(const Pref& pref, const Cvm* other, int32_t constant) {
  if (!other || other->parst != 16 || other->op != kLoadIndirect || pref.usage != 5) return false;
  const int bits = parst_size_bits(pref.parst);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (is_out_of_IX_range_P03(constant, pref.parst, 1) || !pref_wants_index_P04(&pref)) return false;
  const Cvm* address = cvm_left(other);
  if (!is_regvar_ptr_load_P04(address)) return false;
  const AddressRecord* record = register_variable_record(address);
  const Voper* v = find_voper_of_var_P30(record->am);
  return !v || (v->loc[0]->kind == AK_REG && v->home[0] && v->loc[0]->reg == v->home[0]->reg);
}

// The pointer p in IY or IX plus c, followed: a place (IY+c) or (IX+c) on
// the pointer's register. A pointer found elsewhere is added to in HL.
Voper* add_indexed(Cvm* other, const Pref& pref, int16_t parst, int32_t constant) {
  RegGroup* g = new_index_pointer_group();
  Pref p;
  init_pref_P20(&p, g, 1, 16);
  Voper* v = execute_cvm_P20(other, p);
  free_group_P20(g);
  if (!is_index_pointer(v)) return add_constant_in_hl(v, pref, parst, constant);
  Voper* place = index_register_place(v, pref.parst, constant);
  Pref rest = pref;
  rest.usage = 1;
  return to_pref(place, rest);
}

// R (memory, immediate or indexed) minus O in registers: O's registers
// serve as the subtrahend's scratch words, its low word moved out of HL
// first.
Voper* subtract_from_memory(Voper* r, Voper* o, int16_t parst) {
  int16_t s0 = o->loc[0]->reg;
  const int16_t s1 = o->loc[1]->reg;
  RegRef* s0_ref = o->loc_ref[0];
  RegRef* s1_ref = o->loc_ref[1];
  o->loc_ref[0] = o->loc_ref[1] = nullptr;
  if (s0 == R_HL) {
    release_reg_P20(&s0_ref);
    if (s1 == R_BC) {
      s0 = R_DE;
      get_reg_P20(R_DE, &s0_ref, nullptr);
      emit2(op::EX, kOpDE, kOpHL);
    } else {
      s0 = R_BC;
      get_reg_P20(R_BC, &s0_ref, nullptr);
      emit2(op::LD, kOpBC, kOpHL);
    }
  }
  for (asm_rec* part : o->loc)
    if (part) part->kind = AK_NONE;
  RegRef* hl = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  const asm_rec low = reg_op_P50(s0), high = reg_op_P50(s1);
  emit2(op::LD, kOpHL, *r->loc[0]);
  emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
  emit2(op::SBC, kOpHL, low);
  if (s0 == R_DE) emit2(op::EX, kOpDE, kOpHL);
  else emit2(op::LD, low, kOpHL);
  emit2(op::LD, kOpHL, *r->loc[1]);
  emit2(op::SBC, kOpHL, high);
  release_reg_P20(&s1_ref);
  release_voper_P20(r);
  release_voper_P20(o);
  return make_reg_voper_P20(s0_ref, hl, parst);
}

bool at_reg(const Voper* v, int16_t r) { return is_reg(v->loc[0]) && v->loc[0]->reg == r; }

// The operand that the add changes, in A or HL: when neither operand
// came to rest there (both were fine where they already were), the one
// the result side names moves, as a temporary.
Voper* into_accumulator(Voper*& res, Voper*& oth, int16_t acc, ConstGroup g, int16_t parst) {
  if (!at_reg(res, acc) && at_reg(oth, acc)) std::swap(res, oth);
  if (!at_reg(res, acc)) {
    Pref p = pref_of(g, parst, 1);
    res = to_pref(res, p);
  }
  return res;
}

bool small_add_constant(int16_t parst, int32_t k) {
  if (parst == 1 || parst == 2) return k == 1 || k == -1;
  if (parst == 3 || parst == 4 || parst == 16) return k >= -3 && k <= 3;
  return false;
}

}  // namespace

Voper* gen_CVM_add_P02(Cvm* cvm, const Pref& pref) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  Cvm* l = cvm_left(cvm);
  Cvm* r = cvm_right(cvm);
  if (parst != 8 && l && r && l->op == kLoadIndirect && r->op == kLoadIndirect) {
    const Cvm* la = cvm_left(l);
    const Cvm* ra = cvm_left(r);
    if (la && ra && la->op == ra->op && (la->op == kLoadDirect || la->op == kLoadRelative)) {
      const auto* a = static_cast<const AddressRecord*>(cvm_pointer(la));
      const auto* b = static_cast<const AddressRecord*>(cvm_pointer(ra));
      // Two reads of a volatile object may give two values.
      if (a && b && a->am == b->am && !is_kept_read_P04(l)) return do_add_w_itself(cvm, pref);
    }
  }
  int32_t k = 0;
  Cvm* other = nullptr;
  const bool has_constant = constant_operand_P02(cvm, &k, &other);
  if (has_constant && parst == 16 && other && other->op == kLoadDirect)
    return add_address_constant(other, pref, parst, k);
  const bool indexed = has_constant && parst == 16 && other == l && add_wants_index_form_P02(pref, other, k);
  if (has_constant && other && other->op != kLoadRelative && !indexed && small_add_constant(parst, k))
    return do_add_inc(other, pref, parst, k);
  const int bits = parst_bits(parst);
  if (has_constant && bits == 16 && (k & 0xFF) == 0 && (k & 0xFFFF) != 0) return add_high_byte(other, pref, parst, k);
  if (has_constant && parst == 16 && other && other->op == kLoadRelative && pref.usage == 5 && other == l)
    return add_frame_address(cvm, pref, parst, k);
  if (indexed) return add_indexed(other, pref, parst, k);

  ConstGroup g = grp_empty;
  uint32_t pref_flags = 0;
  int binop_flags = kBinopRequired | kBinopTemporaries;
  int16_t change = R_NO_REG;
  switch (parst) {
    case 1: case 2: g = grp_A_or_r8_iHL_imm_or_idx; change = R_A; break;
    case 3: case 4: case 16: g = grp_HL_or_BC_DE; change = R_HL; break;
    case 5: case 6: g = grp_P17_addr_imm_pushed_or_idx; pref_flags = 1; binop_flags = kBinopFirstPushed; break;
    case 8: g = grp_P16_or_pushed; pref_flags = 1; binop_flags = kBinopFirstPushed; break;
    default: internal_error_P20("gen_CVM_add_P02", "bad parst", parst, 0);
  }
  Voper* res = nullptr;
  Voper* oth = nullptr;
  binop_P19(l, pref_of(g, parst, pref_flags), r, pref_of(g, parst, pref_flags), binop_flags, &res, &oth, change);
  switch (parst) {
    case 1: case 2:
      res = into_accumulator(res, oth, R_A, grp_A, parst);
      emit2(op::ADD, kOpA, *oth->loc[0]);
      break;
    case 3: case 4: case 16:
      res = into_accumulator(res, oth, R_HL, grp_HL, parst);
      if (pref.usage == 2 || pref.usage == 3) {
        // ADC, unlike ADD, leaves the zero and sign flags of the sum.
        emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
        emit2(op::ADC, kOpHL, *oth->loc[0]);
        res->test_condition = pref.usage == 2 ? CC_NZ : CC_M;
        release_voper_P20(oth);
        return res;
      }
      emit2(op::ADD, kOpHL, *oth->loc[0]);
      if (parst == 16 && is_pointer_operation(cvm->op)) pointer_result_bytes(res->loc[0], oth->loc[0]);
      break;
    case 5: case 6:
      if (is_reg(oth->loc[0]) || is_pushed(res->loc[0])) std::swap(res, oth);
      if (is_pushed(res->loc[0]) && is_pushed(oth->loc[0])) res = pop_both(res, parst);
      if (is_reg(res->loc[0]))
        combine_in_registers(res, oth, op::ADD, op::ADC, false);
      else
        res = combine_in_memory(res, oth, parst, op::ADD, op::ADC, false, "gen_CVM_add_P02");
      break;
    default:
      if (!is_reg(res->loc[0])) std::swap(res, oth);
      call_library_P03(kFloatAdd, 0, -1, nullptr, 0);
      invalidate_voper_P20(oth);
      break;
  }
  release_voper_P20(oth);
  return to_pref(res, pref);
}

Voper* gen_CVM_sub_P02(Cvm* cvm, const Pref& pref) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  Cvm* l = cvm_left(cvm);
  Cvm* r = cvm_right(cvm);
  const bool constant_right = r && r->op == kLoadConst;
  if (constant_right) {
    const int32_t k = cvm_constant(r);
    const bool small = ((parst == 1 || parst == 2) && (k == 1 || k == -1)) ||
                       ((parst == 1 || parst == 2 || parst == 3 || parst == 4 || parst == 16) && k >= -3 && k <= 3);
    if (small) return do_add_inc(l, pref, parst, -k);
  }
  ConstGroup lg = grp_empty, rg = grp_empty;
  uint32_t right_flags = 0;
  int16_t change = R_NO_REG;
  switch (parst) {
    case 1: case 2: lg = grp_A; rg = grp_r8_ixh_iHL_imm_or_idx; change = R_A; break;
    case 3: case 4: case 16: lg = grp_HL; rg = grp_BC_DE; change = R_HL; break;
    case 5: case 6: lg = grp_P17_addr_imm_or_idx; rg = grp_P17_addr_imm_pushed_or_idx; right_flags = 1; break;
    case 8: lg = grp_P16; rg = grp_pushed; right_flags = 1; break;
    default: internal_error_P20("gen_CVM_sub_P02", "bad parst", parst, 0);
  }
  const int bits = parst_bits(parst);
  // x - k is x + (-k): ADD HL,rr needs no carry cleared. A zero or sign
  // test keeps the SBC, whose flags it reads.
  const bool negated = bits == 16 && constant_right && pref.usage != 2 && pref.usage != 3;
  Cvm negative;
  if (negated) {
    negative = *r;
    negative.value = static_cast<int32_t>((0u - static_cast<uint32_t>(cvm_constant(r))) & 0xFFFF);
    r = &negative;
  }
  Voper* res = nullptr;
  Voper* oth = nullptr;
  binop_P19(l, pref_of(lg, parst, 1), r, pref_of(rg, parst, right_flags), 0, &res, &oth, change);
  if (bits == 8) {
    emit2(op::SUB, kOpA, *oth->loc[0]);
  } else if (bits == 16) {
    if (negated) {
      emit2(op::ADD, kOpHL, *oth->loc[0]);
    } else {
      emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
      emit2(op::SBC, kOpHL, *oth->loc[0]);
    }
    if (parst == 16 && is_pointer_operation(cvm->op)) pointer_result_bytes(res->loc[0], oth->loc[0]);
  } else if (parst == 8) {
    call_library_P03(kFloatSub, 0, -1, nullptr, 0);
    invalidate_voper_P20(oth);
  } else if (is_reg(oth->loc[0])) {
    res = subtract_from_memory(res, oth, parst);
    oth = nullptr;
  } else if (is_reg(res->loc[0])) {
    combine_in_registers(res, oth, op::SBC, op::SBC, true);
  } else {
    res = combine_in_memory(res, oth, parst, op::SBC, op::SBC, true, "gen_CVM_sub_P02");
  }
  release_voper_P20(oth);
  return to_pref(res, pref);
}

}  // namespace codegen
