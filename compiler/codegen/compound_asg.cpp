#include "compiler/codegen/compound_asg.h"

#include <functional>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/binop.h"
#include "compiler/codegen/bitwise.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/loads.h"
#include "compiler/codegen/operator_forms.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/stores.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

constexpr const char* kCommutative = "gen_CVM_asg_commutative_P01";
constexpr const char* kNonCommutative = "gen_CVM_asg_non_commutative_P01";
constexpr const char* kShiftAsg = "gen_CVM_shift_asg_P01";
constexpr const char* kNotNegAsg = "gen_CVM_notneg_asg_P01";
constexpr int32_t kLoadConst = -178, kLoadDirAddr = -179, kConversionOp = -170;





constexpr LocMask kWordPairs = bit(R_HL) | bit(R_BC) | bit(R_DE);

bool is_alt(int r) { return r >= R_BC_ALT && r <= R_E_ALT; }
bool is_index(int r) { return r == R_IX || r == R_IY; }

void emit1(int16_t opcode, const asm_rec& a) { emit_instr_P50(opcode, &a, nullptr); }
void emit2(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }
void exx() { emit_instr_P50(op::EXX, nullptr, nullptr); }
void jump_on(const asm_rec& cond, const void* l) {
  const asm_rec target = label_op_P50(l);
  emit_instr_P50(op::JP, &cond, &target);
}

// The plain operator that combines the object's value with the operand.
int32_t plain_op_of(int32_t op) {
  switch (op) {
    case -155: return -149;
    case -156: return -150;
    case -157: return -151;
    case -158: return -152;
    case -159: return -153;
    case -162: return -160;
    case -163: return -161;
    case -167: return -164;
    case -168: return -165;
    case -169: return -166;
    case -200: return -204;
    case -201: return -205;
    case -211: return -147;
    case -212: return -148;
    default: return 0;
  }
}

// A temporary holding the value of v in v's registers.
Voper* copy_of_voper(const Voper* v, int16_t parst) {
  Voper* c = new_temp_voper_P20();
  copy_voper_attrs_P20(c, v);
  c->variable = nullptr;
  c->flags &= static_cast<uint16_t>(~(VF_LOGGED | VF_ALIAS | VF_PUSHED_ASIDE | VF_ASSIGNED));
  c->test_condition = -1;
  clone_vop_regs_P20(c, v, false);
  c->parst = parst;
  return c;
}

// The object was written in its place. When it was reached through an
// alias or a copy of a variable whose value is also held in another
// register, that register copy is stale now, as after a plain store. A
// register variable pushed aside meanwhile is marked assigned, as a plain
// store marks it: the end of the expression must not give it its old
// value back.
void invalidate_target(Voper* v) {
  Voper* own = v->variable ? find_voper_of_var_P30(v->variable) : nullptr;
  if (own) {
    own->flags |= VF_ASSIGNED;
    if (own != v) uncache_voper_P20(own);
  }
  if ((v->flags & VF_ALIAS) && own) --own->alias_count;
  invalidate_voper_P20(v);
}

// The object an assignment changes: its voper and the operand written.
struct Target {
  Voper* v = nullptr;
  asm_rec m{};
};

Target locate(Cvm* address, int16_t parst, RegGroup* group, uint32_t flags) {
  Pref p;
  init_pref_P20(&p, group, 5, parst);
  p.flags = flags;
  Target t;
  t.v = execute_cvm_P20(address, p);
  t.m = t.v->home[0] ? *t.v->home[0] : *t.v->loc[0];
  return t;
}

// The places of an object that the long routines leave alone: they take
// the divisor on the stack and change BC and HL only.
RegGroup* places_kept_by_long_routines() {
  RegGroup* g = new_group_P20();
  g->alt[0] = bit(BIT_DIRECT) | bit(BIT_IND_DE);
  g->alt[1] = bit(BIT_IND_IX) | bit(BIT_IND_IY);
  g->count = 2;
  return g;
}

// Every place an object can be changed at.
RegGroup* any_place_group() {
  RegGroup* g = new_group_P20();
  const RegGroup* places = const_group(grp_iHL_addr_port_rv_or_idx);
  for (int i = 0; i < places->count && i < 4; ++i) g->alt[g->count++] = places->alt[i];
  g->alt[g->count++] = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A) | bit(R_HL) |
                       bit(R_BC) | bit(R_DE) | bit(R_BCHL) | bit(R_DEHL) | bit(R_BCDE) | bit(R_IX) | bit(R_IY) |
                       bit(R_BC_ALT) | bit(R_DE_ALT) | bit(R_B_ALT) | bit(R_C_ALT) | bit(R_D_ALT) | bit(R_E_ALT);
  return g;
}

// The second operand evaluated while the object waits in its registers:
// logged for spilling, and brought back afterwards.
Voper* while_held(Target& t, Pref* object_pref, Cvm* cvm, Pref* pref) {
  // A register variable read in its own IX or IY, or in its own register
  // of the alternate set, keeps its rank: no spill could bring the
  // register back (there is no PUSH of an alternate register), and
  // whoever needs it pushes the variable aside (the store marks it
  // assigned). One in another pair, or read from a copy in another
  // register, is spilled and restored.
  const asm_rec* at = t.v->loc[0];
  if (t.m.kind == AK_REG && (is_index(t.m.reg) || is_alt(t.m.reg)) && at->kind == AK_REG && at->reg == t.m.reg)
    return execute_cvm_P20(cvm, *pref);
  set_register_priority_P20(t.v, kTempLevel | static_cast<uint32_t>(codegen_state().cvm_depth));
  log_spill_voper_P21(t.v);
  Voper* second = execute_cvm_P20(cvm, *pref);
  if (logout_spill_voper_P21(&t.v)) {
    push_spilled_parts_P21(t.v);
    spill_done_P21();
    restore_spilled_voper_stack_P21(t.v, object_pref, pref, &second);
  }
  set_register_priority_P20(t.v, kLockedLevel);
  // A pointer may come back in another register; a register variable's
  // place is its own register, whichever copy of its value came back.
  if (t.m.kind != AK_REG) t.m = t.v->home[0] ? *t.v->home[0] : *t.v->loc[0];
  return second;
}

}  // namespace

// The new value (in registers) written into a register variable: a pair
// of the alternate set is reached through the stack; a move into or out of
// IX or IY stays one register-move record, which the clean-up passes
// follow (the expansion makes it PUSH and POP).
void move_into_regvar_P01(int16_t dst, int16_t src, int bits) {
  if (bits == 8) {
    if (is_alt(dst)) {
      ScratchRegister a;
      if (src != R_A) {
        a.take(R_A);
        emit_regs(op::LD, R_A, src);
      }
      exx();
      emit_regs(op::LD, unprim_reg_P20(dst), R_A);
      exx();
      if (src != R_A) a.give_back();
    } else if (dst != src) {
      emit_regs(op::LD, dst, src);
    }
    return;
  }
  if (dst == src) return;
  if (is_alt(dst)) {
    emit_reg(op::PUSH, src);
    exx();
    emit_reg(op::POP, unprim_reg_P20(dst));
    exx();
    return;
  }
  if ((dst == R_DE && src == R_HL) || (dst == R_HL && src == R_DE)) {
    emit_regs(op::LD, dst, src);
    return;
  }
  emit_regs(op::LD, dst, src);
}

