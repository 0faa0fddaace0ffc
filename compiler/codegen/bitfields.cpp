#include "compiler/codegen/bitfields.h"

#include <bit>
#include <cstdlib>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/binop.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/compound_asg.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/operator_forms.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/voper.h"

namespace codegen {

const BitFieldRoutine kBitFieldRoutines[] = {
    {112, "?BF_C_MULASG_L10", 2},   {113, "?BF_UC_MODASG_L10", 2},  {114, "?BF_UC_DIVASG_L10", 2},
    {115, "?BF_SC_MODASG_L10", 2},  {116, "?BF_SC_DIVASG_L10", 2},  {117, "?BF_UC_RSHASG_L10", 2},
    {118, "?BF_SC_RSHASG_L10", 2},  {119, "?BF_C_LSHASG_L10", 2},   {120, "?BF_S_SUBASG_L10", 3},
    {121, "?BF_S_ADDASG_L10", 3},   {122, "?BF_S_MULASG_L10", 3},   {123, "?BF_US_MODASG_L10", 3},
    {124, "?BF_US_DIVASG_L10", 3},  {125, "?BF_SS_MODASG_L10", 3},  {126, "?BF_SS_DIVASG_L10", 3},
    {127, "?BF_S_ANDASG_L10", 3},   {128, "?BF_S_ORASG_L10", 3},    {129, "?BF_S_XORASG_L10", 3},
    {130, "?BF_US_RSHASG_L10", 3},  {131, "?BF_SS_RSHASG_L10", 3},  {132, "?BF_S_LSHASG_L10", 3},
    {133, "?BF_S_POST_INC_L10", 3}, {134, "?BF_S_POST_DEC_L10", 3}, {135, "?BF_S_PRE_INC_L10", 3},
    {136, "?BF_S_PRE_DEC_L10", 3},  {137, "?BF_S_NEGASG_L10", 3},
};
const int kBitFieldRoutineCount = static_cast<int>(sizeof kBitFieldRoutines / sizeof kBitFieldRoutines[0]);

namespace {

constexpr const char* kLoad = "gen_CVM_load_bits_P09";
constexpr const char* kStore = "gen_CVM_store_bits_P09";
constexpr const char* kAsg = "gen_CVM_bit_asg_P09";
constexpr int32_t kLoadConst = -178;
constexpr LocMask kBytes = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L);
constexpr LocMask kPairs = bit(R_HL) | bit(R_BC) | bit(R_DE);

void emit1(int16_t opcode, const asm_rec& a) { emit_instr_P50(opcode, &a, nullptr); }
void emit2(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }

// A with the byte x whose bits under m are replaced by the constant k
// (already at their place): a plain load when m covers the byte.
void merge_constant_into_a(const asm_rec& x, uint32_t m, uint32_t k) {
  if (m == 0xFF) {
    emit_reg_const(op::LD, R_A, static_cast<int32_t>(k), 8);
    return;
  }
  emit2(op::LD, kOpA, x);
  emit_a_const(op::AND, static_cast<int32_t>(~m & 0xFF));
  if (k) emit_a_const(op::OR, static_cast<int32_t>(k));
}

// The field of a bit-field CVM: the container's parst, the width (low
// byte of aux) and the offset of the field's lowest bit (value).
struct Field {
  int16_t parst = 0;
  int width = 0;
  int offset = 0;
  bool is_signed = false;
  bool word = false;  // a 16-bit container
  // Within one byte: that byte (0 or 1) and the offset in it.
  bool in_byte = false;
  int byte = 0;
  int bit = 0;
  uint32_t mask = 0;  // of the container
  uint32_t byte_mask() const { return (mask >> (8 * byte)) & 0xFF; }
  uint32_t value_mask() const { return width >= 32 ? ~0u : (1u << width) - 1; }
};

Field field_of(const Cvm* cvm, const char* routine) {
  Field f;
  f.parst = static_cast<int16_t>(cvm->parst);
  if (f.parst == 5 || f.parst == 6) long_bitfield_error_P09();
  if (f.parst < 1 || f.parst > 4) internal_error_P20(routine, "illegal parst", f.parst, 0);
  f.width = cvm->aux & 0xFF;
  f.offset = static_cast<int>(cvm->value);
  f.word = f.parst >= 3;
  const int bits = f.word ? 16 : 8;
  if (f.width < 1 || f.offset < 0 || f.offset + f.width > bits)
    internal_error_P20(routine, "bad field", f.width, f.offset);
  f.is_signed = f.parst == 1 || f.parst == 3;
  f.mask = (f.value_mask() << f.offset) & (f.word ? 0xFFFFu : 0xFFu);
  f.in_byte = !f.word || (f.width <= 8 && (f.offset + f.width <= 8 || f.offset >= 8));
  f.byte = f.in_byte && f.offset >= 8 ? 1 : 0;
  f.bit = f.offset & 7;
  return f;
}

const asm_rec& place_of(const Voper* v) { return v->home[0] ? *v->home[0] : *v->loc[0]; }
bool through_hl(const asm_rec& m) { return m.kind == AK_INDIRECT && m.reg == R_HL; }

// The container byte b of the location: (HL) is stepped to byte 1 (its
// pointer first made a register of the location alone), (IX+d) and a
// direct address name the byte.
asm_rec byte_of(Voper** loc, int b) {
  asm_rec m = place_of(*loc);
  if (b == 0) return m;
  if (through_hl(m)) {
    if (can_be_changed_P20(*loc, nullptr) > 0) *loc = change_register_P20(*loc, nullptr);
    m = place_of(*loc);
    inc_reg_P50(m, 1);
    *(*loc)->loc[0] = m;
    return m;
  }
  inc_op_data_P50(m, b);
  return m;
}

// A rotated by n places (n below 8): the shorter direction.
void rotate_a(int n, bool left) {
  n &= 7;
  if (n > 4) {
    n = 8 - n;
    left = !left;
  }
  for (int i = 0; i < n; ++i) emit_instr_P50(left ? op::RLCA : op::RRCA, nullptr, nullptr);
}

// The field value in the low w bits of A made the value of the field:
// the bits above cleared, or for a signed field set from its top bit.
void extend_a(int w, bool is_signed) {
  if (w >= 8) return;
  emit_a_const(op::AND, (1 << w) - 1);
  if (!is_signed) return;
  // (x XOR s) - s with s the field's top bit: the sign in every bit above.
  emit_a_const(op::XOR, 1 << (w - 1));
  emit_a_const(op::SUB, 1 << (w - 1));
}

// The byte in A as the low byte of the pair r and its sign (or 0) as the
// high byte.
void widen_a(int16_t r, bool is_signed) {
  emit_regs(op::LD, low_P50(r), R_A);
  if (is_signed) {
    emit_instr_P50(op::RLCA, nullptr, nullptr);
    emit_regs(op::SBC, R_A, R_A);
    emit_regs(op::LD, high_P50(r), R_A);
  } else {
    emit_reg_const(op::LD, high_P50(r), 0, 8);
  }
}

int16_t take_of(LocMask m, RegRef** ref) { return get_one_reg_of_P20(m, false, true, ref, nullptr); }

// The field at the bottom of A (A's reference given), extended: A itself
// for a char container, else a pair whose high byte is 0 or, for a
// negative signed field, 0FFH.
Voper* field_result(const Field& f, RegRef* a, const Pref& pref) {
  if (!f.word) {
    extend_a(f.width, f.is_signed);
    return result_to_pref(make_reg_voper_P20(a, nullptr, f.parst), pref);
  }
  RegRef* ref = nullptr;
  const int16_t r = take_of(preferred_regs_P20(kPairs, &pref, true), &ref);
  extend_a(f.width, f.is_signed);
  widen_a(r, f.is_signed);
  release_reg_P20(&a);
  return result_to_pref(make_reg_voper_P20(ref, nullptr, f.parst), pref);
}

// The container byte in A holds the field at f.bit: the field's value.
Voper* extract_from_a(const Field& f, RegRef* a, const Pref& pref) {
  rotate_a(f.bit, false);
  return field_result(f, a, pref);
}

Voper* no_value() { return nullptr; }

Pref location_pref(int16_t parst, ConstGroup g) {
  Pref p;
  init_pref_P20(&p, const_group(g), 5, parst);
  p.flags = 3;
  return p;
}

// The pair of a wide field shifted down to bit 0 and made the field's
// value.
void finish_wide(const Field& f, int16_t w) {
  for (int i = 0; i < f.offset; ++i) {
    emit_reg(op::SRL, high_P50(w));
    emit_reg(op::RR, low_P50(w));
  }
  if (f.width > 8) {
    emit_regs(op::LD, R_A, high_P50(w));
    extend_a(f.width - 8, f.is_signed);
    emit_regs(op::LD, high_P50(w), R_A);
    return;
  }
  emit_regs(op::LD, R_A, low_P50(w));
  extend_a(f.width, f.is_signed);
  widen_a(w, f.is_signed);
}

// The value operand of a store: a byte register outside A (a pair for a
// wide field), or a plain constant.
Voper* value_in_registers(Voper* v, const Field& f) {
  const asm_rec& a = *v->loc[0];
  if (a.kind == AK_IMMEDIATE && is_pure_const(a.flags)) return v;
  const bool pair = f.word;
  const LocMask want = pair ? bit(R_BC) | bit(R_DE) : bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E);
  if (a.kind == AK_REG && (bit(a.reg) & want)) return v;
  Pref into;
  init_pref_P20(&into, const_group(pair ? grp_BC_DE : grp_r8a), 1, f.parst);
  Voper* r = move_to_data(&into, v);
  if (!pair && r->loc[0]->reg == R_A) {
    RegRef* ref = nullptr;
    const int16_t t = take_of(bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E), &ref);
    emit_regs(op::LD, t, R_A);
    release_voper_P20(r);
    r = make_reg_voper_P20(ref, nullptr, f.parst);
  }
  return r;
}

