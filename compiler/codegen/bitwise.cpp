/*
 * Generates Z80 code for the AND, OR and XOR of two operands. Above optimization level 4, a test
 * of one constant bit becomes a BIT, and a constant with at least one byte that needs no full
 * operation is applied byte by byte: is_logical_optimize_P02 packs a descriptor per byte and
 * gen_logical_part_P02 turns each into instructions, so the two must agree on the packing.
 * Otherwise 8-bit and 16-bit operations are computed through A, and 32-bit ones by a library
 * routine. The usage in the pref decides whether a value is delivered or just the flags.
 */
#include "compiler/codegen/bitwise.h"
#include "compiler/codegen/placement.h"

#include <algorithm>
#include <bit>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binop.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/operator_forms.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

constexpr int32_t kLoadConst = -178;
constexpr LocMask kPairs = bit(R_HL) | bit(R_BC) | bit(R_DE);
constexpr LocMask kBytesA = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A);
constexpr uint32_t kLongPairs = (1u << R_BCHL) | (1u << R_DEHL) | (1u << R_BCDE);

int16_t opcode_of(int32_t op) {
  switch (op) {
    case -164: return op::AND;
    case -165: return op::OR;
    case -166: return op::XOR;
    default: internal_error_P20("gen_CVM_andxor_P02", "bad cvm", op, 0);
  }
}

// Whatever is neither -164 nor -165 counts as XOR here; gen_CVM_andxor_P02 calls opcode_of first,
// which stops on other operators.
int library_of(int32_t op) { return op == -164 ? 38 : op == -165 ? 39 : 40; }

// The range test relies on the register numbers from R_IYH to R_IXL being contiguous and holding
// index halves alone.
bool is_index_reg(int r) { return r == R_IX || r == R_IY || (r >= R_IYH && r <= R_IXL); }

// A register variable held in an index register: its bytes are not
// reachable by the byte-wise forms.
bool is_index_regvar_load(const Cvm* c) {
  if (!c || c->op != -193) return false;
  const AddressRecord* record = register_variable_record(cvm_left(c));
  return record && is_index_reg(record->reg_number);
}

bool in_a(const Voper* v) { return v->loc[0]->kind == AK_REG && v->loc[0]->reg == R_A; }

bool is_16bit_reg(const asm_rec& r) { return r.kind == AK_REG && sizeof_reg_P20(r.reg) == 16; }

// Just the parity of i counts, so for a 32-bit value the caller first picks the pair: byte 2 is
// the low half of the second pair, byte 3 its high half.
asm_rec byte_of(const asm_rec& r, int i) {
  asm_rec b = unprim_P50(r);
  b.reg = (i & 1) ? high_P50(b.reg) : low_P50(b.reg);
  return b;
}

}  // namespace

// Sorts the constant's bytes by their number of one bits and packs the descriptors with byte 0
// lowest. For a 16-bit AND with 0xFF7F, byte 0 has seven ones and becomes "clear bit 7", byte 1
// has eight and becomes "unchanged", so a single RES does the whole operation.
uint32_t is_logical_optimize_P02(uint32_t constant, int32_t op, int16_t parst) {
  if (op < -169 || op > -164) {
    internal_error_P20("is_logical_optimize_P02", "bad cvm type", op, 0);
  }
  const int bytes = parst_size_bits(parst) / 8;
  uint32_t packed = 0;
  bool any = false;
  for (int i = 0; i < bytes && i < 4; ++i) {
    const uint32_t c = (constant >> (8 * i)) & 0xFF;
    const int k = std::popcount(c);
    uint32_t d = kByteFull;
    // XOR gains from zero bytes alone, as the Z80 has no instruction that flips one chosen bit;
    // any other byte goes through A.
    if (op == -166 || op == -169) {
      d = k == 0 ? kByteUnchanged : kByteFull;
    } else if (op == -165 || op == -168) {
      if (k == 0) d = kByteUnchanged;
      else if (k == 1) d = kByteSetBit + std::countr_zero(c);
      else if (k == 8) d = kByteAllOnes;
    } else {
      // The bit to clear is the single zero of the byte: 0xF7 inverts to 0x08, whose three
      // trailing zeros give RES 3.
      if (k == 0) d = kByteZero;
      else if (k == 7) d = kByteClearBit + std::countr_zero(~c & 0xFF);
      else if (k == 8) d = kByteUnchanged;
    }
    if (d != kByteFull) any = true;
    packed |= d << (8 * i);
  }
  // One cheap byte is enough to return the descriptors, even if the others are full. The 0 for "no
  // gain" can't be mistaken for a descriptor, since gen_logical_part_P02 rejects values below 8.
  return any ? packed : 0;
}