namespace {

void store_in_register(const asm_rec& m, Voper* value, int bits) { move_into_regvar_P01(m.reg, value->loc[0]->reg, bits); }

// A float or double value (parsts 8 to 10).
bool is_floating_value(const Cvm* value) { return value->parst >= 8 && value->parst <= 10; }

// x /= v or x %= v whose value the front end left in the common parst of
// x and v, when that is not x's own; or x op= v of a char or int x and a
// floating v, whose operation is the floating one.
// (Integer parsts: 1, 2 the chars, 3, 4 int and unsigned, 5, 6 the longs.)
bool in_common_parst(const Cvm* cvm) {
  const Cvm* value = cvm_right(cvm);
  if (value == nullptr || cvm->parst < 1 || cvm->parst > 6) return false;
  // An integer changed by a float value is computed in float.
  if (is_floating_value(value)) return cvm->op >= -158 && cvm->op <= -155;
  if (cvm->op != -158 && cvm->op != -159) return false;
  const int32_t v = value->parst, x = cvm->parst < 3 ? 3 : cvm->parst;
  const int32_t common = v == 6 || x == 6 ? 6 : v == 5 || x == 5 ? 5 : v == 4 || x == 4 ? 4 : 3;
  return v == common && v != cvm->parst;
}

// The value of `from` converted to the parst `to`.
Cvm* conversion_node(Cvm* from, int16_t to) {
  Cvm* c = operator_node(kConversionOp, from, nullptr, to);
  c->aux = from->parst;
  return c;
}

// The general form: the object is evaluated once; its value, read through
// a held operand, and the operand go to the plain operator; the result is
// written back where the object lives and is the value of the expression.
Voper* through_operator(Cvm* cvm, const Pref& pref, int32_t plain) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  const int bits = parst_size_bits(parst);
  // A quotient or remainder whose value comes in the common parst of the
  // two operands is taken there and converted back to the object's. In a
  // long, the divisor is pushed first, and the object waits in a place
  // the routine keeps.
  const auto common = static_cast<int16_t>(in_common_parst(cvm) ? cvm_right(cvm)->parst : parst);
  const bool in_long = parst_size_bits(common) == 32;
  Cvm* value = cvm_right(cvm);
  Voper* divisor = nullptr;
  if (in_long) {
    divisor = execute_cvm_P20(value, operand_pref(const_group(grp_pushed), common, 1));
    value = held_operand(divisor, common);
  }
  RegGroup* places = in_long ? places_kept_by_long_routines() : any_place_group();
  Pref op;
  init_pref_P20(&op, places, 5, parst);
  op.flags = 2 | (bits > 8 ? 1u : 0u);
  Target t = locate(cvm_left(cvm), parst, places, op.flags);
  Cvm* object = held_operand(t.v, parst);
  if (common != parst) object = conversion_node(object, common);
  Cvm* combined = operator_node(plain, object, value, common);
  combined->aux = cvm->aux;
  if (common != parst) combined = conversion_node(combined, parst);
  RegGroup* values = new_group_P20();
  values->alt[0] = registers_of_size(bits);
  // A half of IX or IY (-uu) takes its value from neither H nor L.
  if (t.m.kind == AK_REG && t.m.reg >= R_IYH && t.m.reg <= R_IXL) values->alt[0] &= ~(bit(R_H) | bit(R_L));
  values->count = 1;
  Pref vp;
  init_pref_P20(&vp, values, 1, parst);
  if (RegGroup* avoid = restricted_group_vop_P20(values, t.v, false)) vp.group = avoid;
  Voper* r = while_held(t, &op, combined, &vp);
  if (divisor) release_voper_P20(divisor);
  Voper* result = nullptr;
  if (t.m.kind == AK_REG) {
    store_in_register(t.m, r, bits);
    invalidate_target(t.v);
    release_voper_P20(t.v);
    result = move_or_release(r, pref);
  } else {
    result = store_P05(t.v, r, pref, parst);
  }
  free_group_P20(values);
  free_group_P20(places);
  return result;
}

// A register variable changed by the assignment: its own register is
// the target, which the general form handles.
bool is_regvar_address(const Cvm* address) { return register_variable_record(address) != nullptr; }

bool is_constant(const Cvm* c) { return c && c->op == kLoadConst; }

// A word += on a register variable in IX or IY is ADD IX,rr in line. One
// in DE is changed in its register by +=, by -= (of a constant only when
// the value is not used) and by &=, |=, ^= of a computed value; the
// general form, which knows a constant's bytes, serves the others.
bool regvar_in_line(const Cvm* cvm, const Pref& pref, int32_t plain, int bits) {
  const int reg = reinterpret_cast<const AddressRecord*>(cvm_left(cvm)->value)->reg_number;
  const bool additive = plain == -149 || plain == -204;
  if (bits != 16) return false;
  if (reg == R_IX || reg == R_IY) return additive;
  if (reg != R_DE) return false;
  const bool constant = is_constant(cvm_right(cvm));
  if (plain == -150 || plain == -205) return !constant || pref.usage == 4;
  return additive || ((plain == -164 || plain == -165 || plain == -166) && !constant);
}

// Byte i of a memory target: (HL) is stepped once per further byte by the
// caller, (IX+d) and a direct address name the byte.
asm_rec byte_at(const asm_rec& m, int i) {
  asm_rec b = m;
  if (i > 0 && !(m.kind == AK_INDIRECT && m.reg == R_HL)) inc_op_data_P50(b, i);
  return b;
}

bool through_hl(const asm_rec& m) { return m.kind == AK_INDIRECT && m.reg == R_HL; }

// Some byte of the constant's byte forms is left alone or stored without
// being read (a volatile object is read and written whole instead).
bool skips_a_read(uint32_t descriptors, int bytes) {
  for (int i = 0; i < bytes && i < 4; ++i) {
    const uint32_t g = (descriptors >> (8 * i)) & 0xFF;
    if (g == kByteUnchanged || g == kByteZero || g == kByteAllOnes) return true;
  }
  return false;
}
bool memory_target(const asm_rec& m) {
  return m.kind == AK_DIRECT || m.kind == AK_PORT ||
         (m.kind == AK_INDIRECT && (m.reg == R_HL || m.reg == R_IX || m.reg == R_IY));
}

void read_byte(const asm_rec& m) {
  if (m.kind == AK_PORT) in_from_port_P50(m);
  else emit2(op::LD, kOpA, m);
}
void write_byte(const asm_rec& m) {
  if (m.kind == AK_PORT) out_to_port_P50(m);
  else emit2(op::LD, m, kOpA);
}

// OP A,x for the byte operand x (a register or a constant byte).
void combine(int16_t opcode, const asm_rec& x) {
  if (opcode == op::ADD || opcode == op::ADC || opcode == op::SBC) emit2(opcode, kOpA, x);
  else emit1(opcode, x);
}

// The object's new value is in the registers; copies of it elsewhere
// are stale.
void object_changed(Voper* t) {
  invalidate_target(t);
  release_voper_P20(t);
}

// The value operand of an in-line form: a byte register or pair outside
// A and HL, or a plain constant.
Voper* in_value_registers(Voper* v, int bits, int16_t parst) {
  const asm_rec& a = *v->loc[0];
  if (a.kind == AK_IMMEDIATE && is_pure_const(a.flags)) return v;
  if (a.kind == AK_REG && ((bits == 8 && (bit(a.reg) & (bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E)))) ||
                           (bits == 16 && (bit(a.reg) & (bit(R_BC) | bit(R_DE))))))
    return v;
  Pref into;
  init_pref_P20(&into, const_group(bits == 8 ? grp_r8a : grp_BC_DE), 1, parst);
  return move_to_data(&into, v);
}

int16_t low_opcode(int32_t plain) {
  switch (plain) {
    case -149: case -204: return op::ADD;
    case -150: case -205: return op::SUB;
    case -164: return op::AND;
    case -165: return op::OR;
    default: return op::XOR;
  }
}
int16_t high_opcode(int16_t low) {
  if (low == op::ADD) return op::ADC;
  if (low == op::SUB) return op::SBC;
  return low;
}

// The value the expression yields after an in-line change: the byte in A,
// or the word through HL read back into HL, or the pair that received
// each byte.
Voper* inline_result(Target& t, RegRef* a, RegRef* word, int bits, int16_t parst, const Pref& pref) {
  if (pref.usage == 4) {
    if (a) release_reg_P20(&a);
    if (word) release_reg_P20(&word);
    object_changed(t.v);
    return nullptr;
  }
  if (bits == 8) {
    object_changed(t.v);
    return move_or_release(make_reg_voper_P20(a, nullptr, parst), pref);
  }
  if (!word) {
    // (HL) stepped to the high byte: the low byte is read back.
    word = clone_reg_ref_P20(t.v->loc_ref[0]);
    asm_rec low = t.m;
    inc_reg_P50(low, -1);
    emit2(op::LD, kOpL, low);
    emit_regs(op::LD, R_H, R_A);
  }
  release_reg_P20(&a);
  object_changed(t.v);
  return move_or_release(make_reg_voper_P20(word, nullptr, parst), pref);
}

bool main_register(const asm_rec& m) {
  return m.kind == AK_REG && !is_alt(m.reg) && !is_index(m.reg) && m.reg != R_A &&
         (sizeof_reg_P20(m.reg) == 8 || m.reg == R_BC || m.reg == R_DE || m.reg == R_HL);
}