Pref value_pref(const Field& f, RegGroup* g) {
  g->alt[0] = (f.word ? bit(R_BC) | bit(R_DE) : bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E)) | bit(BIT_IMMEDIATE);
  g->count = 1;
  Pref p;
  init_pref_P20(&p, g, 1, f.parst);
  return p;
}

int16_t value_byte_reg(const Voper* v) {
  const int16_t r = v->loc[0]->reg;
  return sizeof_reg_P20(r) == 16 ? low_P50(r) : r;
}

// The store of a field within one byte.
Voper* store_in_byte(const Field& f, Voper* loc, Voper* v, const Pref& pref) {
  const asm_rec x = byte_of(&loc, f.byte);
  const uint32_t m = f.byte_mask();
  const asm_rec& val = *v->loc[0];
  RegRef* a = nullptr;
  if (val.kind == AK_IMMEDIATE) {
    const uint32_t k = ((static_cast<uint32_t>(val.value) & f.value_mask()) << f.bit) & 0xFF;
    if (pref.usage == 4 && f.width == 1 && x.kind != AK_DIRECT) {
      emit_bit(k ? op::SET : op::RES, f.bit, x);
      release_voper_P20(loc);
      release_voper_P20(v);
      return no_value();
    }
    get_reg_P20(R_A, &a, nullptr);
    merge_constant_into_a(x, m, k);
  } else {
    const int16_t r = value_byte_reg(v);
    get_reg_P20(R_A, &a, nullptr);
    emit_regs(op::LD, R_A, r);
    if (m != 0xFF) {
      RegRef* tref = nullptr;
      const LocMask busy = voper_reg_mask_P20(v) | voper_reg_mask_P20(loc);
      const int16_t t = take_of(kBytes & ~affected_registers_P20(busy) & ~busy, &tref);
      if (f.width < 8) emit_a_const(op::AND, static_cast<int32_t>(f.value_mask()));
      rotate_a(f.bit, true);
      emit_regs(op::LD, t, R_A);
      emit2(op::LD, kOpA, x);
      emit_a_const(op::AND, static_cast<int32_t>(~m & 0xFF));
      emit_a_reg(op::OR, t);
      release_reg_P20(&tref);
    }
  }
  emit2(op::LD, x, kOpA);
  invalidate_voper_P20(loc);
  release_voper_P20(loc);
  release_voper_P20(v);
  if (pref.usage == 4) {
    release_reg_P20(&a);
    return no_value();
  }
  return extract_from_a(f, a, pref);
}

