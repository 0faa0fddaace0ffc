#include "compiler/codegen/binop.h"
#include "compiler/codegen/compound_asg.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

constexpr int32_t kLoadConst = -178, kLoadDirect = -179, kLoadRelative = -182, kLoadIndirect = -193;

bool is_leaf(const Cvm* c) {
  if (!c) return false;
  if (c->op == kLoadConst) return true;
  const Cvm* a = cvm_left(c);
  return c->op == kLoadIndirect && a && (a->op == kLoadDirect || a->op == kLoadRelative);
}

LocMask group_regs(const RegGroup* g) {
  LocMask m = 0;
  if (!g) return m;
  for (int i = 0; i < g->count; ++i) m |= g->alt[i];
  return m;
}

LocMask with_parts(LocMask m) {
  LocMask out = m;
  for (int r = 0; r < 31; ++r)
    if (m & bit(r)) out |= all_part_regs_P20(r);
  return out;
}

bool allows_stack(const Pref& p) { return p.group && group_has_bit_P20(BIT_PUSHED, p.group); }

bool has_pushed_part(const Voper* v) {
  for (int i = 0; i < v->parts; ++i)
    if (v->loc[i]->kind & AK_PUSHED_BIT) return true;
  return false;
}
bool only_stack(const Pref& p) { return p.group && group_only_pushed_P20(p.group, true); }

bool single_required(const Pref& p) {
  if (!p.group || p.group->count != 1) return false;
  const LocMask m = p.group->alt[0];
  return m == bit(R_HL) || m == bit(R_A) || m == bit(R_BCHL) || m == bit(R_DEHL) || m == bit(R_BCDE);
}

bool at_register(const Voper* v, int16_t r) {
  return v && v->parts >= 1 && v->loc[0]->kind == AK_REG && v->loc[0]->reg == r;
}

// The operand reads a variable that is in a register now, in the size
// the pref asks for: taken first, it is used before anything displaces it.
bool reads_register_copy(const Cvm* c, const Pref& p, bool is_address) {
  if (!c) return false;
  const Cvm* address = c->op == kLoadIndirect ? cvm_left(c) : is_address ? c : nullptr;
  if (!address || (address->op != kLoadDirect && address->op != kLoadRelative)) return false;
  const auto* record = static_cast<const AddressRecord*>(cvm_pointer(address));
  if (!record || !record->am) return false;
  const Voper* v = find_voper_of_var_P30(record->am);
  if (!v || v->loc[0]->kind != AK_REG || is_at_home_P20(v)) return false;
  return parst_bits(v->parst) == parst_bits(p.parst);
}

bool is_own_register_place(const Voper* v, const Pref& p) {
  const asm_rec* home = v->home[0];
  return (p.flags & 2) && v->home_ref && home && home->kind == AK_REG && v->loc[0]->kind == AK_REG &&
         v->loc[0]->reg == home->reg;
}

// A value computed before, waiting in its registers or on the stack.
bool is_held(const Cvm* c) { return c && c->op == kHeldOperandOp; }

// The object of a compound assignment, read as it is or converted.
bool reads_held_operand(const Cvm* c) {
  constexpr int32_t kConversion = -170;
  return is_held(c && c->op == kConversion ? cvm_left(c) : c);
}

}  // namespace

int first_operand_P19(const Cvm* left, const Pref& lp, const Cvm* right, const Pref& rp, bool left_is_address) {
  if (only_stack(lp)) return 1;
  if (only_stack(rp)) return 0;
  // The object of a compound assignment waits in its registers only until
  // it is read: a computed other operand may need them and spill it.
  if (reads_held_operand(left) && !is_leaf(right) && !is_held(right)) return 1;
  if (reads_held_operand(right) && !is_leaf(left) && !is_held(left)) return 0;
  if (allows_stack(lp) != allows_stack(rp)) return allows_stack(lp) ? 1 : 0;
  const bool overlap = (with_parts(group_regs(lp.group) & kRegistersProper) &
                        with_parts(group_regs(rp.group) & kRegistersProper)) != 0;
  if (!overlap && is_leaf(left) != is_leaf(right)) return is_leaf(left) ? 0 : 1;
  const bool left_copy = reads_register_copy(left, lp, left_is_address);
  const bool right_copy = reads_register_copy(right, rp, false);
  if (left_copy != right_copy) return left_copy ? 1 : 0;
  if (single_required(lp) != single_required(rp)) return single_required(lp) ? 0 : 1;
  if (is_leaf(left) != is_leaf(right)) return is_leaf(left) ? 0 : 1;
  const int16_t lw = left ? static_cast<int16_t>(left->word) : 0;
  const int16_t rw = right ? static_cast<int16_t>(right->word) : 0;
  if (lw != rw) return lw > rw ? 1 : 0;
  return 1;
}