// The same operators on an object held in a register of the main set: a
// word -= of a constant in DE is an addition through HL, a word += of a
// constant with a zero low byte changes the high byte alone, otherwise
// the bytes go through A.
Voper* inline_register(Target& t, Voper* v, int16_t lo, int bits, int16_t parst, const Pref& pref) {
  const asm_rec val = *v->loc[0];
  const bool constant = val.kind == AK_IMMEDIATE;
  // The constant's bytes are taken as numbers: an address constant comes
  // here in a pair (in_value_registers).
  if (constant && !is_pure_const(val.flags))
    internal_error_P20(lo == op::SUB ? kNonCommutative : kCommutative, "bad value", val.kind, 0);
  const int16_t r = t.m.reg;
  RegRef* a = nullptr;
  if (bits == 16 && r == R_DE && lo == op::SUB && constant && pref.usage == 4) {
    RegRef* hl = nullptr;
    get_reg_P20(R_HL, &hl, nullptr);
    emit_reg_const(op::LD, R_HL, -val.value & 0xFFFF, 16);
    emit_regs(op::ADD, R_HL, R_DE);
    emit_regs(op::EX, R_DE, R_HL);
    release_reg_P20(&hl);
  } else if (bits == 16 && r == R_DE && lo == op::ADD && (constant || val.reg != R_DE)) {
    // DE + V through HL by exchanges: V's pair (DE once V has moved there
    // from HL), or a pair loaded with the constant.
    RegRef* wref = nullptr;
    int16_t s = val.reg;
    if (constant) {
      s = get_one_reg_of_P20(bit(R_BC) | bit(R_HL), false, true, &wref, nullptr);
      emit_reg_const(op::LD, s, val.value & 0xFFFF, 16);
    }
    if (s == R_HL) s = R_DE;
    emit_regs(op::EX, R_DE, R_HL);
    emit_regs(op::ADD, R_HL, s);
    emit_regs(op::EX, R_DE, R_HL);
    if (wref) release_reg_P20(&wref);
  } else if (bits == 16 && r == R_DE && lo == op::SUB && !constant && val.reg != R_HL) {
    // DE - rr through HL: the pair into HL, the variable into HL by EX.
    RegRef* hl = nullptr;
    get_reg_P20(R_HL, &hl, nullptr);
    emit_regs(op::LD, R_HL, val.reg);
    emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
    emit_regs(op::EX, R_DE, R_HL);
    emit_regs(op::SBC, R_HL, R_DE);
    emit_regs(op::EX, R_DE, R_HL);
    release_reg_P20(&hl);
    if (pref.usage != 4) get_reg_P20(R_A, &a, nullptr);
  } else {
    get_reg_P20(R_A, &a, nullptr);
    const bool high_only =
        bits == 16 && pref.usage == 4 && lo == op::ADD && constant && (val.value & 0xFF) == 0 && (val.value & 0xFF00);
    for (int i = high_only ? 1 : 0; i < bits / 8; ++i) {
      const int16_t byte = bits == 8 ? r : i ? high_P50(r) : low_P50(r);
      asm_rec x = constant ? const_op_P50((val.value >> (8 * i)) & 0xFF, 8)
                           : reg_op_P50(bits == 8 ? val.reg : i ? high_P50(val.reg) : low_P50(val.reg));
      emit_regs(op::LD, R_A, byte);
      combine(i && !high_only ? high_opcode(lo) : lo, x);
      emit_regs(op::LD, byte, R_A);
    }
  }
  invalidate_target(v);
  release_voper_P20(v);
  Voper* result = nullptr;
  if (pref.usage != 4) {
    if (bits == 8) {
      result = make_reg_voper_P20(a, nullptr, parst);
      a = nullptr;
    } else {
      RegRef* copy = nullptr;
      const int16_t w = get_one_reg_of_P20(preferred_regs_P20(kWordPairs & ~bit(r), &pref, true), false, true, &copy,
                                           nullptr);
      emit_regs(op::LD, low_P50(w), low_P50(r));
      emit_regs(op::LD, high_P50(w), high_P50(r));
      result = make_reg_voper_P20(copy, nullptr, parst);
    }
  }
  if (a) release_reg_P20(&a);
  object_changed(t.v);
  return result ? move_or_release(result, pref) : nullptr;
}

// += on IX or IY: ADD IX,rr with the operand in BC or DE.
Voper* add_to_index(Target& t, Voper* v, int16_t parst, const Pref& pref) {
  const int16_t x = t.m.reg;
  RegRef* sref = nullptr;
  int16_t rr = R_NO_REG;
  if (v->loc[0]->kind == AK_IMMEDIATE) {
    rr = get_one_reg_of_P20(bit(R_BC) | bit(R_DE), false, true, &sref, nullptr);
    emit_reg_const(op::LD, rr, v->loc[0]->value & 0xFFFF, 16);
  } else {
    rr = v->loc[0]->reg;
  }
  emit_regs(op::ADD, x, rr);
  if (sref) release_reg_P20(&sref);
  invalidate_target(v);
  release_voper_P20(v);
  object_changed(t.v);
  if (pref.usage == 4) return nullptr;
  RegRef* copy = nullptr;
  const int16_t w = get_one_reg_of_P20(preferred_regs_P20(kWordPairs, &pref, true), false, true, &copy, nullptr);
  emit_reg(op::PUSH, x);
  emit_reg(op::POP, w);
  return move_or_release(make_reg_voper_P20(copy, nullptr, parst), pref);
}

// +=, -=, &=, |=, ^= of a byte or word in memory, a byte at a time
// through A; a word += of a small constant whose value is not used
// touches the high byte only on a carry.
Voper* inline_memory(Cvm* cvm, const Pref& pref, int32_t plain) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  const int bits = parst_size_bits(parst);
  RegGroup* values = new_group_P20();
  values->alt[0] = (bits == 8 ? bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) : bit(R_BC) | bit(R_DE)) | bit(BIT_IMMEDIATE);
  values->count = 1;
  Pref ap;
  const bool regvar = is_regvar_address(cvm_left(cvm));
  init_pref_P20(&ap,
                const_group(bits == 8 ? (regvar ? grp_iHL_addr_port_rv_or_idx : grp_iHL_addr_port_or_idx)
                                      : (regvar ? grp_iHL_addr_rv_or_idx : grp_iHL_addr_or_idx)),
                5, parst);
  ap.flags = 2 | (bits > 8 && !regvar ? 1u : 0u);  // a pointer to step, unless the object is a register
  Pref vp;
  init_pref_P20(&vp, values, 1, parst);
  Target t;
  Voper* v = nullptr;
  binop_P19(cvm_left(cvm), ap, cvm_right(cvm), vp, 0, &t.v, &v, R_A);
  free_group_P20(values);
  t.m = t.v->home[0] ? *t.v->home[0] : *t.v->loc[0];
  // A volatile word is read and written whole, the high byte too.
  const bool volatile_place = is_volatile_place_P04(cvm_left(cvm)) || (cvm->flags & compiler::kRecordVolatile) != 0;
  if (main_register(t.m) && sizeof_reg_P20(t.m.reg) == bits)
    return inline_register(t, in_value_registers(v, bits, parst), low_opcode(plain), bits, parst, pref);
  if (t.m.kind == AK_REG && is_index(t.m.reg) && bits == 16 && low_opcode(plain) == op::ADD)
    return add_to_index(t, in_value_registers(v, bits, parst), parst, pref);
  if (!memory_target(t.m) || (bits == 16 && t.m.kind == AK_PORT))
    internal_error_P20(plain == -150 || plain == -205 ? kNonCommutative : kCommutative, "bad ea", t.m.kind, 0);
  v = in_value_registers(v, bits, parst);
  const asm_rec val = *v->loc[0];
  const bool constant = val.kind == AK_IMMEDIATE;
  const int16_t lo = low_opcode(plain);
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  RegRef* word = nullptr;
  if (bits == 16 && pref.usage != 4 && !through_hl(t.m))
    get_one_reg_of_P20(preferred_regs_P20(kWordPairs & ~voper_reg_mask_P20(v), &pref, true), false, true, &word,
                       nullptr);
  const int16_t w = word ? word->regno : R_NO_REG;
  auto value_byte = [&](int i) {
    if (constant) return const_op_P50((val.value >> (8 * i)) & 0xFF, 8);
    if (bits == 8) return val;
    return reg_op_P50(i ? high_P50(val.reg) : low_P50(val.reg));
  };
  // A word += of a constant whose low byte is 0 changes the high byte
  // alone.
  const bool high_only = bits == 16 && pref.usage == 4 && lo == op::ADD && constant && (val.value & 0xFF) == 0 &&
                         (val.value & 0xFF00) && !volatile_place;
  for (int i = high_only ? 1 : 0; i < bits / 8; ++i) {
    if (i > 0 && through_hl(t.m) && can_be_changed_P20(t.v, nullptr) > 0) {
      t.v = change_register_P20(t.v, nullptr);
      t.m = *t.v->loc[0];
    }
    asm_rec m = byte_at(t.m, i);
    if (i == 1 && !high_only && pref.usage == 4 && lo == op::ADD && constant && ((val.value >> 8) & 0xFF) == 0 &&
        t.m.kind == AK_INDIRECT && !volatile_place) {
      // Only a carry reaches the high byte (INC has no direct address).
      const void* l = front_end().new_label(0, 0);
      jump_on(kOpNC, l);
      if (through_hl(t.m)) {
        inc_reg_P50(t.m, 1);
        m = t.m;
      }
      emit1(op::INC, m);
      insert_label_P61(codegen_state().current_graph, l);
      continue;
    }
    if (i > 0 && through_hl(t.m)) {
      inc_reg_P50(t.m, 1);
      m = t.m;
    }
    // A volatile place's read stays, whatever the combination leaves of it.
    if (volatile_place) m.flags2 |= 0x100;
    read_byte(m);
    combine(i && !high_only ? high_opcode(lo) : lo, value_byte(i));
    write_byte(m);
    if (w != R_NO_REG) emit_regs(op::LD, i ? high_P50(w) : low_P50(w), R_A);
  }
  if (v) {
    invalidate_target(v);
    release_voper_P20(v);
  }
  return inline_result(t, a, word, bits, parst, pref);
}

