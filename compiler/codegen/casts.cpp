/*
 * Generates the code that converts a value from one scalar type to another, choosing a converter
 * by the source type and a branch by the target type. Each branch evaluates the operand into
 * locations from which the target can be formed cheaply, then folds a known constant, relabels or
 * cuts down what is there, or emits the extension. Values bound for floating point are first
 * widened to 32 bits and converted by a library routine; values coming from it pass through a
 * 32-bit integer. A branch generally ends by giving the value its new type and fitting it to the
 * caller's preference. The order of releasing the operand and taking the result registers matters,
 * because the two usually overlap.
 */
#include "compiler/codegen/casts.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/operator_forms.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

constexpr LocMask kPairs = bit(R_HL) | bit(R_BC) | bit(R_DE);
constexpr LocMask kBytesA = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A);
constexpr LocMask kIndirect = bit(BIT_IND_HL) | bit(BIT_IND_DE) | bit(BIT_IND_BC);
constexpr LocMask kIndexed = bit(BIT_IND_IX) | bit(BIT_IND_IY);
// Flag words stored in an immediate when its width changes. The kConst forms go with a number
// computed here; the kReloc forms go with a value that stays symbolic, so the value is left alone
// and the flags alone tell which piece of it is meant.
constexpr uint32_t kConst8 = 0x10000, kConst16 = 0x10100, kReloc8 = 0x22000, kReloc16 = 0x22100,
                   kRelocBank = 0x21010;
constexpr int kFloatToLong = 70, kSignedToFloat = 71, kUnsignedToFloat = 72;

// The types held in one 16-bit word. A cast between two of them emits no conversion code and just
// changes the type on the voper.
bool is_word_parst(int16_t p) { return p == 3 || p == 4 || p == 16 || p == 24 || p == 27; }

// Evaluates the operand under its source type, in one of the places the group allows. The result
// passes through make_vop_temp_P20 because the converters go on to rewrite its locations, flags
// and type in place.
Voper* evaluate(Cvm* operand, RegGroup* group, int16_t parst, uint32_t flags = 1) {
  Pref p;
  init_pref_P20(&p, group, 1, parst);
  p.flags = flags;
  Voper* v = execute_cvm_P20(operand, p);
  return make_vop_temp_P20(v, &p, false);
}
Voper* evaluate_mask(Cvm* operand, LocMask mask, int16_t parst) {
  RegGroup* g = new_single_group_P20(static_cast<uint32_t>(mask));
  // The group constructor takes 32 bits, so location bits from 32 up would be lost in the cast;
  // the full mask is stored again when it has any.
  if (mask >> 32) g->alt[0] = mask;
  Voper* v = evaluate(operand, g, parst);
  free_group_P20(g);
  return v;
}

// Same width: the value as the caller wants it, under its new parst.
Voper* same_size(Cvm* operand, const Pref& pref, int16_t source, int16_t target) {
  // The operand is evaluated straight into the caller's own group, so result_to_pref is not called
  // afterwards. Only the type differs: a signed char holding 0xFF becomes an unsigned char holding
  // 0xFF.
  Pref p = pref;
  p.parst = source;
  Voper* v = execute_cvm_P20(operand, p);
  v = make_vop_temp_P20(v, &p, false);
  v->parst = target;
  return v;
}

// The type is changed before result_to_pref runs, so that step already works with the target type.
Voper* finish(Voper* v, const Pref& pref, int16_t target) {
  v->parst = target;
  return result_to_pref(v, pref);
}

// True for an immediate whose number is known now. An immediate that fails this test depends on an
// address still to be fixed, so its bits can't be masked or sign-tested here and it must be loaded
// or reflagged instead.
bool plain_immediate(const asm_rec* a) { return a->kind == AK_IMMEDIATE && is_pure_const(a->flags); }

// Part 1 starts as a copy of part 0 to take over its kind. Callers must then set the value and
// flags of part 1 themselves.
void second_part(Voper* v) {
  if (!v->loc[1]) v->loc[1] = new_asm_rec_P30();
  *v->loc[1] = *v->loc[0];
  v->parts = 2;
}

