/*
 * Emits code for the products, quotients and remainders of CVM nodes and moves each result to the
 * place its consumer prefers. A product is first offered to mul_optimize, which builds a few
 * constant factors from additions; when that gives null, binop_P19 places both operands and they
 * are multiplied by MLT or by a run-time routine. Division and remainder have no short form here
 * and go straight to a routine. The routine paths keep one order: place the operands, call, then
 * let routine_result give them up and claim the result register.
 */
#include "compiler/codegen/mul_div.h"

#include <utility>

#include "compiler/codegen/add_sub.h"
#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binop.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/operator_forms.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

constexpr LocMask kByteRegs = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L);
constexpr int kMulChar = 8, kMulShort = 20, kMulLong = 33, kMulFloat = 63;

// The steps of a constant factor: d doubles R, s saves R in t, a adds t.
const char* factor_steps(int32_t k) {
  // Starting from x, factor 10 runs as dsdda: 2x, save 2x, 4x, 8x, then 8x + 2x = 10x. A factor
  // outside the list, powers of two included, gives null and takes the general path.
  switch (k) {
    case 3: return "sda";
    case 5: return "sdda";
    case 6: return "dsda";
    case 9: return "sddda";
    case 10: return "dsdda";
    case 12: return "ddsda";
    default: return nullptr;
  }
}

bool is_reg(const Voper* v) { return v->loc[0]->kind == AK_REG; }

// A + (B..L) pairs: the two halves of one pair, else the pair to load.
Voper* mlt_product(Voper* r, Voper* o, const Pref& pref, int16_t parst, LocMask m) {
  // MLT writes the 16-bit product of a pair's halves over the pair itself, so neither operand
  // survives there. The low byte is the product modulo 256, the same for signed and unsigned
  // bytes: FFh * 02h = 01FEh, and FEh is also -1 * 2.
  RegRef* pair_ref = nullptr;
  RegRef* half_ref = nullptr;
  int16_t p = R_NO_REG;
  // A register operand, if there is one, becomes r; the product does not depend on the order.
  if (!is_reg(r)) std::swap(r, o);
  // The other half of r's pair taken from a register variable would be
  // pushed with the whole pair and popped over the product: both are
  // then loaded into a free pair.
  const bool half_free =
      is_reg(r) && find_free_reg_P20(bit(other_reg_half_P20(r->loc[0]->reg)), kTempLevel, false) != R_NONE;
  if (is_reg(r) && is_reg(o) && o->loc[0]->reg == other_reg_half_P20(r->loc[0]->reg)) {
    p = reg_parent_P20(r->loc[0]->reg);
  } else if (!half_free) {
    LocMask pairs = word_regs_for_P20(m);
    if (!any_reg_gettable_P20(pairs)) pairs = bit(R_HL) | bit(R_BC) | bit(R_DE);
    p = get_one_reg_of_P20(pairs, false, true, &pair_ref, nullptr);
    const asm_rec lo = reg_op_P50(low_P50(p)), hi = reg_op_P50(high_P50(p));
    emit_instr_P50(op::LD, &lo, r->loc[0]);
    emit_instr_P50(op::LD, &hi, o->loc[0]);
  } else {
    p = reg_parent_P20(r->loc[0]->reg);
    const int16_t h = other_reg_half_P20(r->loc[0]->reg);
    get_reg_P20(h, &half_ref, nullptr);
    const asm_rec hr = reg_op_P50(h);
    emit_instr_P50(op::LD, &hr, o->loc[0]);
  }
  emit_reg(op::MLT, p);
  release_voper_P20(r);
  release_voper_P20(o);
  // The references taken above are dropped before the low half is claimed again as a byte
  // temporary of its own. The high half is not claimed.
  if (half_ref) release_reg_P20(&half_ref);
  if (pair_ref) release_reg_P20(&pair_ref);
  RegRef* low = nullptr;
  get_reg_P20(low_P50(p), &low, nullptr);
  return result_to_pref(make_reg_voper_P20(low, nullptr, parst), pref);
}

}  // namespace

Voper* mul_optimize(Cvm* cvm, const Pref& pref) {
  // Each refusal comes before execute_cvm_P20, so after a null the caller can still evaluate both
  // operands itself.
  if (opt_level() <= 4) return nullptr;
  int32_t k = 0;
  Cvm* other = nullptr;
  if (!constant_operand_P02(cvm, &k, &other)) return nullptr;
  const auto parst = static_cast<int16_t>(cvm->parst);
  if (parst < 1 || parst > 4) return nullptr;
  const char* steps = factor_steps(k);
  if (!steps) return nullptr;
  const bool word = parst >= 3;
  // Flag 1 asks for a temporary, because the additions overwrite the register. A word is worked in
  // HL, which ADD HL,HL can double, and a byte in A.
  Voper* x = execute_cvm_P20(other, operand_pref(const_group(word ? grp_HL : grp_A), parst, 1));
  RegRef* t_ref = nullptr;
  const int16_t t = get_one_reg_of_P20(word ? bit(R_BC) | bit(R_DE) : kByteRegs, false, true, &t_ref, nullptr);
  const int16_t r = word ? R_HL : R_A;
  // The sums wrap at 8 or 16 bits just as the product does, so signedness needs no separate form:
  // the byte 100 times 3 leaves 300 - 256 = 44.
  for (const char* s = steps; *s; ++s) {
    if (*s == 'd') emit_regs(op::ADD, r, r);
    if (*s == 's') emit_regs(op::LD, t, r);
    if (*s == 'a') emit_regs(op::ADD, r, t);
  }
  release_reg_P20(&t_ref);
  leave_variable_bytes(x);
  return result_to_pref(x, pref);
}