// The store of a wide or spanning field of a 16-bit container: each byte
// that holds field bits is read, its field bits replaced, and written.
Voper* store_wide(const Field& f, Voper* loc, Voper* v, const Pref& pref) {
  const asm_rec& val = *v->loc[0];
  const bool constant = val.kind == AK_IMMEDIATE;
  RegRef* a = nullptr;
  RegRef* wref = nullptr;
  int16_t w = R_NO_REG;
  uint32_t shifted = 0;
  if (constant) {
    shifted = ((static_cast<uint32_t>(val.value) & f.value_mask()) << f.offset) & 0xFFFF;
  } else {
    const LocMask busy = voper_reg_mask_P20(v) | voper_reg_mask_P20(loc);
    w = take_of(kPairs & ~affected_registers_P20(busy) & ~busy, &wref);
    emit_regs(op::LD, low_P50(w), low_P50(val.reg));
    emit_regs(op::LD, high_P50(w), high_P50(val.reg));
    for (int i = 0; i < f.offset; ++i) {
      emit_reg(op::SLA, low_P50(w));
      emit_reg(op::RL, high_P50(w));
    }
  }
  get_reg_P20(R_A, &a, nullptr);
  for (int b = 0; b < 2; ++b) {
    const uint32_t m = (f.mask >> (8 * b)) & 0xFF;
    if (m == 0) continue;
    const asm_rec x = byte_of(&loc, b);
    if (constant) {
      const uint32_t k = (shifted >> (8 * b)) & 0xFF;
      merge_constant_into_a(x, m, k);
    } else {
      const int16_t wb = b ? high_P50(w) : low_P50(w);
      if (m == 0xFF) {
        emit_regs(op::LD, R_A, wb);
      } else {
        emit_regs(op::LD, R_A, wb);
        emit_a_const(op::AND, static_cast<int32_t>(m));
        emit_regs(op::LD, wb, R_A);
        emit2(op::LD, kOpA, x);
        emit_a_const(op::AND, static_cast<int32_t>(~m & 0xFF));
        emit_a_reg(op::OR, wb);
      }
    }
    emit2(op::LD, x, kOpA);
  }
  invalidate_voper_P20(loc);
  release_voper_P20(loc);
  if (pref.usage == 4) {
    release_reg_P20(&a);
    if (wref) release_reg_P20(&wref);
    release_voper_P20(v);
    return no_value();
  }
  if (constant) {
    int32_t k = static_cast<int32_t>(static_cast<uint32_t>(val.value) & f.value_mask());
    if (f.is_signed && (k >> (f.width - 1)) & 1) k |= ~static_cast<int32_t>(f.value_mask());
    release_voper_P20(v);
    w = take_of(preferred_regs_P20(kPairs, &pref, true), &wref);
    emit_reg_const(op::LD, w, k & 0xFFFF, 16);
  } else {
    release_voper_P20(v);
    finish_wide(f, w);
  }
  release_reg_P20(&a);
  return result_to_pref(make_reg_voper_P20(wref, nullptr, f.parst), pref);
}