// A constant of two 16-bit words.
void make_long_constant(Voper* v, uint32_t value) {
  // Part 0 is the low word: 0xFFFFFFFE becomes 0xFFFE in part 0 and 0xFFFF in part 1.
  second_part(v);
  v->loc[0]->value = static_cast<int32_t>(value & 0xFFFF);
  v->loc[0]->flags = kConst16;
  v->loc[1]->value = static_cast<int32_t>(value >> 16);
  v->loc[1]->flags = kConst16;
}

// The 32-bit pair for the result: the caller's first choice that is free.
int16_t choose_pair(const Pref& pref, bool expand) {
  // The order of trial is fixed; the caller's group only rules pairs out. The function returns a
  // register number and holds no reference, so the caller still has to take the pair.
  for (int16_t r : {R_BCHL, R_DEHL, R_BCDE}) {
    if (!pref.group || !group_has_bit_P20(r, pref.group)) continue;
    const int16_t f = find_free_reg_P20(bit(r), 0x20000, expand);
    if (f != R_NONE && f != R_NO_REG) return f;
  }
  // No wanted pair was free, so any of the three will do, and finish moves the value later if
  // needed. With none free at all the answer is BCHL, whatever it holds.
  const int16_t f = find_free_reg_P20(bit(R_BCHL) | bit(R_DEHL) | bit(R_BCDE), 0x20000, true);
  return f == R_NONE || f == R_NO_REG ? static_cast<int16_t>(R_BCHL) : f;
}

// A new register voper of one register, or of two.
Voper* in_registers(int16_t r0, int16_t r1, int16_t parst) {
  RegRef* a = nullptr;
  RegRef* b = nullptr;
  // A 32-bit register yields both references by itself and r1 is ignored. Otherwise r0 is the low
  // part, and r1, unless it is R_NO_REG, the part above it.
  if (sizeof_reg_P20(r0) == 32) {
    get_reg_P20(r0, &a, &b);
  } else {
    get_reg_P20(r0, &a, nullptr);
    if (r1 != R_NO_REG) get_reg_P20(r1, &b, nullptr);
  }
  return make_reg_voper_P20(a, b, parst);
}

void words_of(int16_t pair, int16_t* high, int16_t* low) { reg_children_P20(pair, high, low); }

// Expects the full 32-bit integer to be in its registers already. Narrower sources are therefore
// extended first, with is_signed matching the way they were extended.
void call_to_float(bool is_signed) {
  call_library_P03(is_signed ? kSignedToFloat : kUnsignedToFloat, 0, -1, nullptr, 0);
}

}  // namespace

// Fills d with copies of the sign bit of s, overwriting A and the flags on the way. A is taken
// first because the sequence works in it.
void sign_extend_byte_P06(int16_t s, int16_t d) {
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  emit_regs(op::LD, R_A, s);
  // RLCA moves bit 7 into carry, and SBC A,A then gives 0 minus carry. For 0x80 the carry is 1 and
  // A becomes 0xFF; for 0x7F it is 0 and A becomes 0.
  emit_instr_P50(op::RLCA, nullptr, nullptr);
  emit_regs(op::SBC, R_A, R_A);
  emit_regs(op::LD, d, R_A);
  release_reg_P20(&a);
}

// The source type is in aux and the target type in parst. Only parsts 1, 3 and 5 count as signed
// here, so the word types 16, 24 and 27 widen with zeros just like 4: 0x8000 of parst 16 becomes
// the long 0x00008000.
Voper* gen_CVM_cast_P06(Cvm* cvm, const Pref& pref) {
  const auto source = static_cast<int16_t>(cvm->aux);
  const auto target = static_cast<int16_t>(cvm->parst);
  Cvm* operand = cvm_left(cvm);
  switch (source) {
    case 1: case 2: return char_to_X(operand, pref, target, source == 1);
    case 3: case 4: case 16: case 24: case 27: return short_to_X(operand, pref, target, source == 3);
    case 5: case 6: return long_to_X(operand, pref, target, source == 5);
    case 8: return float_to_X(operand, pref, target);
    case 25: return banked_ptr_to_X(operand, pref, target);
    default: internal_error_P20("gen_CVM_cast_P06", "bad parst", source, 0);
  }
}