// &=, |=, ^= of a constant whose value is not used: the bytes the constant
// leaves alone are not touched, single bits are SET or RES.
uint32_t masked_constant(Cvm* cvm) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  const int bits = parst_size_bits(parst);
  const auto k = static_cast<uint32_t>(cvm_constant(cvm_right(cvm)));
  if (bits == 8) return k & 0xFF;
  if (bits == 16) return k & 0xFFFF;
  if (bits != 32) internal_error_M30(kCommutative, "bad parst size", parst, 0);
  return k;
}

void bytewise_constant(Cvm* cvm, int32_t plain, uint32_t descriptors) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  const int bits = parst_size_bits(parst);
  const uint32_t k = masked_constant(cvm);
  Pref ap;
  init_pref_P20(&ap, const_group(grp_iHL_or_idx), 5, parst);
  ap.flags = 3;
  Target t;
  t.v = execute_cvm_P20(cvm_left(cvm), ap);
  t.m = t.v->home[0] ? *t.v->home[0] : *t.v->loc[0];
  uncache_voper_P20(t.v);
  const int16_t opcode = low_opcode(plain);
  // Bytes the constant leaves alone after the last one it changes are
  // not even stepped to.
  int last = 0;
  for (int i = 0; i < bits / 8; ++i)
    if (((descriptors >> (8 * i)) & 0xFF) != kByteUnchanged) last = i;
  for (int i = 0; i <= last; ++i) {
    asm_rec source = *t.v->loc[0];
    asm_rec destination = t.m;
    const int32_t half = i < 2 ? static_cast<int32_t>(k & 0xFFFF) : static_cast<int32_t>(k >> 16);
    gen_logical_part_P02(opcode, descriptors, &source, &destination, half, i, &t.v, 1, nullptr);
    if (through_hl(t.m) && i > 0) t.m = destination;
  }
  object_changed(t.v);
}

// The 32-bit and float forms: the routine changes the object through HL
// with the operand in BC:DE (a count in A) and leaves the new value in
// BC:DE.
Voper* long_by_library(Cvm* cvm, const Pref& pref, int code, bool count_in_a) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  Pref ap;
  init_pref_P20(&ap, const_group(grp_iHL), 5, 16);
  ap.parst = parst;
  ap.flags = 3;
  Target t;
  Voper* v = nullptr;
  if (cvm_right(cvm)) {
    Pref vp;
    init_pref_P20(&vp, const_group(count_in_a ? grp_A : grp_P18), 1, count_in_a ? 2 : parst);
    vp.flags = 1;
    binop_P19(cvm_left(cvm), ap, cvm_right(cvm), vp, 0, &t.v, &v, R_NO_REG);
  } else {
    t.v = execute_cvm_P20(cvm_left(cvm), ap);
  }
  t.m = t.v->home[0] ? *t.v->home[0] : *t.v->loc[0];
  call_library_P03(code, 0, -1, &t.m, 0);
  invalidate_target(t.v);
  return result_to_pref(routine_result(t.v, v, R_BCDE, parst), pref);
}

int long_routine(int32_t op, int16_t parst) {
  const bool is_float = parst == 8, is_signed = parst == 5;
  switch (op) {
    case -155: return is_float ? 78 : 51;
    case -156: return is_float ? 79 : 52;
    case -157: return is_float ? 76 : 46;
    case -158: return is_float ? 77 : is_signed ? 48 : 47;
    case -159: return is_float ? 0 : is_signed ? 50 : 49;
    case -167: return is_float ? 0 : 53;
    case -168: return is_float ? 0 : 54;
    case -169: return is_float ? 0 : 55;
    case -163: return is_float ? 0 : 56;
    case -162: return is_float ? 0 : is_signed ? 58 : 57;
    case -211: return is_float ? 75 : 60;
    case -212: return is_float ? 0 : 59;
    default: return 0;
  }
}

bool is_sfr_address(const Cvm* address) {
  if (!address || address->op != kLoadDirAddr) return false;
  const auto* record = static_cast<const AddressRecord*>(cvm_pointer(address));
  return record && record->am && front_end().object_info(record->am).is_sfr;
}

bool is_signed(int16_t parst) { return parst == 1 || parst == 3 || parst == 5; }

// The routines for a word register variable, by register, indexed by
// (1 when signed) + (2 for %=): DE, IX, IY, DE', BC'.
int register_routine(int32_t op, int16_t parst, int16_t reg) {
  static constexpr int kDivMod[5][4] = {
      {16, 17, 18, 19}, {146, 147, 148, 149}, {150, 151, 152, 153}, {154, 155, 156, 157}, {158, 159, 160, 161}};
  static constexpr int kMul[5] = {20, 169, 170, 171, 172};
  int row = -1;
  switch (reg) {
    case R_DE: row = 0; break;
    case R_IX: row = 1; break;
    case R_IY: row = 2; break;
    case R_DE_ALT: row = 3; break;
    case R_BC_ALT: row = 4; break;
    default: return 0;
  }
  if (op == -163) return row == 0 ? 13 : 0;
  if (op == -162) {
    const int s = is_signed(parst) ? 1 : 0;
    return row == 0 ? 14 + s : row == 1 ? 162 + s : row == 2 ? 164 + s : 0;
  }
  if (op == -157) return kMul[row];
  if (op == -158 || op == -159) return kDivMod[row][(is_signed(parst) ? 1 : 0) + (op == -159 ? 2 : 0)];
  return 0;
}

// A byte or word in memory changed by a run-time routine: the object
// through HL, the operand in the routine's register, the new value in A
// (a byte) or DE (a word).
Voper* memory_by_library(Cvm* cvm, const Pref& pref, int code, ConstGroup value_group, int16_t value_parst) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  const bool word = parst_size_bits(parst) == 16;
  Pref ap;
  const bool regvar = is_regvar_address(cvm_left(cvm));
  init_pref_P20(&ap, const_group(regvar ? grp_iHL_rv : grp_iHL), 5, parst);
  ap.flags = 2 | (word ? 1u : 0u);
  Pref vp;
  init_pref_P20(&vp, const_group(value_group), 1, value_parst);
  vp.flags = 1;
  Target t;
  Voper* v = nullptr;
  // A register variable's routine changes the variable where it is.
  int16_t changed = word ? R_DE : R_A;
  if (regvar) changed = R_NO_REG;
  binop_P19(cvm_left(cvm), ap, cvm_right(cvm), vp, 0, &t.v, &v, changed);
  t.m = t.v->home[0] ? *t.v->home[0] : *t.v->loc[0];
  if (word && t.m.kind == AK_REG) {
    // A word in a register: the routine of that register changes it
    // there (the value in BC); the new value is also in HL, or in DE for
    // a word in DE.
    const int reg_code = register_routine(cvm->op, parst, t.m.reg);
    if (reg_code == 0)
      internal_error_P20(cvm->op == -157 ? kCommutative : kNonCommutative,
                         cvm->op == -157 ? "unaccounted 16-bit register variable" : "unaccounted /= %= short reg var",
                         t.m.reg, 0);
    // The routines of the other registers leave the new value in HL too:
    // HL is taken before the call, so that what it held is saved first.
    RegRef* hl = nullptr;
    if (t.m.reg != R_DE) {
      uncache_regs_P20(bit(R_HL) | all_part_regs_P20(R_HL));
      get_reg_P20(R_HL, &hl, nullptr);
    }
    call_library_P03(reg_code, 0, -1, &t.m, 0);
    invalidate_target(t.v);
    release_voper_P20(v);
    Voper* r = hl ? make_reg_voper_P20(hl, nullptr, parst) : copy_of_voper(t.v, parst);
    release_voper_P20(t.v);
    if (pref.usage == 4) {
      release_voper_P20(r);
      return nullptr;
    }
    return result_to_pref(r, pref);
  }
  call_library_P03(code, 0, -1, &t.m, 0);
  invalidate_target(t.v);
  Voper* r = routine_result(t.v, v, word ? R_DE : R_A, parst);
  if (pref.usage == 4) {
    release_voper_P20(r);
    return nullptr;
  }
  return result_to_pref(r, pref);
}

int memory_routine(int32_t op, int16_t parst) {
  const bool word = parst_size_bits(parst) == 16, s = is_signed(parst);
  switch (op) {
    case -157: return word ? 29 : 12;
    case -158: return word ? (s ? 27 : 28) : 0;
    case -159: return word ? (s ? 25 : 26) : 0;
    case -163: return word ? 22 : 9;
    case -162: return word ? (s ? 24 : 23) : (s ? 11 : 10);
    default: return 0;
  }
}