// Emits the code for byte i and returns 1, or 0 when the byte is unchanged. SET and RES work on
// the destination without reading the source, so the destination must already hold the byte in
// those cases. A step of a pointer pair stays in the caller's operand, while an index displacement
// is put back before the return.
int gen_logical_part_P02(int16_t opcode, uint32_t descriptors, asm_rec* source, asm_rec* destination,
                         int32_t constant, int i, Voper** slot, int max_step, int* out) {
  if (out) *out = 0;
  const uint32_t g = (descriptors >> (8 * i)) & 0xFF;
  // The constant is one 16-bit half, chosen by the caller, whereas the descriptors cover all
  // bytes: for i = 3 the descriptor is the top one, but the constant byte is bits 8 to 15 of the
  // half passed in.
  const int32_t e = (i == 0 || i == 2) ? constant & 0xFF : (constant >> 8) & 0xFF;
  asm_rec* m = destination->kind == AK_INDIRECT ? destination : source->kind == AK_INDIRECT ? source : nullptr;
  const auto indexed = [](const asm_rec* a) { return a->kind == AK_INDIRECT && (a->reg == R_IX || a->reg == R_IY); };
  int32_t index_step = 0;
  if (i > 0 && m) {
    if (m->reg == R_IX || m->reg == R_IY) {
      // Byte i of an indexed object is at displacement + i, in the
      // operand read as in the one written.
      index_step = i;
      if (indexed(destination)) inc_op_data_P50(*destination, i);
      if (source != destination && indexed(source)) inc_op_data_P50(*source, i);
    } else {
      const int s = std::min(max_step, i);
      // The pointer is about to be incremented, so a voper that can be changed gets a new register
      // first; otherwise the step would also show wherever the old register is still relied on.
      if (s > 0 && slot && *slot && can_be_changed_P20(*slot, nullptr) > 0) *slot = change_register_P20(*slot, nullptr);
      if (s > 0) inc_reg_P50(*m, s);
    }
  }
  // Copies are taken after the stepping, so they name the right byte, and narrowing them to a byte
  // register below leaves the caller's operands whole.
  asm_rec src = *source;
  asm_rec dst = *destination;
  // A read and a write through one pointer pair are of one byte, the one
  // the pointer was stepped to: the read names that byte too, or the
  // passes that follow variable bytes take it for the byte before.
  if (m == destination && source != destination && src.kind == AK_INDIRECT && src.reg == dst.reg && !indexed(&src))
    src.var_byte = dst.var_byte;
  if (is_16bit_reg(src)) src = byte_of(src, i);
  if (is_16bit_reg(dst)) dst = byte_of(dst, i);
  else if (dst.kind == AK_REG && dst.reg >= R_B_ALT && dst.reg <= R_E_ALT) dst = unprim_P50(dst);
  // Accepts descriptors 8 to 55 and stops on the rest, including a 0 byte from a result that meant
  // "no gain".
  if (((g & 0xF8) < 8) || ((g & 0xF8) - 8) > 40) internal_error_P20("gen_logical_part_P02", "bad descr", g, 0);
  int emitted = 1;
  if (g == kByteAllOnes || g == kByteZero) {
    const asm_rec k = const_op_P50(g == kByteAllOnes ? 0xFF : 0, 8);
    emit_instr_P50(op::LD, &dst, &k);
  } else if (g >= kByteSetBit && g < kByteSetBit + 8) {
    emit_bit(op::SET, static_cast<int>(g - kByteSetBit), dst);
  } else if (g >= kByteClearBit && g < kByteClearBit + 8) {
    emit_bit(op::RES, static_cast<int>(g - kByteClearBit), dst);
  } else if (g == kByteFull) {
    // With the byte already in A the operation is done there and the result stays in A, with no
    // store. Otherwise A is reserved just for the load, the operation and the store back.
    if (src.kind == AK_REG && src.reg == R_A) {
      emit_a_const(opcode, e);
    } else {
      RegRef* a = nullptr;
      get_reg_P20(R_A, &a, nullptr);
      emit_instr_P50(op::LD, &kOpA, &src);
      emit_a_const(opcode, e);
      emit_instr_P50(op::LD, &dst, &kOpA);
      release_reg_P20(&a);
    }
  } else {
    emitted = 0;
  }
  if (index_step) {
    if (indexed(destination)) inc_op_data_P50(*destination, -index_step);
    if (source != destination && indexed(source)) inc_op_data_P50(*source, -index_step);
  }
  return emitted;
}