Voper* char_to_X(Cvm* operand, const Pref& pref, int16_t target, bool is_signed) {
  const int16_t source = is_signed ? 1 : 2;
  if (target == 1 || target == 2) return same_size(operand, pref, source, target);
  // The byte is wanted in the low half of the pair that will hold the word, so that just the other
  // half has to be filled. With a preference, the choice is narrowed to the low halves of the
  // caller's pairs.
  if (is_word_parst(target) || target == 25) {
    RegGroup* g = new_group_P20();
    if (pref.group) {
      RegGroup* halves = byte_half_group_P20(pref.group, false);
      intersect_groups_P20(const_group(grp_C_E_L_imm), g, halves, 0x1F8FFFF, true);
      free_group_P20(halves);
      // The intersection works on register bits: a constant stays welcome.
      for (int i = 0; i < g->count; ++i) g->alt[i] |= bit(BIT_IMMEDIATE);
    } else {
      *g = *const_group(grp_C_E_L_imm);
      // The copy took the link of the shared constant group along; it is cleared because g is a
      // private group and is freed below.
      g->link = nullptr;
    }
    Voper* v = evaluate(operand, g, source);
    free_group_P20(g);
    asm_rec* a = v->loc[0];
    // Folded without code: a signed 0x80 becomes 0xFF80, with 0xFF as third byte for a banked
    // pointer, while an unsigned 0x80 becomes 0x0080 with third byte 0.
    if (plain_immediate(a)) {
      int32_t k = a->value & 0xFF;
      const bool negative = is_signed && (k & 0x80);
      if (negative) k |= 0xFF00;
      a->value = k;
      a->flags = kConst16;
      if (target == 25) {
        second_part(v);
        v->loc[1]->value = negative ? 0xFF : 0;
        v->loc[1]->flags = kConst8;
      }
      return finish(v, pref, target);
    }
    int16_t pair = R_NO_REG;
    if (a->kind == AK_IMMEDIATE) {
      RegRef* ref = nullptr;
      pair = get_one_reg_of_P20(preferred_regs_P20(kPairs, &pref, true), false, true, &ref, nullptr);
      const asm_rec lo = reg_op_P50(low_P50(pair));
      emit_instr_P50(op::LD, &lo, a);
      release_voper_P20(v);
      release_reg_P20(&ref);
    } else if (a->kind == AK_REG) {
      // The pair is the parent of the register the byte arrived in. A byte in C makes the pair BC,
      // and B is taken before the extension is written to it.
      const int16_t r = a->reg;
      pair = reg_parent_P20(r);
      const int16_t h = other_reg_half_P20(r);
      RegRef* href = nullptr;
      get_reg_P20(h, &href, nullptr);
      if (is_signed) sign_extend_byte_P06(r, h);
      else emit_reg_const(op::LD, h, 0, 8);
      release_reg_P20(&href);
      release_voper_P20(v);
    } else {
      internal_error_P20("char_to_X - p06", "bad ea", a->kind, 0);
    }
    if (a->kind == AK_IMMEDIATE) {
      if (is_signed) sign_extend_byte_P06(low_P50(pair), high_P50(pair));
      else emit_reg_const(op::LD, high_P50(pair), 0, 8);
    }
    if (target != 25) return finish(in_registers(pair, R_NO_REG, target), pref, target);
    // The third byte repeats the extension byte.
    RegRef* pref_ref = nullptr;
    // The word's pair is held while a register for the third byte is sought, and its halves are
    // masked out as well, so the two parts can't overlap. A is the fallback when no preferred byte
    // register can be had.
    get_reg_P20(pair, &pref_ref, nullptr);
    const LocMask halves = bit(low_P50(pair)) | bit(high_P50(pair));
    LocMask m = preferred_regs_P20(kBytesA & ~halves, &pref, false);
    RegRef* dref = nullptr;
    int16_t d = m ? get_one_reg_of_P20(m, false, false, &dref, nullptr) : static_cast<int16_t>(R_NONE);
    if (d == R_NONE || d == R_NO_REG) d = get_one_reg_of_P20(bit(R_A), false, true, &dref, nullptr);
    emit_regs(op::LD, d, high_P50(pair));
    return finish(make_reg_voper_P20(pref_ref, dref, 25), pref, 25);
  }
  if (target == 5 || target == 6) {
    const int16_t pair = choose_pair(pref, true);
    int16_t hw = 0, lw = 0;
    words_of(pair, &hw, &lw);
    // For a low word in HL, l is L and b is H. The operand is asked for in l itself, so its byte
    // is in its final place before the other three are filled.
    const int16_t l = low_P50(lw), b = high_P50(lw);
    Voper* v = evaluate_mask(operand, bit(l) | bit(BIT_IMMEDIATE), source);
    asm_rec* a = v->loc[0];
    if (plain_immediate(a)) {
      const int32_t k = a->value & 0xFF;
      // The signed case sets all bits above the byte: 0xFE becomes 0xFFFFFFFE, split into 0xFFFE
      // and 0xFFFF.
      make_long_constant(v, static_cast<uint32_t>(is_signed && (k & 0x80) ? k | ~0xFF : k));
      return finish(v, pref, target);
    }
    if (a->kind == AK_IMMEDIATE) {
      const asm_rec lr = reg_op_P50(l);
      emit_instr_P50(op::LD, &lr, a);
    }
    // The operand gives up l before the whole pair is taken, since l is part of that pair.
    release_voper_P20(v);
    Voper* w = in_registers(pair, R_NO_REG, target);
    if (is_signed) {
      sign_extend_byte_P06(l, b);
      emit_regs(op::LD, high_P50(hw), b);
      emit_regs(op::LD, low_P50(hw), b);
    } else {
      // The high word is cleared first, and b then copies a zero from it; a register copy is a
      // byte shorter than loading the constant 0.
      emit_reg_const(op::LD, hw, 0, 16);
      emit_regs(op::LD, b, low_P50(hw));
    }
    return finish(w, pref, target);
  }
  if (target == 8) {
    Voper* v = evaluate(operand, const_group(grp_L_imm), source);
    if (v->loc[0]->kind == AK_IMMEDIATE) emit_instr_P50(op::LD, &kOpL, v->loc[0]);
    release_voper_P20(v);
    // Typed as a float already, though BCHL still holds the integer being extended; the library
    // call turns it into the float in the same registers.
    Voper* w = in_registers(R_BCHL, R_NO_REG, 8);
    if (is_signed) {
      sign_extend_byte_P06(R_L, R_H);
      emit_regs(op::LD, R_B, R_H);
      emit_regs(op::LD, R_C, R_H);
    } else {
      emit_reg_const(op::LD, R_BC, 0, 16);
      emit_regs(op::LD, R_H, R_B);
    }
    call_to_float(is_signed);
    return finish(w, pref, 8);
  }
  internal_error_P20("char_to_X - p06", "bad parst", target, 0);
}