// A shift of a byte in memory by a constant, its value not used: one or
// two shifts in place, a nibble through RLD/RRD, or a DJNZ loop.
bool shift_in_place(Cvm* cvm, const Pref& pref, Voper** out) {
  *out = nullptr;
  const auto parst = static_cast<int16_t>(cvm->parst);
  const Cvm* k = cvm_right(cvm);
  if (parst_size_bits(parst) != 8 || !is_constant(k) || is_sfr_address(cvm_left(cvm))) return false;
  const int32_t n = cvm_constant(k);
  const bool left = cvm->op == -163;
  const bool nibble = n == 4 && (left || !is_signed(parst));
  if (n < 1 || n > 7 || (pref.usage != 4 && !nibble)) return false;
  if (n > 2 && !nibble && for_speed()) return false;
  Pref ap;
  init_pref_P20(&ap, const_group(nibble ? grp_iHL : grp_iHL_or_idx), 5, parst);
  ap.flags = 2;
  Target t;
  t.v = execute_cvm_P20(cvm_left(cvm), ap);
  t.m = t.v->home[0] ? *t.v->home[0] : *t.v->loc[0];
  const int16_t opcode = left ? op::SLA : is_signed(parst) ? op::SRA : op::SRL;
  if (nibble && through_hl(t.m)) {
    RegRef* a = nullptr;
    get_reg_P20(R_A, &a, nullptr);
    emit_regs(op::XOR, R_A, R_A);
    emit_instr_P50(left ? op::RLD : op::RRD, &t.m, nullptr);
    if (pref.usage == 4) {
      release_reg_P20(&a);
      object_changed(t.v);
      return true;
    }
    emit2(op::LD, kOpA, t.m);
    object_changed(t.v);
    *out = result_to_pref(make_reg_voper_P20(a, nullptr, parst), pref);
    return true;
  }
  if (n <= 2) {
    for (int i = 0; i < n; ++i) emit1(opcode, t.m);
  } else {
    RegRef* b = nullptr;
    get_reg_P20(R_B, &b, nullptr);
    emit_reg_const(op::LD, R_B, n, 8);
    const void* l = front_end().new_label(0, 0);
    insert_label_P61(codegen_state().current_graph, l);
    emit1(opcode, t.m);
    const asm_rec target = label_op_P50(l);
    emit_instr_P50(op::DJNZ, &target, nullptr);
    release_reg_P20(&b);
  }
  object_changed(t.v);
  return true;
}

// The register variable that the CVM changes, in its own register, and
// the operand in one of the alternatives of places given.
Target regvar_and_operand(Cvm* cvm, uint32_t target_flags, std::initializer_list<LocMask> places,
                          int16_t value_parst, uint32_t value_flags, Voper** value) {
  Pref tp;
  init_pref_P20(&tp, const_group(grp_rv), 5, static_cast<int16_t>(cvm->parst));
  tp.flags = target_flags;
  RegGroup* group = new_group_P20();
  for (LocMask m : places) group->alt[group->count++] = m;
  Pref vp;
  init_pref_P20(&vp, group, 1, value_parst);
  vp.flags = value_flags;
  Target t;
  binop_P19(cvm_left(cvm), tp, cvm_right(cvm), vp, 0, &t.v, value, R_NO_REG);
  free_group_P20(group);
  t.m = t.v->home[0] ? *t.v->home[0] : *t.v->loc[0];
  return t;
}

// +=, -=, &=, |=, ^= of a word register variable in BC' or DE' whose
// value is not wanted, inside EXX: the operand crosses on the stack (or
// is a constant), the alternate HL does the arithmetic.
bool alternate_in_line(const Cvm* cvm, const Pref& pref, int32_t plain) {
  if (pref.usage != 4 || parst_size_bits(static_cast<int16_t>(cvm->parst)) != 16) return false;
  const AddressRecord* r = register_variable_record(cvm_left(cvm));
  if (!r || (r->reg_number != R_BC_ALT && r->reg_number != R_DE_ALT)) return false;
  return plain == -149 || plain == -204 || plain == -150 || plain == -205 || plain == -164 || plain == -165 ||
         plain == -166;
}

void change_alternate(Cvm* cvm, int32_t plain) {
  Voper* v = nullptr;
  Target t = regvar_and_operand(cvm, 3, {bit(R_BC) | bit(R_DE) | bit(BIT_IMMEDIATE)},
                                static_cast<int16_t>(cvm->parst), 0, &v);
  if (t.m.kind != AK_REG || !is_alt(t.m.reg)) internal_error_P20(kCommutative, "bad ea", t.m.kind, 0);
  invalidate_target(t.v);
  const int16_t own = unprim_reg_P20(t.m.reg);
  const asm_rec value = *v->loc[0];
  const bool constant = value.kind == AK_IMMEDIATE;
  const bool add = plain == -149 || plain == -204, sub = plain == -150 || plain == -205;
  // An address constant cannot be negated: it is subtracted as a value.
  const bool negated = sub && constant && !value.expr;
  ScratchRegister a;
  if (!add && !sub) a.take(R_A);
  if (!constant) emit_reg(op::PUSH, value.reg);
  exx();
  const auto store_hl = [own] {
    if (own == R_DE) emit_regs(op::EX, R_DE, R_HL);
    else emit_regs(op::LD, R_BC, R_HL);
  };
  if (add || negated) {
    if (!constant) {
      emit_reg(op::POP, R_HL);
    } else if (sub) {
      // The constant's bits, negated in 16 bits (-= -1 adds 1, not -65535).
      emit_reg_const(op::LD, R_HL, static_cast<int16_t>(-value.value), 16);
    } else {
      emit2(op::LD, reg_op_P50(R_HL), value);
    }
    emit_regs(op::ADD, R_HL, own);
    store_hl();
  } else if (sub) {
    if (own == R_DE) emit_regs(op::EX, R_DE, R_HL);
    else emit_regs(op::LD, R_HL, R_BC);
    if (constant) emit2(op::LD, reg_op_P50(own), value);
    else emit_reg(op::POP, own);
    emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
    emit_regs(op::SBC, R_HL, own);
    store_hl();
  } else {
    if (!constant) emit_reg(op::POP, R_HL);
    const int16_t opcode = low_opcode(plain);
    for (int i = 0; i < 2; ++i) {
      const int16_t part = i ? high_P50(own) : low_P50(own);
      if (constant) emit_reg_const(op::LD, R_A, (value.value >> (8 * i)) & 0xFF, 8);
      else emit_regs(op::LD, R_A, i ? R_H : R_L);
      emit_reg(opcode, part);
      emit_regs(op::LD, part, R_A);
    }
  }
  exx();
  if (!add && !sub) a.give_back();
  release_voper_P20(v);
  release_voper_P20(t.v);
}

// Whether the operand is the register variable itself, read and perhaps
// converted (x *= x keeps the general form: the operand cannot be had in
// B..E while the same variable is the target).
bool reads_variable(const Cvm* c, const AddressRecord* record) {
  for (; c; c = cvm_left(c)) {
    if (const AddressRecord* r = register_variable_record(c); r && (r == record || r->am == record->am)) return true;
    if (c->op != -193 && c->op != kConversionOp) return false;
  }
  return false;
}

// The registers of B, C, D, E that the operand may take: neither it nor
// the other half of its pair, which MLT changes too, may hold another
// register variable. 0 when none may, or none can be had now.
LocMask mlt_operand_registers(int16_t target) {
  const LocMask vars = codegen_state().alloc.regvar_mask;
  const auto held = [&](int16_t r) { return (vars & (bit(r) | bit(reg_parent_P20(r)))) != 0; };
  LocMask allowed = 0;
  for (int16_t r : {int16_t{R_B}, int16_t{R_C}, int16_t{R_D}, int16_t{R_E}}) {
    const int16_t pair = reg_parent_P20(r);
    const int16_t other = r == low_P50(pair) ? high_P50(pair) : low_P50(pair);
    if (r == target || (vars & bit(r)) || (vars & bit(pair) && target != other) || (other != target && held(other)))
      continue;
    allowed |= bit(r);
  }
  return allowed && find_free_reg_P20(allowed, kRegvarLevel, false) != R_NONE ? allowed : 0;
}

// The end of an MLT form: the multiplier is spent, the variable holds the
// product, and the value goes where the caller wants it (nowhere when it
// is not used).
Voper* product_left_in(Voper* variable, Voper* multiplier, const Pref& pref) {
  invalidate_voper_P20(multiplier);
  release_voper_P20(multiplier);
  if (pref.usage == 4) {
    release_voper_P20(variable);
    return nullptr;
  }
  return move_or_release(variable, pref);
}

// c *= v of a byte register variable of the main set (or an index half)
// on the HD64180: v in B, C, D or E, the variable brought into the other
// half of v's pair, MLT on the pair, the product's low byte back into the
// variable.
Voper* multiply_regvar_by_mlt(Cvm* cvm, const Pref& pref, LocMask operand_registers) {
  Voper* v = nullptr;
  Target t = regvar_and_operand(cvm, 2, {operand_registers}, static_cast<int16_t>(cvm->parst), 1, &v);
  if (t.m.kind != AK_REG || v->loc[0]->kind != AK_REG) internal_error_P20(kCommutative, "bad ea", t.m.kind, 0);
  invalidate_target(t.v);
  const int16_t m = t.m.reg, x = v->loc[0]->reg;
  const int16_t pair = reg_parent_P20(x);
  const int16_t h = x == low_P50(pair) ? high_P50(pair) : low_P50(pair);
  RegRef* half = nullptr;
  if (m != h) {
    get_reg_P20(h, &half, nullptr);
    emit_regs(op::LD, h, m);
  }
  emit_reg(op::MLT, pair);
  if (m != low_P50(pair)) emit_regs(op::LD, m, low_P50(pair));
  if (half) release_reg_P20(&half);
  return product_left_in(t.v, v, pref);
}