void binop_P19(Cvm* left, Pref lp, Cvm* right, Pref rp, int flags, Voper** first, Voper** second,
               int16_t change_reg) {
  const bool required = flags & kBinopRequired;
  int16_t r1 = R_NO_REG, r2 = R_NO_REG;
  if (required) {
    get_required_regs_P20(&lp, &rp, &r1, &r2);
    if (r1 == R_NO_REG) internal_error_P20("binop_P19", "no common reg", 0, 0);
  }
  const bool left_first = first_operand_P19(left, lp, right, rp, flags & kBinopLeftAddress) != 0;
  Cvm* c1 = left_first ? left : right;
  Cvm* c2 = left_first ? right : left;
  Pref p1 = left_first ? lp : rp;
  Pref p2 = left_first ? rp : lp;
  if (flags & kBinopFirstPushed) p1.group = const_group(grp_pushed);
  Voper* v1 = execute_cvm_P20(c1, p1);
  if (change_reg != R_NO_REG && v1->parts == 1 &&
      (v1->loc[0]->kind == AK_REG || v1->loc[0]->kind == AK_INDIRECT) && v1->loc[0]->reg == change_reg)
    v1 = make_vop_temp_P20(v1, &p1, false);
  else if (change_reg != R_NO_REG)
    p2.flags |= 1;
  if (required && (flags & kBinopTemporaries)) p2.flags |= 1;
  // A first operand wholly on the stack has no register to keep; nor has
  // a register variable given as the place to write: its register keeps
  // its rank, and whoever needs it pushes the variable aside.
  bool on_stack = v1->parts > 0;
  for (int i = 0; i < v1->parts; ++i)
    if (!(v1->loc[i]->kind & AK_PUSHED_BIT)) on_stack = false;
  const bool kept = !on_stack && !is_own_register_place(v1, p1);
  if (kept) {
    set_register_priority_P20(v1, kTempLevel | static_cast<uint32_t>(codegen_state().cvm_depth));
    log_spill_voper_P21(v1);
  }
  RegGroup* narrowed = nullptr;
  if (!allows_stack(p1) && p2.group) {
    narrowed = restricted_group_vop_P20(p2.group, v1, false);
    if (narrowed) p2.group = narrowed;
  }
  Voper* v2 = execute_cvm_P20(c2, p2);
  if (kept) {
    if (logout_spill_voper_P21(&v1)) {
      // A first operand that may stay on the stack goes there whole when
      // its pushed parts find no registers to come back into.
      bool whole = false;
      if (allows_stack(p1) && !has_pushed_part(v2) && !spilled_parts_fit_P21(v1, v2)) whole = spill_whole_P21(v1);
      push_spilled_parts_P21(v1);
      spill_done_P21();
      if (!whole) restore_spilled_voper_stack_P21(v1, &p1, &p2, &v2);
    }
    set_register_priority_P20(v1, kLockedLevel);
  }
  if (narrowed) free_group_P20(narrowed);
  p2.group = left_first ? rp.group : lp.group;
  if (p1.usage == 5) p1.usage = 1;
  if (p2.usage == 5) p2.usage = 1;
  v1 = result_to_pref(v1, p1);
  v2 = result_to_pref(v2, p2);
  Voper* l = left_first ? v1 : v2;
  Voper* r = left_first ? v2 : v1;
  if (required && !at_register(l, r1) && at_register(r, r1)) std::swap(l, r);
  *first = l;
  *second = r;
}

}  // namespace codegen