Voper* short_to_X(Cvm* operand, const Pref& pref, int16_t target, bool is_signed) {
  const int16_t source = is_signed ? 3 : 4;
  if (is_word_parst(target)) return same_size(operand, pref, source, target);
  if (target == 1 || target == 2) {
    // Memory operands are welcome as they are: the Z80 stores the low byte first, so the byte
    // wanted lies at the word's own address and no offset is added.
    LocMask m = preferred_regs_P20(kPairs, &pref, true) | bit(BIT_DIRECT) | bit(BIT_IMMEDIATE) | bit(BIT_IND_HL) |
                kIndexed;
    // The Z80 can load a byte through DE or BC only into A, so these forms are offered only if the
    // caller accepts A or has no preference.
    if (!pref.group || group_has_bit_P20(R_A, pref.group)) m |= bit(BIT_IND_DE) | bit(BIT_IND_BC);
    Voper* v = evaluate_mask(operand, m, source);
    asm_rec* a = v->loc[0];
    switch (a->kind) {
      case AK_REG: {
        const int16_t low = low_P50(a->reg);
        release_voper_P20(v);
        return finish(in_registers(low, R_NO_REG, target), pref, target);
      }
      case AK_DIRECT: a->flags = (a->flags & ~SIZE_MASK) | SIZE_16; break;
      case AK_IMMEDIATE:
        // A known number is cut to its low byte, 0x1234 to 0x34. A symbolic one keeps its value,
        // and the flags ask for the byte form.
        if (is_pure_const(a->flags)) {
          a->value &= 0xFF;
          a->flags = kConst8;
        } else {
          a->flags = kReloc8;
        }
        break;
      case AK_INDIRECT: break;
      default: internal_error_P20("short_to_X - p06", "bad char ea", a->kind, 0);
    }
    return finish(v, pref, target);
  }
  if (target == 5 || target == 6) {
    const int16_t pair = choose_pair(pref, false);
    int16_t hw = 0, lw = 0;
    words_of(pair, &hw, &lw);
    Voper* v = evaluate_mask(operand, bit(lw) | bit(BIT_IMMEDIATE), source);
    asm_rec* a = v->loc[0];
    if (plain_immediate(a)) {
      const int32_t k = a->value & 0xFFFF;
      // A signed 0x8000 becomes 0xFFFF8000, an unsigned one 0x00008000.
      make_long_constant(v, static_cast<uint32_t>(is_signed && (k & 0x8000) ? k | ~0xFFFF : k));
      return finish(v, pref, target);
    }
    // The low word stays where the operand arrived. A symbolic constant is loaded into HL instead
    // of lw, so the high word must not be HL too.
    int16_t low_word = lw;
    if (a->kind == AK_IMMEDIATE) {
      low_word = R_HL;
      emit_instr_P50(op::LD, &kOpHL, a);
      if (hw == R_HL) hw = R_BC;
    } else if (a->kind == AK_REG) {
      low_word = a->reg;
    }
    release_voper_P20(v);
    Voper* w = in_registers(low_word, hw, target);
    // With 0x8001 in HL and BC as high word, the sign of H fills C and then B, giving 0xFFFF8001.
    if (is_signed) {
      sign_extend_byte_P06(high_P50(low_word), low_P50(hw));
      emit_regs(op::LD, high_P50(hw), low_P50(hw));
    } else {
      emit_reg_const(op::LD, hw, 0, 16);
    }
    return finish(w, pref, target);
  }
  if (target == 8) {
    Voper* v = evaluate(operand, const_group(grp_HL_imm), source);
    if (v->loc[0]->kind == AK_IMMEDIATE) emit_instr_P50(op::LD, &kOpHL, v->loc[0]);
    release_voper_P20(v);
    Voper* w = in_registers(R_BCHL, R_NO_REG, 8);
    if (is_signed) {
      sign_extend_byte_P06(R_H, R_C);
      emit_regs(op::LD, R_B, R_C);
    } else {
      emit_reg_const(op::LD, R_BC, 0, 16);
    }
    call_to_float(is_signed);
    return finish(w, pref, 8);
  }
  if (target == 25) {
    // Only the caller's first alternative is looked at; if it names no pair, all three are
    // allowed.
    LocMask first = pref.group && pref.group->count ? pref.group->alt[0] & kPairs : 0;
    if (!first) first = kPairs;
    Voper* v = evaluate_mask(operand, first | bit(BIT_IMMEDIATE), source);
    asm_rec* a = v->loc[0];
    if (plain_immediate(a)) {
      const bool negative = is_signed && (a->value & 0x8000);
      second_part(v);
      v->loc[1]->value = negative ? 0xFF : 0;
      v->loc[1]->flags = kConst8;
      return finish(v, pref, 25);
    }
    int16_t r = a->reg;
    if (a->kind == AK_IMMEDIATE) {
      RegRef* ref = nullptr;
      r = get_one_reg_of_P20(first, false, true, &ref, nullptr);
      const asm_rec rr = reg_op_P50(r);
      emit_instr_P50(op::LD, &rr, a);
      release_reg_P20(&ref);
    }
    release_voper_P20(v);
    RegRef* word = nullptr;
    get_reg_P20(r, &word, nullptr);
    const LocMask halves = bit(low_P50(r)) | bit(high_P50(r));
    RegRef* dref = nullptr;
    // A byte register the caller named is tried first, outside the pair that holds the word.
    // Failing that, any other byte register is taken.
    const LocMask m = pref.group && pref.group->count ? pref.group->alt[0] & kBytesA & ~halves : 0;
    int16_t d = m ? get_one_reg_of_P20(m, false, false, &dref, nullptr) : static_cast<int16_t>(R_NONE);
    if (d == R_NONE || d == R_NO_REG) d = get_one_reg_of_P20(kBytesA & ~halves, false, true, &dref, nullptr);
    if (is_signed) sign_extend_byte_P06(high_P50(r), d);
    else emit_reg_const(op::LD, d, 0, 8);
    return finish(make_reg_voper_P20(word, dref, 25), pref, 25);
  }
  internal_error_P20("short_to_X - p06", "bad parst", target, 0);
}