// The same for a byte register variable of the alternate set: v crosses
// in A into the EXX, the variable's own pair does the MLT, and the other
// half of that pair (perhaps another register variable) waits in the
// alternate L, which holds nothing of the function's.
Voper* multiply_alternate_by_mlt(Cvm* cvm, const Pref& pref) {
  Voper* v = nullptr;
  Target t = regvar_and_operand(cvm, 2, {bit(R_A)}, static_cast<int16_t>(cvm->parst), 1, &v);
  if (t.m.kind != AK_REG || !is_alt(t.m.reg) || v->loc[0]->kind != AK_REG || v->loc[0]->reg != R_A)
    internal_error_P20(kCommutative, "bad ea", t.m.kind, 0);
  invalidate_target(t.v);
  const int16_t own = unprim_reg_P20(t.m.reg), pair = reg_parent_P20(own);
  const int16_t other = own == low_P50(pair) ? high_P50(pair) : low_P50(pair);
  exx();
  emit_regs(op::LD, R_L, other);
  emit_regs(op::LD, other, R_A);
  emit_reg(op::MLT, pair);
  if (own != low_P50(pair)) emit_regs(op::LD, own, low_P50(pair));
  emit_regs(op::LD, other, R_L);
  exx();
  return product_left_in(t.v, v, pref);
}

// Shifts of a register variable in its own register. Whatever a form
// needs is taken before an EXX that reaches the alternate set.
struct RegvarShift {
  Voper* t = nullptr;      // the variable
  Voper* count = nullptr;  // in B (A for the alternate set), or a plain count
  int16_t w = R_NO_REG;    // the variable's register, main-set name inside EXX
  bool alternate = false;
  bool left = false;
  int16_t parst = 0;
  int32_t n = -1;          // the plain count, or -1
  RegRef* counter = nullptr;

  int16_t lo() const { return low_P50(w); }
  int16_t hi() const { return high_P50(w); }
  int16_t shr() const { return is_signed(parst) ? int16_t{op::SRA} : int16_t{op::SRL}; }
  void enter() const {
    if (alternate) exx();
  }

  // The count in register c: D's own reference when D is there, else c is
  // taken and loaded.
  void load(int16_t c) {
    if (count->loc[0]->kind == AK_REG && count->loc[0]->reg == c) return;
    get_reg_P20(c, &counter, nullptr);
    emit2(op::LD, reg_op_P50(c), *count->loc[0]);
  }
  // The count for a loop: a count of 0 skips it, unless it is a plain
  // count (above 0). The end label, or none.
  const void* loop_count(int16_t c) {
    load(c);
    if (n > 0) return nullptr;
    const void* end = front_end().new_label(0, 0);
    emit_reg(op::TEST, c);
    jump_on(kOpZ, end);
    return end;
  }
  // L: step; DJNZ L (DEC A; JP NZ,L with the count in A), inside EXX for
  // the alternate set; then the end label.
  void loop(const void* end, int16_t c, const std::function<void()>& step) {
    enter();
    const void* l = front_end().new_label(0, 0);
    insert_label_P61(codegen_state().current_graph, l);
    step();
    const asm_rec target = label_op_P50(l);
    if (c == R_B) {
      emit_instr_P50(op::DJNZ, &target, nullptr);
    } else {
      emit_reg(op::DEC, R_A);
      emit_instr_P50(op::JP, &kOpNZ, &target);
    }
    enter();
    if (end) insert_label_P61(codegen_state().current_graph, end);
  }
  // A routine that changes the register; those of IX, IY and the
  // alternate pairs leave the value in HL too.
  void call(int code, const asm_rec& m) {
    RegRef* hl = nullptr;
    if (w != R_DE || alternate) get_reg_P20(R_HL, &hl, nullptr);
    call_library_P03(code, 0, -1, &m, 0);
    if (hl) release_reg_P20(&hl);
  }
};

int regvar_shift_routine(bool left, int16_t parst, int16_t reg) {
  const int s = is_signed(parst) ? 1 : 0;
  switch (reg) {
    case R_DE: return left ? 13 : 14 + s;
    case R_IX: return left ? 0 : 162 + s;
    case R_IY: return left ? 0 : 164 + s;
    case R_BC_ALT: return left ? 166 : 167 + s;
    case R_DE_ALT: return left ? 173 : 174 + s;
    default: return 0;
  }
}

void word_in_index(RegvarShift& r, const asm_rec& m) {
  const bool halves = (encoder_state().z80_ext_flags & EXT_UNDOCUMENTED) != 0;
  if (r.left && halves && (r.n == 8 || r.n == 9)) {
    emit_regs(op::LD, r.hi(), r.lo());
    emit_reg_const(op::LD, r.lo(), 0, 8);
    for (int i = 8; i < r.n; ++i) emit_regs(op::ADD, r.w, r.w);
  } else if (r.left && r.n >= 1 && r.n <= 4) {
    for (int i = 0; i < r.n; ++i) emit_regs(op::ADD, r.w, r.w);
  } else if (!r.left && r.parst == 4 && halves && r.n == 8) {
    emit_regs(op::LD, r.lo(), r.hi());
    emit_reg_const(op::LD, r.hi(), 0, 8);
  } else if (!r.left) {
    r.load(R_B);
    r.call(regvar_shift_routine(false, r.parst, r.w), m);
  } else {
    const void* end = r.loop_count(R_B);
    r.loop(end, R_B, [&] { emit_regs(op::ADD, r.w, r.w); });
  }
}

// DE, DE' and BC': in line for the plain counts that move bytes or
// shift a few bits, else the register's routine.
void word_in_pair(RegvarShift& r, const asm_rec& m, int16_t reg) {
  const bool de = r.w == R_DE;
  ScratchRegister scratch;
  if (r.left && de && r.n >= 8 && r.n <= 15) {
    if (r.n > 8) scratch.take(R_A);
    r.enter();
    if (r.n > 8) {
      emit_regs(op::LD, R_A, R_E);
      if (r.n <= 13) {
        for (int i = 8; i < r.n; ++i) emit_regs(op::ADD, R_A, R_A);
      } else {
        for (int i = r.n; i < 16; ++i) emit_instr_P50(op::RRCA, nullptr, nullptr);
        emit_a_const(op::AND, r.n == 14 ? 0xC0 : 0x80);
      }
      emit_regs(op::LD, R_D, R_A);
    } else {
      emit_regs(op::LD, R_D, R_E);
    }
    emit_reg_const(op::LD, R_E, 0, 8);
  } else if (r.left && de && r.n >= 1 && r.n <= 7) {
    if (!r.alternate) scratch.take(R_HL);
    r.enter();
    emit_regs(op::EX, R_DE, R_HL);
    for (int i = 0; i < r.n; ++i) emit_regs(op::ADD, R_HL, R_HL);
    emit_regs(op::EX, R_DE, R_HL);
  } else if (r.left && r.n == 1) {
    r.enter();
    emit_reg(op::SLA, r.lo());
    emit_reg(op::RL, r.hi());
  } else if ((r.left || !is_signed(r.parst)) && r.n == 8) {
    r.enter();
    emit_regs(op::LD, r.left ? r.hi() : r.lo(), r.left ? r.lo() : r.hi());
    emit_reg_const(op::LD, r.left ? r.lo() : r.hi(), 0, 8);
  } else {
    r.load(r.alternate ? R_A : R_B);
    r.call(regvar_shift_routine(r.left, r.parst, reg), m);
    if (!r.alternate) invalidate_voper_P20(r.count);
    return;
  }
  r.enter();
  if (scratch.ref || scratch.pushed) scratch.give_back();
}