Voper* bit_store(const Field& f, Voper* loc, Voper* v, const Pref& pref) {
  v = value_in_registers(v, f);
  return f.in_byte ? store_in_byte(f, loc, v, pref) : store_wide(f, loc, v, pref);
}

// What an in-line compound assignment does to the field's byte.
enum class Change { Add, Sub, And, Or, Xor, Inc, Dec, Neg };

// &= or |= of a constant whose value is not used: the field bits that
// change, when there are one or two, are RES or SET.
bool few_bits(Cvm* cvm, const Field& f, Change c, const Pref& pref) {
  const Cvm* k = cvm_right(cvm);
  if (pref.usage != 4 || !k || k->op != kLoadConst || !f.in_byte || (c != Change::And && c != Change::Or)) return false;
  const uint32_t shifted = ((static_cast<uint32_t>(k->value) & f.value_mask()) << f.offset) & f.mask;
  const uint32_t change = c == Change::And ? f.mask & ~shifted : shifted;
  if (std::popcount(change) > 2) return false;
  Voper* loc = execute_cvm_P20(cvm_left(cvm), location_pref(2, grp_iHL_or_idx));
  int at = 0;
  for (int b = 0; b < 16; ++b) {
    if (!((change >> b) & 1)) continue;
    asm_rec x = place_of(loc);
    if (b >= 8 && at == 0) {
      x = byte_of(&loc, 1);
      at = 1;
    } else if (b >= 8) {
      x = place_of(loc);
      if (!through_hl(x)) inc_op_data_P50(x, 1);
    }
    emit_bit(c == Change::And ? op::RES : op::SET, b & 7, x);
  }
  invalidate_voper_P20(loc);
  release_voper_P20(loc);
  return true;
}