Voper* gen_CVM_mul_P02(Cvm* cvm, const Pref& pref) {
  if (Voper* v = mul_optimize(cvm, pref)) return v;
  const auto parst = static_cast<int16_t>(cvm->parst);
  ConstGroup g = grp_empty;
  uint32_t pref_flags = 0;
  int binop_flags = 0;
  int16_t change = R_NO_REG;
  const bool hd = on_hd64180();
  switch (parst) {
    case 1: case 2:
      if (hd) {
        g = grp_r8_iHL_imm_or_idx;
        pref_flags = 1;
      } else {
        g = grp_B_A;
        change = R_A;
      }
      break;
    case 3: case 4:
      g = grp_BC_DE;
      change = R_DE;
      break;
    case 5: case 6: case 8:
      g = grp_P16_or_pushed;
      pref_flags = 1;
      binop_flags = kBinopRequired | kBinopFirstPushed;
      break;
    default: internal_error_P20("gen_CVM_mul_P02", "bad parst", parst, 0);
  }
  // Worked out before the operands are placed, and used only by mlt_product.
  const LocMask m = hd ? preferred_regs_P20(kByteRegs, &pref, true) : 0;
  Voper* r = nullptr;
  Voper* o = nullptr;
  binop_P19(cvm_left(cvm), operand_pref(const_group(g), parst, pref_flags), cvm_right(cvm),
            operand_pref(const_group(g), parst, pref_flags), binop_flags, &r, &o, change);
  int16_t product = R_A;
  switch (parst) {
    case 1: case 2:
      if (hd) return mlt_product(r, o, pref, parst, m);
      // Both sides were offered the same group, so either may have landed in A. The one in A has
      // to be r, which routine_result takes as the operand whose register the product replaces.
      if (r->loc[0]->reg != R_A) std::swap(r, o);
      call_library_P03(kMulChar, 0, -1, nullptr, 0);
      break;
    case 3: case 4:
      if (!is_reg(r) || r->loc[0]->reg != R_DE) std::swap(r, o);
      call_library_P03(kMulShort, 0, -1, nullptr, 0);
      product = R_DE;
      break;
    default:
      if (!is_reg(r)) std::swap(r, o);
      call_library_P03(parst == 8 ? kMulFloat : kMulLong, 0, -1, nullptr, 0);
      product = R_BCHL;
      break;
  }
  return result_to_pref(routine_result(r, o, product, parst), pref);
}

Voper* gen_CVM_divmod_P02(Cvm* cvm, const Pref& pref) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  // Division does not commute, so each side has a group of its own and the operands are not
  // swapped afterwards as they are for a product.
  ConstGroup lg = grp_empty, rg = grp_empty;
  uint32_t right_flags = 0;
  int row = 0;
  switch (parst) {
    case 1: lg = grp_A; rg = grp_B; row = 0; break;
    case 2: lg = grp_A; rg = grp_B; row = 1; break;
    case 3: lg = grp_DE; rg = grp_BC; row = 2; break;
    case 4: lg = grp_DE; rg = grp_BC; row = 3; break;
    case 5: lg = grp_P16; rg = grp_pushed; right_flags = 1; row = 4; break;
    case 6: lg = grp_P16; rg = grp_pushed; right_flags = 1; row = 5; break;
    case 8: lg = grp_P16; rg = grp_pushed; right_flags = 1; row = 6; break;
    default: internal_error_P20("gen_CVM_divmod_P02", "bad parst", parst, 0);
  }
  // Quotient and remainder routines by parst row; 0: none (a float remainder).
  static constexpr int kDiv[7] = {5, 4, 17, 16, 35, 34, 64};
  static constexpr int kMod[7] = {7, 6, 19, 18, 37, 36, 0};
  // Op -152 takes the quotient routine, another op the remainder. With parst 4 the row is 3:
  // routine 16 divides, routine 18 gives the remainder, and either result is taken from DE.
  const int code = cvm->op == -152 ? kDiv[row] : kMod[row];
  if (code == 0) internal_error_P20("gen_CVM_divmod_P02", "bad parst", parst, 0);
  Voper* dividend = nullptr;
  Voper* divisor = nullptr;
  binop_P19(cvm_left(cvm), operand_pref(const_group(lg), parst, 1), cvm_right(cvm),
            operand_pref(const_group(rg), parst, right_flags), 0, &dividend, &divisor, R_NO_REG);
  call_library_P03(code, 0, -1, nullptr, 0);
  const int16_t result = row < 2 ? static_cast<int16_t>(R_A) : row < 4 ? static_cast<int16_t>(R_DE) : static_cast<int16_t>(R_BCHL);
  return result_to_pref(routine_result(dividend, divisor, result, parst), pref);
}

}  // namespace codegen