void byte_in_register(RegvarShift& r) {
  const bool half = r.w >= R_IYH && r.w <= R_IXL;
  const int16_t step = r.left ? int16_t{op::SLA} : r.shr();
  if (half || (r.left && r.n >= 2 && r.n <= 7)) {
    // Through A: an index half, and a few left shifts.
    ScratchRegister a;
    a.take(R_A);
    const bool few = r.n >= 1 && r.n <= (half ? 4 : 7);
    const void* end = few ? nullptr : r.loop_count(R_B);
    r.enter();
    emit_regs(op::LD, R_A, r.w);
    const auto shift_a = [&] {
      if (r.left) emit_regs(op::ADD, R_A, R_A);
      else emit_reg(r.shr(), R_A);
    };
    if (few) {
      for (int i = 0; i < r.n; ++i) shift_a();
    } else {
      r.loop(nullptr, R_B, shift_a);
    }
    emit_regs(op::LD, r.w, R_A);
    // A count of 0 leaves the variable as it is: A never held it there.
    if (end) insert_label_P61(codegen_state().current_graph, end);
    r.enter();
    a.give_back();
    return;
  }
  if ((r.left && r.n == 1) || (!r.left && r.n >= 1 && r.n <= 3)) {
    r.enter();
    for (int i = 0; i < r.n; ++i) emit_reg(step, r.w);
    r.enter();
    return;
  }
  const int16_t c = r.alternate ? R_A : R_B;
  const void* end = r.loop_count(c);
  r.loop(end, c, [&] { emit_reg(step, r.w); });
}

// x <<= n and x >>= n of a register variable x, changed where it lives;
// false (nothing generated) for other targets. The alternate set is
// changed here only when the value is not wanted.
bool do_regvar_shift_asg(Cvm* cvm, const Pref& pref, Voper** out) {
  *out = nullptr;
  const AddressRecord* record = register_variable_record(cvm_left(cvm));
  if (!record) return false;
  const auto parst = static_cast<int16_t>(cvm->parst);
  if (parst < 1 || parst > 4) {
    if (parst > 4 && parst <= 8) return false;
    internal_error_P20("do_regvar_shift_asg - P01", "bad parst", parst, 0);
  }
  const auto reg = static_cast<int16_t>(record->reg_number);
  const bool word = parst >= 3;
  if (is_alt(reg) && pref.usage != 4) return false;
  if (word && reg != R_IX && reg != R_IY && regvar_shift_routine(true, parst, reg) == 0) return false;
  const Cvm* k = cvm_right(cvm);
  RegvarShift r;
  r.left = cvm->op == -163;
  r.parst = parst;
  r.alternate = is_alt(reg);
  if (is_constant(k)) {
    r.n = cvm_constant(k);
    // Counts of the width and more, and none at all, keep the general form.
    if (r.n < 1 || r.n >= (word ? 16 : 8)) return false;
  }
  const Target t = regvar_and_operand(cvm, 2, {bit(BIT_IMMEDIATE), bit(r.alternate ? R_A : R_B)}, 2, 0, &r.count);
  r.t = t.v;
  const asm_rec m = t.m;
  if (m.kind != AK_REG || m.reg != reg || !(codegen_state().alloc.regvar_mask & bit(m.reg)))
    internal_error_P20("do_regvar_shift_asg - P01", "incorrect register variable", m.kind == AK_REG ? m.reg : -1, reg);
  invalidate_target(r.t);
  r.w = r.alternate ? unprim_reg_P20(reg) : reg;
  if (word && (reg == R_IX || reg == R_IY)) word_in_index(r, m);
  else if (word) word_in_pair(r, m, reg);
  else byte_in_register(r);
  // The loops and routines count B down: nothing is known to be there.
  const bool in_b = r.counter ? r.counter->regno == R_B : r.count->loc[0]->kind == AK_REG && r.count->loc[0]->reg == R_B;
  if (r.counter) release_reg_P20(&r.counter);
  release_voper_P20(r.count);
  if (in_b) flush_reg_P20(R_B);
  if (pref.usage == 4) {
    release_voper_P20(r.t);
    return true;
  }
  *out = move_or_release(r.t, pref);
  return true;
}

// x = -x and x = ~x of an object in a register: byte by byte through A;
// IX and IY by their halves under "-uu", else through a pair.
Voper* negate_in_register(Target& t, bool negate, int bits, int16_t parst, const Pref& pref) {
  int16_t r = t.m.reg;
  RegRef* pair = nullptr;
  const bool halves = (encoder_state().z80_ext_flags & EXT_UNDOCUMENTED) != 0;
  if (is_index(r) && !halves) {
    const int16_t w = get_one_reg_of_P20(kWordPairs, false, true, &pair, nullptr);
    emit_reg(op::PUSH, r);
    emit_reg(op::POP, w);
    r = w;
  }
  auto byte_reg = [&](int i) -> int16_t {
    if (bits == 8) return r;
    if (r == R_IX) return i ? R_IXH : R_IXL;
    if (r == R_IY) return i ? R_IYH : R_IYL;
    return i ? high_P50(r) : low_P50(r);
  };
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  for (int i = 0; i < bits / 8; ++i) {
    if (negate && bits == 16) {
      if (i == 0) emit_a_reg(op::XOR, R_A);
      else emit_reg_const(op::LD, R_A, 0, 8);
      if (i == 0) emit_a_reg(op::SUB, byte_reg(i));
      else emit_regs(op::SBC, R_A, byte_reg(i));
    } else {
      emit_regs(op::LD, R_A, byte_reg(i));
      emit_instr_P50(negate ? op::NEG : op::CPL, nullptr, nullptr);
    }
    emit_regs(op::LD, byte_reg(i), R_A);
  }
  if (pair) {
    emit_reg(op::PUSH, r);
    emit_reg(op::POP, t.m.reg);
    release_reg_P20(&pair);
  }
  release_voper_P20(t.v);
  if (pref.usage == 4 || bits != 8) {
    release_reg_P20(&a);
    if (pref.usage == 4) return nullptr;
    RegRef* copy = nullptr;
    const int16_t w = get_one_reg_of_P20(preferred_regs_P20(kWordPairs & ~bit(t.m.reg), &pref, true), false, true,
                                         &copy, nullptr);
    if (is_index(t.m.reg)) {
      emit_reg(op::PUSH, t.m.reg);
      emit_reg(op::POP, w);
    } else {
      emit_regs(op::LD, low_P50(w), low_P50(t.m.reg));
      emit_regs(op::LD, high_P50(w), high_P50(t.m.reg));
    }
    return move_or_release(make_reg_voper_P20(copy, nullptr, parst), pref);
  }
  return move_or_release(make_reg_voper_P20(a, nullptr, parst), pref);
}

// x = -x and x = ~x of a byte or word in memory, through A: a word is
// negated as 0 - x a byte at a time.
Voper* negate_in_memory(Cvm* cvm, const Pref& pref) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  const int bits = parst_size_bits(parst);
  const bool negate = cvm->op == -211;
  Pref ap;
  const bool regvar = is_regvar_address(cvm_left(cvm));
  init_pref_P20(&ap,
                const_group(bits == 8 ? (regvar ? grp_iHL_addr_port_rv_or_idx : grp_iHL_addr_port_or_idx)
                                      : (regvar ? grp_iHL_addr_rv_or_idx : grp_iHL_addr_or_idx)),
                5, parst);
  ap.flags = 2 | (bits > 8 ? 1u : 0u);
  Target t;
  t.v = execute_cvm_P20(cvm_left(cvm), ap);
  t.m = t.v->home[0] ? *t.v->home[0] : *t.v->loc[0];
  if (t.m.kind == AK_REG && sizeof_reg_P20(t.m.reg) == bits && !is_alt(t.m.reg) && t.m.reg != R_A)
    return negate_in_register(t, negate, bits, parst, pref);
  if (!memory_target(t.m) || (bits == 16 && t.m.kind == AK_PORT))
    internal_error_P20(kNotNegAsg, "bad ea", t.m.kind, 0);
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  RegRef* word = nullptr;
  if (bits == 16 && pref.usage != 4 && !through_hl(t.m))
    get_one_reg_of_P20(preferred_regs_P20(kWordPairs, &pref, true), false, true, &word, nullptr);
  const int16_t w = word ? word->regno : R_NO_REG;
  for (int i = 0; i < bits / 8; ++i) {
    if (i > 0 && through_hl(t.m) && can_be_changed_P20(t.v, nullptr) > 0) {
      t.v = change_register_P20(t.v, nullptr);
      t.m = *t.v->loc[0];
    }
    asm_rec m = byte_at(t.m, i);
    if (i > 0 && through_hl(t.m)) {
      inc_reg_P50(t.m, 1);
      m = t.m;
    }
    if (negate && bits == 16) {
      if (i == 0) emit_regs(op::XOR, R_A, R_A);
      else emit_reg_const(op::LD, R_A, 0, 8);
      if (i == 0) emit1(op::SUB, m);
      else emit2(op::SBC, kOpA, m);
    } else {
      read_byte(m);
      emit_instr_P50(negate ? op::NEG : op::CPL, nullptr, nullptr);
    }
    write_byte(m);
    if (w != R_NO_REG) emit_regs(op::LD, i ? high_P50(w) : low_P50(w), R_A);
  }
  return inline_result(t, a, word, bits, parst, pref);
}