// The in-line form of a field within one byte: the byte read once into
// A, the operation on the field's place, the other bits merged back, the
// byte written once; the value is the field's new one (the old one for
// the post forms).
Voper* change_in_byte(Cvm* cvm, const Field& f, Change c, bool post, const Pref& pref) {
  Voper* loc = nullptr;
  Voper* v = nullptr;
  const bool has_value = c != Change::Inc && c != Change::Dec && c != Change::Neg;
  if (has_value) {
    RegGroup* g = new_group_P20();
    binop_P19(cvm_left(cvm), location_pref(f.parst, grp_iHL_addr_or_idx), cvm_right(cvm), value_pref(f, g), 0,
              &loc, &v, R_A);
    free_group_P20(g);
    v = value_in_registers(v, f);
  } else {
    loc = execute_cvm_P20(cvm_left(cvm), location_pref(f.parst, grp_iHL_addr_or_idx));
  }
  const asm_rec x = byte_of(&loc, f.byte);
  const uint32_t m = f.byte_mask();
  const LocMask busy = (v ? voper_reg_mask_P20(v) : 0) | voper_reg_mask_P20(loc);
  const LocMask free_bytes = kBytes & ~affected_registers_P20(busy) & ~busy;
  RegRef* a = nullptr;
  RegRef* tref = nullptr;
  int16_t t = R_NO_REG;
  asm_rec operand{};
  if (v && v->loc[0]->kind == AK_IMMEDIATE) {
    uint32_t k = ((static_cast<uint32_t>(v->loc[0]->value) & f.value_mask()) << f.bit) & m;
    if (c == Change::And) k |= ~m & 0xFF;
    operand = const_op_P50(static_cast<int32_t>(k), 8);
  } else if (v) {
    get_reg_P20(R_A, &a, nullptr);
    t = take_of(free_bytes, &tref);
    emit_regs(op::LD, R_A, value_byte_reg(v));
    rotate_a(f.bit, true);
    if (c == Change::And) emit_a_const(op::OR, static_cast<int32_t>(~m & 0xFF));
    else emit_a_const(op::AND, static_cast<int32_t>(m));
    emit_regs(op::LD, t, R_A);
    operand = reg_op_P50(t);
  }
  if (!a) get_reg_P20(R_A, &a, nullptr);
  emit2(op::LD, kOpA, x);
  const bool merge = c != Change::And && c != Change::Or && c != Change::Xor;
  RegRef* oref = nullptr;
  int16_t old = R_NO_REG;
  if (merge || post) {
    old = take_of(free_bytes & ~(t != R_NO_REG ? bit(t) : 0), &oref);
    emit_regs(op::LD, old, R_A);
  }
  switch (c) {
    case Change::Add: emit2(op::ADD, kOpA, operand); break;
    case Change::Sub: emit1(op::SUB, operand); break;
    case Change::And: emit1(op::AND, operand); break;
    case Change::Or: emit1(op::OR, operand); break;
    case Change::Xor: emit1(op::XOR, operand); break;
    case Change::Inc: emit2(op::ADD, kOpA, const_op_P50(1 << f.bit, 8)); break;
    case Change::Dec: emit_a_const(op::SUB, 1 << f.bit); break;
    case Change::Neg:
      emit_a_const(op::AND, static_cast<int32_t>(m));
      emit_instr_P50(op::NEG, nullptr, nullptr);
      break;
  }
  if (merge && m != 0xFF) {
    if (t == R_NO_REG) t = take_of(free_bytes & ~bit(old), &tref);
    emit_a_const(op::AND, static_cast<int32_t>(m));
    emit_regs(op::LD, t, R_A);
    emit_regs(op::LD, R_A, old);
    emit_a_const(op::AND, static_cast<int32_t>(~m & 0xFF));
    emit_a_reg(op::OR, t);
  }
  emit2(op::LD, x, kOpA);
  if (tref) release_reg_P20(&tref);
  invalidate_voper_P20(loc);
  release_voper_P20(loc);
  if (v) release_voper_P20(v);
  if (pref.usage == 4) {
    if (oref) release_reg_P20(&oref);
    release_reg_P20(&a);
    return no_value();
  }
  if (post) emit_regs(op::LD, R_A, old);
  if (oref) release_reg_P20(&oref);
  return extract_from_a(f, a, pref);
}