Voper* long_to_X(Cvm* operand, const Pref& pref, int16_t target, bool is_signed) {
  const int16_t source = is_signed ? 5 : 6;
  if (target == 5 || target == 6) return same_size(operand, pref, source, target);
  if (target == 8) {
    Voper* v = evaluate(operand, const_group(grp_P16), source);
    call_to_float(is_signed);
    return finish(v, pref, 8);
  }
  const int bits = parst_size_bits(target);
  if (bits != 8 && bits != 16 && bits != 24) internal_error_P20("long_to_X - p06", "bad parst", target, 0);
  // The pairs are chosen by where their low word lies, so that truncation leaves the result in
  // place: a caller wanting HL gets BCHL or DEHL, one wanting DE gets BCDE.
  LocMask pairs = 0;
  if (!pref.group || group_has_bit_P20(R_HL, pref.group)) pairs |= bit(R_BCHL) | bit(R_DEHL);
  if (pref.group && group_has_bit_P20(R_DE, pref.group)) pairs |= bit(R_BCDE);
  if (!pairs) pairs = bit(R_BCHL) | bit(R_DEHL) | bit(R_BCDE);
  RegGroup* g = new_group_P20();
  g->alt[0] = pairs | bit(BIT_DIRECT) | bit(BIT_IMMEDIATE);
  g->alt[1] = kIndexed;
  g->count = 2;
  Voper* v = evaluate(operand, g, source);
  free_group_P20(g);
  asm_rec* a = v->loc[0];
  if (a->kind == AK_REG) {
    // Truncating a register value emits nothing here: the registers are noted, the operand is
    // released and only the needed ones are taken again. For 0x12345678 in BCHL, a byte is L
    // (0x78), a word HL (0x5678), and a banked pointer HL with C (0x34).
    const int16_t lw = a->reg, hw = v->loc[1]->reg;
    release_voper_P20(v);
    if (bits == 8) return finish(in_registers(low_P50(lw), R_NO_REG, target), pref, target);
    if (bits == 16) return finish(in_registers(lw, R_NO_REG, target), pref, target);
    return finish(in_registers(lw, low_P50(hw), target), pref, target);
  }
  const char* what = bits == 8 ? "bad ea long -> charp" : bits == 16 ? "bad ea long -> short" : "bad ea long -> bptr";
  if (a->kind != AK_DIRECT && a->kind != AK_IMMEDIATE && a->kind != AK_INDIRECT)
    internal_error_P20("long_to_X - p06", what, a->kind, 0);
  if (bits == 24) {
    // A banked pointer keeps both parts, but its upper part is one byte: a high word of 0x0112
    // becomes 0x12. A symbolic high part is switched to the bank form by its flags.
    if (a->kind == AK_IMMEDIATE && v->parts > 1) {
      asm_rec* h = v->loc[1];
      if (is_pure_const(h->flags)) {
        h->value &= 0xFF;
        h->flags = kConst8;
      } else {
        h->flags = kRelocBank;
      }
    }
    return finish(v, pref, target);
  }
  // Dropping the upper part is enough for a value in memory, as its low bytes come first and the
  // address stays the same.
  v->parts = 1;
  if (bits == 8 && a->kind == AK_IMMEDIATE) {
    if (is_pure_const(a->flags)) {
      a->value &= 0xFF;
      a->flags = kConst8;
    } else {
      a->flags = kReloc8;
    }
  }
  return finish(v, pref, target);
}