// One routine for every operator: the in-line forms where they apply,
// the library for long and float objects, else the general form.
Voper* compound(Cvm* cvm, const Pref& pref, const char* routine) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  const int32_t plain = plain_op_of(cvm->op);
  const int bits = parst_size_bits(parst);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) internal_error_P20(routine, "bad parst", parst, 0);
  Cvm* address = cvm_left(cvm);
  const bool common = in_common_parst(cvm);
  if (common && (bits < 32 || cvm_right(cvm)->parst == 8)) return through_operator(cvm, pref, plain);
  if (bits == 32) {
    // A long divided by a long of the other signedness: the routine of
    // their common parst gives the bits of the result.
    const int code = long_routine(cvm->op, common ? cvm_right(cvm)->parst : parst);
    if (code == 0) internal_error_P20(routine, parst == 8 ? "bad float cvm" : "bad cvm", cvm->op, 0);
    return long_by_library(cvm, pref, code, cvm->op == -162 || cvm->op == -163);
  }
  if (bits == 8 && cvm->op == -157 && on_hd64180())
    if (const AddressRecord* r = register_variable_record(address)) {
      const auto reg = static_cast<int16_t>(r->reg_number);
      if (is_alt(reg)) return multiply_alternate_by_mlt(cvm, pref);
      if (!reads_variable(cvm_right(cvm), r))
        if (const LocMask operand = mlt_operand_registers(reg)) return multiply_regvar_by_mlt(cvm, pref, operand);
    }
  if (alternate_in_line(cvm, pref, plain)) {
    change_alternate(cvm, plain);
    return nullptr;
  }
  // A word added at a direct address goes through HL: LD HL,(nn); ADD HL,rr.
  const bool direct_sum = bits == 16 && (plain == -149 || plain == -204) && address->op == kLoadDirAddr;
  // A word register variable is divided in its register by the routine of
  // that register. (Its products keep the general form: the routines of
  // IX, IY and the alternate pairs are shorter but slower.)
  if (bits == 16 && (cvm->op == -158 || cvm->op == -159))
    if (const AddressRecord* r = register_variable_record(address); r && register_routine(cvm->op, parst, r->reg_number))
      return memory_by_library(cvm, pref, 0, grp_BC, parst);
  if (bits == 24 || direct_sum || (is_regvar_address(address) && !regvar_in_line(cvm, pref, plain, bits)))
    return through_operator(cvm, pref, plain);
  const bool logical = plain == -164 || plain == -165 || plain == -166;
  if (logical && opt_level() > 4 && pref.usage == 4 && is_constant(cvm_right(cvm)) && !is_regvar_address(address))
    if (const uint32_t d = is_logical_optimize_P02(masked_constant(cvm), plain, parst);
        d && !((is_volatile_place_P04(address) || (cvm->flags & compiler::kRecordVolatile) != 0) && skips_a_read(d, bits / 8))) {
      bytewise_constant(cvm, plain, d);
      return nullptr;
    }
  if (logical || plain == -149 || plain == -150 || plain == -204 || plain == -205)
    return inline_memory(cvm, pref, plain);
  if (cvm->op == -211 || cvm->op == -212) return negate_in_memory(cvm, pref);
  const bool shift = cvm->op == -162 || cvm->op == -163;
  if (Voper* r = nullptr; shift && shift_in_place(cvm, pref, &r)) return r;
  // The routines that change the object through HL; a byte on the
  // HD64180 is multiplied by MLT, and a byte divided through A.
  const int code = memory_routine(cvm->op, parst);
  const bool byte = bits == 8;
  if (code != 0 && !is_sfr_address(address) && !(byte && cvm->op == -157 && on_hd64180()))
    return memory_by_library(cvm, pref, code, shift ? grp_B : byte ? grp_A : grp_BC, shift ? 2 : parst);
  return through_operator(cvm, pref, plain);
}

}  // namespace

Cvm* operator_node(int32_t op, Cvm* left, Cvm* right, int16_t parst) {
  auto* c = static_cast<Cvm*>(front_end().allocate(sizeof(Cvm)));
  *c = Cvm{};
  c->op = op;
  c->left = left;
  c->right = right;
  c->parst = parst;
  return c;
}

Cvm* held_operand(Voper* v, int16_t parst) {
  Cvm* c = operator_node(kHeldOperandOp, nullptr, nullptr, parst);
  set_cvm_pointer(c, v);
  return c;
}

Voper* gen_held_operand(Cvm* cvm, const Pref& pref) {
  const auto* held = static_cast<const Voper*>(cvm_pointer(cvm));
  const asm_rec& at = *held->loc[0];
  if (parst_size_bits(static_cast<int16_t>(cvm->parst)) == 16 && at.kind == AK_INDIRECT &&
      (at.reg == R_HL || at.reg == R_BC || at.reg == R_DE)) {
    // The pointer still addresses the object afterwards: it is stepped
    // to the high byte and back. Through DE or BC each byte comes by A.
    const LocMask pairs = kWordPairs & ~bit(at.reg);
    RegRef* ref = nullptr;
    const int16_t rr = get_one_reg_of_P20(preferred_regs_P20(pairs, &pref, true), false, true, &ref, nullptr);
    asm_rec m = at;
    ScratchRegister a;
    const bool by_a = at.reg != R_HL;
    if (by_a) a.take(R_A);
    auto load = [&](int16_t r) {
      if (!by_a) {
        emit2(op::LD, reg_op_P50(r), m);
        return;
      }
      emit2(op::LD, kOpA, m);
      emit_regs(op::LD, r, R_A);
    };
    load(low_P50(rr));
    inc_reg_P50(m, 1);
    load(high_P50(rr));
    inc_reg_P50(m, -1);
    if (by_a) a.give_back();
    return move_or_release(make_reg_voper_P20(ref, nullptr, static_cast<int16_t>(cvm->parst)), pref);
  }
  if (parst_size_bits(static_cast<int16_t>(cvm->parst)) == 32 && at.kind == AK_INDIRECT &&
      (at.reg == R_BC || at.reg == R_DE)) {
    // A long through DE or BC: each byte comes by A and the pointer is
    // stepped back, so that it stays where the object is stored again
    // (a PUSH of the pointer would come between a stacked operand and
    // its routine).
    const LocMask pairs = at.reg == R_DE ? bit(R_BCHL) : bit(R_DEHL);
    RegRef* low = nullptr;
    RegRef* high = nullptr;
    const int16_t pair = get_one_reg_of_P20(pairs, false, true, &low, &high);
    int16_t hw = 0, lw = 0;
    reg_children_P20(pair, &hw, &lw);
    asm_rec m = at;
    ScratchRegister a;
    a.take(R_A);
    const int16_t bytes[4] = {low_P50(lw), high_P50(lw), low_P50(hw), high_P50(hw)};
    for (int i = 0; i < 4; ++i) {
      if (i > 0) inc_reg_P50(m, 1);
      emit2(op::LD, kOpA, m);
      emit_regs(op::LD, bytes[i], R_A);
    }
    inc_reg_P50(m, -3);
    a.give_back();
    return move_or_release(make_reg_voper_P20(low, high, static_cast<int16_t>(cvm->parst)), pref);
  }
  return move_or_release(copy_of_voper(held, static_cast<int16_t>(cvm->parst)), pref);
}

Voper* gen_CVM_asg_commutative_P01(Cvm* cvm, const Pref& pref) {
  const int32_t plain = plain_op_of(cvm->op);
  if (plain == 0 || cvm->op == -156 || cvm->op == -158 || cvm->op == -159)
    internal_error_P20(kCommutative, "bad cvm", cvm->op, 0);
  return compound(cvm, pref, kCommutative);
}

Voper* gen_CVM_asg_non_commutative_P01(Cvm* cvm, const Pref& pref) {
  if (cvm->op != -156 && cvm->op != -158 && cvm->op != -159 && cvm->op != -201)
    internal_error_P20(kNonCommutative, "bad cvm", cvm->op, 0);
  if (cvm->parst == 8 && cvm->op == -159) internal_error_P20(kNonCommutative, "bad cvm", cvm->op, 0);
  return compound(cvm, pref, kNonCommutative);
}

Voper* gen_CVM_asg_commutative_alt_P09(Cvm* cvm, const Pref& pref) { return gen_CVM_asg_commutative_P01(cvm, pref); }
Voper* gen_CVM_asg_non_commutative_alt_P09(Cvm* cvm, const Pref& pref) {
  return gen_CVM_asg_non_commutative_P01(cvm, pref);
}

Voper* gen_CVM_shift_asg_P01(Cvm* cvm, const Pref& pref) {
  if (cvm->op != -162 && cvm->op != -163) internal_error_P20(kShiftAsg, "bad cvm", cvm->op, 0);
  if (Voper* r = nullptr; do_regvar_shift_asg(cvm, pref, &r)) return r;
  return compound(cvm, pref, kShiftAsg);
}

Voper* gen_CVM_notneg_asg_P01(Cvm* cvm, const Pref& pref) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  if (parst < 1 || parst > 8 || parst == 7) internal_error_P20(kNotNegAsg, "bad parst", parst, 0);
  if (parst == 8 && cvm->op == -212) internal_error_P20(kNotNegAsg, "bad float cvm", cvm->op, 0);
  return compound(cvm, pref, kNotNegAsg);
}

}  // namespace codegen