// The library form: the container's address in HL, the operand in the
// routine's register, then the parameter byte and the field's mask.
Voper* by_library(Cvm* cvm, const Field& f, int code, ConstGroup value_group, int16_t value_parst,
                  const Pref& pref) {
  Voper* loc = nullptr;
  Voper* v = nullptr;
  const Pref ap = location_pref(f.parst, grp_iHL);
  if (value_group != grp_empty) {
    Pref vp;
    init_pref_P20(&vp, const_group(value_group), 1, value_parst);
    vp.flags = 1;
    binop_P19(cvm_left(cvm), ap, cvm_right(cvm), vp, 0, &loc, &v, R_NO_REG);
  } else {
    loc = execute_cvm_P20(cvm_left(cvm), ap);
  }
  call_library_P03(code, 0, -1, nullptr, 0);
  const bool wanted = pref.usage != 4;
  const int32_t parameter = f.offset | (wanted ? 0x80 | (f.parst == 3 ? 0x40 : 0) : 0);
  const asm_rec p = const_op_P50(parameter, 8);
  emit_instr_P50(op::DEFINE, &p, nullptr);
  const asm_rec mask = const_op_P50(static_cast<int32_t>(f.mask), f.word ? 16 : 8);
  emit_instr_P50(op::DEFINE, &mask, nullptr);
  invalidate_voper_P20(loc);
  Voper* r = routine_result(loc, v, f.word ? R_BC : R_A, f.parst);
  if (!wanted) {
    release_voper_P20(r);
    return no_value();
  }
  return result_to_pref(r, pref);
}

int library_code(int32_t op, const Field& f) {
  const bool s = f.is_signed;
  switch (op) {
    case -217: return 121;
    case -218: return 120;
    case -219: return f.word ? 122 : 112;
    case -220: return f.word ? (s ? 126 : 124) : (s ? 116 : 114);
    case -221: return f.word ? (s ? 125 : 123) : (s ? 115 : 113);
    case -222: return f.word ? (s ? 131 : 130) : (s ? 118 : 117);
    case -223: return f.word ? 132 : 119;
    case -224: return 127;
    case -225: return 128;
    case -226: return 129;
    case -213: return 133;
    case -214: return 134;
    case -215: return 135;
    case -216: return 136;
    case -227: return 137;
    default: return 0;
  }
}

// A store of the constant k into the field, through the store's own
// routine.
Voper* store_constant(Cvm* cvm, int32_t k, const Pref& pref) {
  Cvm* c = operator_node(kLoadConst, nullptr, nullptr, static_cast<int16_t>(cvm->parst));
  c->value = k;
  Cvm* s = operator_node(-180, cvm_left(cvm), c, static_cast<int16_t>(cvm->parst));
  s->aux = cvm->aux;
  s->value = cvm->value;
  return gen_CVM_store_bits_P09(s, pref);
}

}  // namespace

void long_bitfield_error_P09() {
  front_end().report_error_text(154, "Long bitfields are not supported");
  front_end().fatal_abort();
  std::abort();
}