Voper* banked_ptr_to_X(Cvm* operand, const Pref& pref, int16_t target) {
  // A conversion to the own type: the operand went to the pref already.
  if (target == 25) return execute_cvm_P20(operand, pref);
  const int bits = target == 8 ? 32 : parst_size_bits(target);
  if (bits == 8 || bits == 16) {
    // The caller's pairs, or HL when its first alternative names none, are where the offset word
    // should go.
    LocMask m = pref.group && pref.group->count ? pref.group->alt[0] & kPairs : 0;
    if (!m) m = bit(R_HL);
    LocMask g = m | bit(R_A) | bit(BIT_DIRECT) | bit(BIT_IMMEDIATE) | kIndexed;
    // A plain indirect operand is accepted for a byte only, because the Z80 has no single load of
    // a word through HL, DE or BC.
    if (bits == 8) g |= kIndirect;
    // The third byte also needs a place, though it is dropped below. It may go to A or to a half
    // of a pair not offered for the word; with HL as the only pair, that adds B, C, D and E.
    for (int16_t p : {R_HL, R_BC, R_DE})
      if (!(m & bit(p))) g |= bit(low_P50(p)) | bit(high_P50(p));
    Voper* v = evaluate_mask(operand, g, 25);
    // The register of the third byte is given back before parts drops to 1, after which the voper
    // no longer counts that part.
    if (v->parts > 1 && v->loc_ref[1]) release_reg_P20(&v->loc_ref[1]);
    v->parts = 1;
    asm_rec* a = v->loc[0];
    switch (a->kind) {
      case AK_REG:
        if (bits == 8 && sizeof_reg_P20(a->reg) == 16) {
          const int16_t low = low_P50(a->reg);
          release_voper_P20(v);
          return finish(in_registers(low, R_NO_REG, target), pref, target);
        }
        break;
      case AK_DIRECT:
        if (bits == 16) a->flags = (a->flags & ~SIZE_MASK) | SIZE_16;
        break;
      case AK_IMMEDIATE:
        if (is_pure_const(a->flags)) {
          a->value &= bits == 8 ? 0xFF : 0xFFFF;
          a->flags = bits == 8 ? kConst8 : kConst16;
        } else {
          a->flags = bits == 8 ? kReloc8 : kReloc16;
        }
        break;
      case AK_INDIRECT: break;
      default: internal_error_P20("banked_ptr_to_X - p06", bits == 8 ? "bad char dest" : "bad short dest", a->kind, 0);
    }
    return finish(v, pref, target);
  }
  if (target == 8) {
    // The mask names HL and C, the lower three bytes of BCHL, so zeroing B completes a 32-bit
    // number. It is converted as unsigned because a pointer has no sign.
    Voper* v = evaluate_mask(operand, bit(R_HL) | bit(R_C) | bit(BIT_IMMEDIATE), 25);
    if (v->loc[0]->kind == AK_IMMEDIATE) {
      emit_instr_P50(op::LD, &kOpHL, v->loc[0]);
      if (v->parts > 1) emit_instr_P50(op::LD, &kOpC, v->loc[1]);
    } else if (v->loc[0]->kind != AK_REG) {
      internal_error_P20("banked_ptr_to_X - p06", "bad float dest", v->loc[0]->kind, 0);
    }
    release_voper_P20(v);
    Voper* w = in_registers(R_BCHL, R_NO_REG, 8);
    emit_reg_const(op::LD, R_B, 0, 8);
    call_to_float(false);
    return finish(w, pref, 8);
  }
  if (target == 5 || target == 6) {
    // The third byte is wanted in C or E, the low half of BC or DE, so the high word needs just a
    // zero in its upper half. A caller that accepts only one of BCHL and DEHL rules out the other
    // byte.
    LocMask g = bit(R_HL) | bit(R_C) | bit(R_E) | bit(BIT_DIRECT) | bit(BIT_IMMEDIATE);
    if (pref.group && pref.group->count) {
      const LocMask f = pref.group->alt[0];
      if ((f & bit(R_BCHL)) && !(f & bit(R_DEHL))) g &= ~bit(R_E);
      if ((f & bit(R_DEHL)) && !(f & bit(R_BCHL))) g &= ~bit(R_C);
    }
    Voper* v = evaluate_mask(operand, g, 25);
    asm_rec* a = v->loc[0];
    if (a->kind == AK_REG) {
      const int16_t third = v->parts > 1 ? v->loc[1]->reg : static_cast<int16_t>(R_C);
      // The whole high word is derived from the register of the third byte. For 0x123456 in HL and
      // C, BC is taken and B zeroed, giving 0x00123456 in BCHL.
      const int16_t hw = reg_parent_P20(third);
      const int16_t lw = a->reg;
      release_voper_P20(v);
      Voper* w = in_registers(lw, hw, target);
      emit_reg_const(op::LD, high_P50(hw), 0, 8);
      return finish(w, pref, target);
    }
    if (a->kind == AK_DIRECT || a->kind == AK_IMMEDIATE) {
      if (plain_immediate(a)) {
        if (v->parts > 1) v->loc[1]->value &= 0xFF;
        return finish(v, pref, target);
      }
      RegRef* r0 = nullptr;
      RegRef* r1 = nullptr;
      const int16_t pair = get_one_reg_of_P20(bit(R_BCHL) | bit(R_DEHL) | bit(R_BCDE), false, true, &r0, &r1);
      int16_t hw = 0, lw = 0;
      words_of(pair, &hw, &lw);
      if (a->kind == AK_DIRECT && (v->flags & VF_VOLATILE)) {
        // Only the pointer's own three bytes are read.
        RegRef* acc = nullptr;
        // A direct byte load on the Z80 goes through A, so A is reserved for the whole loop.
        // Offsets 0, 1 and 2 fill the low word's two halves and then the low half of the high
        // word.
        get_reg_P20(R_A, &acc, nullptr);
        const int16_t dest[3] = {low_P50(lw), high_P50(lw), low_P50(hw)};
        for (int i = 0; i < 3; ++i) {
          asm_rec byte = *a;
          inc_op_data_P50(byte, i);
          emit_instr_P50(op::LD, &kOpA, &byte);
          emit_regs(op::LD, dest[i], R_A);
        }
        release_reg_P20(&acc);
        emit_reg_const(op::LD, high_P50(hw), 0, 8);
      } else if (a->kind == AK_DIRECT) {
        const asm_rec l = reg_op_P50(lw), h = reg_op_P50(hw);
        // The second load reads a word at offset 2, whose upper byte isn't part of the pointer.
        // The zero must therefore be written after that load, or the stray byte would stay in the
        // result.
        asm_rec next = *a;
        inc_op_data_P50(next, 2);
        emit_instr_P50(op::LD, &l, a);
        emit_instr_P50(op::LD, &h, &next);
        emit_reg_const(op::LD, high_P50(hw), 0, 8);
      } else {
        emit_reg_const(op::LD, high_P50(hw), 0, 8);
        const asm_rec l = reg_op_P50(lw), bank = reg_op_P50(low_P50(hw));
        emit_instr_P50(op::LD, &l, a);
        // The bank byte comes from part 1 if there is one. Otherwise it is taken from the same
        // symbolic value as the offset, with the flags changed to select its bank.
        asm_rec part = v->parts > 1 ? *v->loc[1] : *a;
        if (v->parts < 2) part.flags = kRelocBank;
        emit_instr_P50(op::LD, &bank, &part);
      }
      release_voper_P20(v);
      return finish(make_reg_voper_P20(r0, r1, target), pref, target);
    }
    if (a->kind == AK_INDIRECT) return finish(v, pref, target);
    internal_error_P20("banked_ptr_to_X - p06", "bad long dest", a->kind, 0);
  }
  internal_error_P20("banked_ptr_to_X - p06", "bad parst", target, 0);
}

// Every integer target uses the same conversion to a 32-bit integer, and narrower ones keep its
// low bytes. 300.0 becomes 0x0000012C, of which a byte target receives 0x2C.
Voper* float_to_X(Cvm* operand, const Pref& pref, int16_t target) {
  if (target == 8) return execute_cvm_P20(operand, pref);
  const int bits = parst_size_bits(target);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) internal_error_P20("float_to_X - p06", "bad parst", target, 0);
  Voper* v = evaluate(operand, const_group(grp_P16), 8);
  if (v->loc[0]->kind != AK_REG) internal_error_P20("float_to_X - p06", "not reg", v->loc[0]->kind, 0);
  call_library_P03(kFloatToLong, 0, -1, nullptr, 0);
  if (bits == 32) return finish(v, pref, target);
  // The registers are released and only the part needed is taken again: L, HL, or HL with C as the
  // third byte of a banked pointer.
  release_voper_P20(v);
  if (bits == 8) return finish(in_registers(R_L, R_NO_REG, target), pref, target);
  if (bits == 16) return finish(in_registers(R_HL, R_NO_REG, target), pref, target);
  return finish(in_registers(R_HL, R_C, target), pref, target);
}

}  // namespace codegen