namespace {

// if (x & bit): one BIT of the byte that holds the bit.
Voper* single_bit_test(Cvm* cvm, Cvm* constant, uint32_t k, int16_t parst) {
  // The group follows the operand's size and lets it stay in memory, as BIT can read (HL) or an
  // indexed byte directly.
  ConstGroup g = grp_empty;
  switch (parst) {
    case 1: case 2: g = grp_r8a_iHL_or_idx; break;
    case 3: case 4: case 16: case 24: case 27: g = grp_r16_iHL_or_idx; break;
    case 5: case 6: g = grp_r32_iHL_or_idx; break;
    default: internal_error_P20("gen_CVM_andxor_P02", "bad parst (bit)", parst, 0);
  }
  const bool constant_left = cvm_left(cvm) == constant;
  Voper* l = nullptr;
  Voper* r = nullptr;
  const Pref cp = operand_pref(const_group(grp_imm), parst, 0);
  const Pref op = operand_pref(const_group(g), parst, 0);
  binop_P19(cvm_left(cvm), constant_left ? cp : op, cvm_right(cvm), constant_left ? op : cp, 0, &l, &r, R_NO_REG);
  Voper* c = constant_left ? l : r;
  Voper* x = constant_left ? r : l;
  // For k = 0x0400, n is 10, so the test is bit 2 of byte 1.
  const int n = std::countr_zero(k);
  const int byte = n / 8;
  asm_rec low = *x->loc[0];
  const asm_rec high = x->parts > 1 ? *x->loc[1] : low;
  const asm_rec b = get_byte_asm_rec_P50(low, high, byte, reinterpret_cast<void**>(&x), 3, nullptr);
  emit_bit(op::BIT, n & 7, b);
  release_voper_P20(x);
  // The operand is released and the constant's voper goes back as the carrier of the condition:
  // BIT clears Z when the bit is 1, hence NZ for true.
  c->test_condition = CC_NZ;
  return c;
}

// Applies the constant to the operand in its own registers, one descriptor at a time. A 32-bit OR
// with 0x00010000 leaves bytes 0, 1 and 3 alone and emits one SET 0 on the low register of the
// second pair.
Voper* byte_wise(Cvm* cvm, const Pref& pref, bool constant_left, uint32_t k, uint32_t descriptors, int16_t parst) {
  const int bits = parst_size_bits(parst);
  RegGroup* own = nullptr;
  RegGroup* g = nullptr;
  if (bits == 8) g = const_group(grp_r8a);
  else if (bits == 16) g = const_group(grp_r16);
  else g = own = restrict_group_regs_P20(pref.group, kLongPairs, kLongPairs);
  const Pref cp = operand_pref(const_group(grp_imm), parst, 0);
  const Pref xp = operand_pref(g, parst, 1);
  Voper* l = nullptr;
  Voper* r = nullptr;
  binop_P19(cvm_left(cvm), constant_left ? cp : xp, cvm_right(cvm), constant_left ? xp : cp, 0, &l, &r, R_NO_REG);
  // Just the restricted group made for 32 bits is owned here, and it must outlive binop_P19, which
  // reads it through the pref.
  if (own) free_group_P20(own);
  Voper* c = constant_left ? l : r;
  Voper* x = constant_left ? r : l;
  const int16_t opcode = opcode_of(cvm->op);
  for (int i = 0; i < bits / 8; ++i) {
    asm_rec* part = x->loc[i < 2 ? 0 : 1];
    const int32_t word = static_cast<int32_t>(i < 2 ? k & 0xFFFF : (k >> 16) & 0xFFFF);
    // Source and destination are the same register operand, which meets the need of SET, RES and
    // unchanged bytes for a destination that already holds the value.
    gen_logical_part_P02(opcode, descriptors, part, part, word, i, nullptr, 0, nullptr);
  }
  release_voper_P20(c);
  leave_variable_bytes(x);
  return result_to_pref(x, pref);
}

// Computes a 16-bit result through A, low byte first. Usage 1 or 5 collects it in the pair d,
// usage 2 leaves Z for the whole word, and usage 3 leaves the sign. Both operands must stay intact
// until their high bytes have been read.
Voper* general_word(Voper* r, Voper* o, const Pref& pref, int16_t opcode, int16_t parst) {
  RegRef* a = nullptr;
  RegRef* t_ref = nullptr;
  RegRef* d_ref = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  int16_t t = R_NO_REG, d = R_NO_REG;
  const int16_t usage = pref.usage;
  if (usage == 2) t = get_one_reg_of_P20(kBytesA, false, true, &t_ref, nullptr);
  if (usage == 1 || usage == 5) {
    LocMask named = kPairs;
    if (pref.group) named &= preferred_regs_P20(kPairs, &pref, true);
    if (!named) named = kPairs;
    // When the operands hold every pair the pref names, the result is made
    // in another pair and moved to the pref afterwards.
    LocMask held = 0;
    for (const Voper* v : {r, o})
      if (v->loc[0] && (v->loc[0]->kind == AK_REG || v->loc[0]->kind == AK_INDIRECT) && v->loc[0]->reg < 64)
        held |= bit(v->loc[0]->reg);
    const bool fits = (named & ~held) != 0;
    // The result pair must avoid both operands because its low half is written before the high
    // bytes are read: with an operand at (HL), a result in HL would overwrite L and lose the
    // pointer.
    d = get_reg_exclude_voper_P20(fits ? named : kPairs, fits ? pref.group : nullptr, r, o, &d_ref, nullptr);
  }
  asm_rec rl = *r->loc[0], ol = *o->loc[0];
  // The high bytes are read by stepping a pointer pair: a variable's copy
  // of the pointer in that pair (a pointer kept in the alternate set, say)
  // is forgotten first, or a later access through it would miss by one.
  for (const asm_rec& l : {rl, ol})
    if (l.kind == AK_INDIRECT && (l.reg == R_HL || l.reg == R_BC || l.reg == R_DE)) uncache_regs_P20(bit(l.reg));
  // The sign depends on bit 15 alone, so usage 3 skips the low byte.
  if (usage != 3) {
    const asm_rec lo_r = low_op_P50(rl, true), lo_o = low_op_P50(ol, true);
    emit_instr_P50(op::LD, &kOpA, &lo_r);
    emit_instr_P50(opcode, &lo_o, nullptr);
    if (usage == 2) emit_regs(op::LD, t, R_A);
    if (usage == 1 || usage == 5) emit_regs(op::LD, low_P50(d), R_A);
  }
  const asm_rec hi_r = high_op_P50(rl, true), hi_o = high_op_P50(ol, true);
  emit_instr_P50(op::LD, &kOpA, &hi_r);
  emit_instr_P50(opcode, &hi_o, nullptr);
  // Joins the two partial results so that Z covers all 16 bits: low 0x01 and high 0x00 give 0x01,
  // which is not zero, although the high byte alone would have set Z.
  if (usage == 2) emit_a_reg(op::OR, t);
  if (usage == 1 || usage == 5) emit_regs(op::LD, high_P50(d), R_A);
  release_reg_P20(&a);
  if (t_ref) release_reg_P20(&t_ref);
  release_voper_P20(o);
  if (usage == 2) return r;
  if (usage == 3) {
    r->test_condition = CC_M;
    return r;
  }
  if (usage == 1 || usage == 5) {
    // The value now lives in d, whose reference passes to the new voper; that is why d_ref is not
    // released here as t_ref is.
    release_voper_P20(r);
    return result_to_pref(make_reg_voper_P20(d_ref, nullptr, parst), pref);
  }
  return r;
}

}  // namespace