Voper* gen_CVM_load_bits_P09(Cvm* cvm, const Pref& pref) {
  const Field f = field_of(cvm, kLoad);
  Voper* loc = execute_cvm_P20(cvm_left(cvm), location_pref(f.parst, grp_iHL_addr_or_idx));
  if (f.in_byte) {
    if (pref.usage == 2 && f.width == 1 && place_of(loc).kind != AK_DIRECT) {
      // A one-bit field as a condition: one BIT.
      const asm_rec x = byte_of(&loc, f.byte);
      emit_bit(op::BIT, f.bit, x);
      release_voper_P20(loc);
      Voper* r = new_temp_voper_P20();
      r->parst = f.parst;
      r->test_condition = CC_NZ;
      return r;
    }
    const asm_rec x = byte_of(&loc, f.byte);
    RegRef* a = nullptr;
    get_reg_P20(R_A, &a, nullptr);
    emit2(op::LD, kOpA, x);
    release_voper_P20(loc);
    return extract_from_a(f, a, pref);
  }
  // A wide or spanning field: the container word through DE.
  const asm_rec m = place_of(loc);
  if (m.kind == AK_INDIRECT && m.reg != R_HL && m.reg != R_IX && m.reg != R_IY)
    internal_error_P20(kLoad, "not HL", m.reg, 0);
  RegRef* de = nullptr;
  get_reg_P20(R_DE, &de, nullptr);
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  if (m.kind == AK_DIRECT) {
    emit2(op::LD, kOpDE, m);
  } else {
    emit2(op::LD, kOpE, m);
    emit2(op::LD, kOpD, byte_of(&loc, 1));
  }
  release_voper_P20(loc);
  finish_wide(f, R_DE);
  release_reg_P20(&a);
  return result_to_pref(make_reg_voper_P20(de, nullptr, f.parst), pref);
}

Voper* gen_CVM_store_bits_P09(Cvm* cvm, const Pref& pref) {
  const Field f = field_of(cvm, kStore);
  Voper* loc = nullptr;
  Voper* v = nullptr;
  RegGroup* g = new_group_P20();
  binop_P19(cvm_left(cvm), location_pref(f.parst, grp_iHL_addr_or_idx), cvm_right(cvm), value_pref(f, g), 0, &loc,
            &v, R_A);
  free_group_P20(g);
  return bit_store(f, loc, v, pref);
}

Voper* gen_CVM_bit_asg_P09(Cvm* cvm, const Pref& pref) {
  if (cvm->op == -228) internal_error_P20(kAsg, "should never happen", cvm->op, 0);
  const Field f = field_of(cvm, kAsg);
  Change c = Change::Add;
  bool post = false, in_line = f.in_byte;
  switch (cvm->op) {
    case -217: c = Change::Add; break;
    case -218: c = Change::Sub; break;
    case -224: c = Change::And; break;
    case -225: c = Change::Or; break;
    case -226: c = Change::Xor; break;
    case -213: c = Change::Inc; post = true; break;
    case -214: c = Change::Dec; post = true; break;
    case -215: c = Change::Inc; break;
    case -216: c = Change::Dec; break;
    case -227: c = Change::Neg; break;
    default: in_line = false; break;
  }
  if (in_line) {
    if (few_bits(cvm, f, c, pref)) return no_value();
    return change_in_byte(cvm, f, c, post, pref);
  }
  const int code = library_code(cvm->op, f);
  if (code == 0) internal_error_P20(kAsg, "bad cvm", cvm->op, 0);
  ConstGroup g = f.word ? grp_BC : grp_empty;
  int16_t value_parst = f.parst;
  switch (cvm->op) {
    case -213: case -214: case -215: case -216: case -227: g = grp_empty; break;
    case -219: case -220: case -221: g = f.word ? grp_BC : grp_A; break;
    case -222: case -223: {
      g = grp_B;
      value_parst = 2;
      // A constant count of the field's width or more leaves nothing of
      // the field: 0, or for a signed >>= the sign in every bit.
      const Cvm* k = cvm_right(cvm);
      if (k && k->op == kLoadConst && k->value >= f.width) {
        if (cvm->op == -223 || !f.is_signed) return store_constant(cvm, 0, pref);
        Cvm* count = operator_node(kLoadConst, nullptr, nullptr, 2);
        count->value = f.width - 1;
        Cvm* s = operator_node(cvm->op, cvm_left(cvm), count, f.parst);
        s->aux = cvm->aux;
        s->value = cvm->value;
        return by_library(s, f, code, g, value_parst, pref);
      }
      break;
    }
    default: break;
  }
  return by_library(cvm, f, code, g, value_parst, pref);
}

}  // namespace codegen