Voper* gen_CVM_andxor_P02(Cvm* cvm, const Pref& pref) {
  const int16_t opcode = opcode_of(cvm->op);
  const auto parst = static_cast<int16_t>(cvm->parst);
  Cvm* left = cvm_left(cvm);
  Cvm* right = cvm_right(cvm);
  const bool above_4 = opt_level() > 4;
  // This comes before the check of parst because single_bit_test also takes 16, 24 and 27, which
  // that check refuses.
  if (above_4 && pref.usage == 2 && cvm->op == -164) {
    for (Cvm* c : {left, right}) {
      if (!c || c->op != kLoadConst) continue;
      const auto k = static_cast<uint32_t>(cvm_constant(c));
      if (k != 0 && c->parst != 25 && std::has_single_bit(k))
        return single_bit_test(cvm, c, k, parst);
      break;
    }
  }
  if (parst != 1 && parst != 2 && parst != 3 && parst != 4 && parst != 5 && parst != 6)
    internal_error_P20("gen_CVM_andxor_P02", "bad parst", parst, 0);
  if (above_4) {
    // The operators are commutative, so a constant is looked for on either side. An operand in an
    // index register is passed over, and so is a zero constant; both take the general forms below.
    for (const bool constant_left : {true, false}) {
      Cvm* c = constant_left ? left : right;
      Cvm* x = constant_left ? right : left;
      if (!c || c->op != kLoadConst || cvm_constant(c) == 0 || is_index_regvar_load(x)) continue;
      const auto k = static_cast<uint32_t>(cvm_constant(c));
      if (const uint32_t d = is_logical_optimize_P02(k, cvm->op, parst)) return byte_wise(cvm, pref, constant_left, k, d, parst);
    }
  }
  Voper* r = nullptr;
  Voper* o = nullptr;
  switch (parst_size_bits(parst)) {
    case 8: {
      const Pref p = operand_pref(const_group(grp_A_or_r8_iHL_imm_or_idx), parst, 0);
      binop_P19(left, p, right, p, kBinopRequired | kBinopTemporaries, &r, &o, R_A);
      // Swapping is allowed because the order of operands doesn't matter; it saves a move when the
      // second one is already in A.
      if (!in_a(r) && in_a(o)) std::swap(r, o);
      // Both may have come to rest outside A (a variable's register and a
      // constant): the one the operation changes moves there as a temporary.
      if (!in_a(r)) {
        Pref a = operand_pref(const_group(grp_A), parst, 1);
        r = result_to_pref(r, a);
      }
      emit_instr_P50(opcode, o->loc[0], nullptr);
      release_voper_P20(o);
      if (pref.usage == 2 || pref.usage == 3) {
        // The logical instruction has just set Z and S from the result, so these usages return at
        // once, before any move or other code could disturb the flags.
        r->test_condition = pref.usage == 2 ? CC_NZ : CC_M;
        return r;
      }
      leave_variable_bytes(r);
      return result_to_pref(r, pref);
    }
    case 16: {
      const Pref p = operand_pref(const_group(grp_r16_iHL_imm_or_idx), parst, 0);
      binop_P19(left, p, right, p, 0, &r, &o, R_NO_REG);
      return general_word(r, o, pref, opcode, parst);
    }
    default: {
      // One operand travels in registers and the other on the stack; the result is taken from
      // BCHL.
      binop_P19(left, operand_pref(const_group(grp_P16), parst, 1), right,
                operand_pref(const_group(grp_pushed), parst, 1), 0, &r, &o, R_NO_REG);
      // Puts the operand held in registers first for routine_result, whichever side it came from.
      if (r->loc[0]->kind != AK_REG) std::swap(r, o);
      call_library_P03(library_of(cvm->op), 0, -1, nullptr, 0);
      return result_to_pref(routine_result(r, o, R_BCHL, parst), pref);
    }
  }
}

}  // namespace codegen
