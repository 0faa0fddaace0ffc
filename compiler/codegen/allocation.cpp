#include "compiler/codegen/allocation.h"

#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

AllocState& al() { return codegen_state().alloc; }

constexpr LocMask kDEFamily = bit(R_DE) | bit(R_D) | bit(R_E);                // 0x64
constexpr LocMask kIYFamily = bit(R_IY) | bit(R_IYH) | bit(R_IYL);            // 0x1a00
constexpr LocMask kBCFamily = bit(R_BC) | bit(R_B) | bit(R_C);                // 0x1a
constexpr LocMask kWordRegs = bit(R_HL) | bit(R_BC) | bit(R_DE);
constexpr LocMask kByteRegs = 0x81f8;  // B C D E H L A
constexpr LocMask kPairBits = bit(R_BCHL) | bit(R_DEHL) | bit(R_BCDE);
constexpr LocMask kIndirectRegs = bit(BIT_IND_HL) | bit(BIT_IND_DE) | bit(BIT_IND_BC);

[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

int16_t base_of_place(int r) {
  switch (r) {
    case BIT_IND_HL: return R_HL;
    case BIT_IND_DE: return R_DE;
    case BIT_IND_BC: return R_BC;
    case BIT_IND_IX: return R_IX;
    case BIT_IND_IY: return R_IY;
    default: return -1;
  }
}

int16_t home_register(const Voper* v) { return v->home[0] ? v->home[0]->reg : int16_t{R_NONE}; }

}  // namespace

void restart_P20(int reg) { throw CodegenRestart{reg}; }

int16_t get_reg_P20(int r, RegRef** first, RegRef** second) {
  if (*first || (second && *second)) fail("get_reg_P20", "already locked", r);
  switch (r) {
    case R_BCHL: get_reg_P20(R_BC, second, nullptr); get_reg_P20(R_HL, first, nullptr); return static_cast<int16_t>(r);
    case R_DEHL: get_reg_P20(R_DE, second, nullptr); get_reg_P20(R_HL, first, nullptr); return static_cast<int16_t>(r);
    case R_BCDE: get_reg_P20(R_BC, second, nullptr); get_reg_P20(R_DE, first, nullptr); return static_cast<int16_t>(r);
    default: break;
  }
  if (const int16_t base = base_of_place(r); base >= 0) {
    get_reg_P20(base, first, nullptr);
    return static_cast<int16_t>(r);
  }
  get_this_reg_P32(find_reg_P32(r), kLockedLevel, first);
  al().used_regs |= bit(r);
  if (sizeof_reg_P20(r) == 8 && r != R_A) al().used_regs |= bit(reg_parent_P20(r));
  return static_cast<int16_t>(r);
}

void release_reg_P20(RegRef** ref) {
  if (!*ref) return;
  if ((*ref)->regno == codegen_state().fp_reg) fail("release_reg_P20", "attempt to release fp", (*ref)->regno);
  release_reg_P32(*ref);
  *ref = nullptr;
}

void flush_reg_P20(int r) {
  RegRef* ref = nullptr;
  get_reg_P20(r, &ref, nullptr);
  release_reg_P20(&ref);
}

void lock_not_released_P20(const RegRef* ref) {
  fail("lock_not_released_P20", "not unlocked", ref->regno, static_cast<int32_t>(ref->priority));
}

void release_all_reg_refs_P20() { release_all_refs_P32(); }

int possible_to_get_reg_P20(int r) {
  const RegDesc* d = find_reg_or_null(r);
  if (!d) fail("possible_to_get_reg_P20", "bad reg", r);
  const uint32_t level = level_of(d->priority);
  if (level <= kTempLevel) return 1;
  const bool removable = r == R_DE || r == R_D || r == R_E || r == R_IY || r == R_IYL || r == R_IYH;
  return removable && level == kRegvarLevel ? 1 : 0;
}

int any_reg_gettable_P20(LocMask mask) {
  for (int r = 0; r <= 30; ++r)
    if ((mask & bit(r)) && find_reg_or_null(r) && possible_to_get_reg_P20(r)) return 1;
  return 0;
}

int group_has_gettable_reg_P20(const RegGroup* group) {
  for (int i = 0; i < group->count; ++i)
    if (any_reg_gettable_P20(group->alt[i] & kRegistersProper)) return 1;
  return 0;
}

int reg_in_use_P20(int r) {
  const RegDesc* d = find_reg_or_null(r);
  if (!d) fail("reg_in_use_P20", "bad reg", r);
  return level_of(d->priority) == 0 ? 1 : 0;
}

int16_t find_best_free_reg_P20(LocMask mask, uint32_t limit, uint32_t* priority) {
  mask &= kRegistersProper;
  if (!mask) return R_NONE;
  int16_t best = R_NONE;
  uint32_t best_priority = 0;
  for (int16_t r = 0; r < 32; ++r) {
    if (!(mask & bit(r))) continue;
    const RegDesc* d = find_reg_or_null(r);
    if (!d) fail("find_best_free_reg_P20", "unknown reg", r);
    if (level_of(d->priority) > limit) continue;
    // At equal priority the lower number stays; the register-content
    // tracker, once there, decides ties at the limit's own level.
    if (best == R_NONE || d->priority < best_priority) {
      best = r;
      best_priority = d->priority;
    }
  }
  if (best == R_NONE || !possible_to_get_reg_P20(best)) return R_NONE;
  if (priority) *priority = best_priority;
  return best;
}

int16_t find_free_reg_P20(LocMask mask, uint32_t limit, bool expand) {
  if (!(mask & kPairBits)) {
    const LocMask m = expand ? indirect_to_base_mask_P20(mask) : mask;
    const int16_t r = find_best_free_reg_P20(m, limit, nullptr);
    if (r == R_NONE || (mask & bit(r))) return r;
    return reg_to_indreg_P20(r, true);
  }
  int16_t best = R_NONE;
  uint64_t best_sum = 0x7fffffff;
  auto weigh = [&](int16_t pair, int16_t high, int16_t low, bool strict) {
    uint32_t ph = 0, pl = 0;
    if (find_best_free_reg_P20(bit(high), limit, &ph) == R_NONE) return;
    if (find_best_free_reg_P20(bit(low), limit, &pl) == R_NONE) return;
    const uint64_t sum = uint64_t{ph} + pl;
    if (!strict || sum < best_sum) {
      best = pair;
      best_sum = sum;
    }
  };
  if (mask & bit(R_BCHL)) weigh(R_BCHL, R_BC, R_HL, false);
  auto with_de = [&](int16_t pair, int16_t high, int16_t low) {
    bool pushed = false;
    if ((al().regvar_mask & all_part_regs_P20(R_DE)) && best != R_BCHL) {
      push_aside_regvars_P20(R_DE);
      pushed = true;
    }
    weigh(pair, high, low, true);
    if (pushed && best == R_NONE) restart_P20(kRestartDE);
  };
  if (mask & bit(R_BCDE)) with_de(R_BCDE, R_BC, R_DE);
  if (mask & bit(R_DEHL)) with_de(R_DEHL, R_DE, R_HL);
  if (best == R_NONE) fail("find_free_reg_P20", "reg32 not found", static_cast<int32_t>(mask));
  return best;
}

int16_t get_one_reg_of_P20(LocMask mask, bool expand, bool must, RegRef** first, RegRef** second) {
  for (;;) {
    const int16_t r = find_free_reg_P20(mask, kTempLevel, expand);
    if (r != R_NONE) return get_reg_P20(r, first, second);
    if (!must) return R_NONE;
    if ((al().regvar_mask & kDEFamily) && (mask & kDEFamily)) {
      push_aside_regvars_P20(R_DE);
      continue;
    }
    fail("get_one_reg_of_P20", "no success", static_cast<int32_t>(mask), r);
  }
}

int16_t find_regs_from_group_P20(const Voper* v, const RegGroup* group, int16_t* second) {
  bool expand = v == nullptr;
  *second = R_NONE;
  if (v && v->loc[0] && v->loc[0]->kind == AK_FRAME_ADDR && group_has_bit_P20(R_HL, group)) return R_HL;
  LocMask last = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < group->count; ++i) {
      const LocMask alt = group->alt[i];
      const LocMask low = alt & 0xffffffffu;
      if (!low) continue;
      last = alt;
      if ((low & kByteRegs) && (low & kWordRegs)) {
        const int16_t r1 = find_free_reg_P20(low & kWordRegs, kRegvarLevel, expand);
        if (r1 == R_NONE) continue;
        const int16_t r2 = find_free_reg_P20(low & kByteRegs & ~part_regs_P20(r1), kRegvarLevel, expand);
        if (r2 == R_NONE) continue;
        *second = r2;
        return r1;
      }
      if (v && v->loc[0] && v->loc[0]->kind == AK_INDIRECT && v->loc[0]->reg != R_IX && v->loc[0]->reg != R_IY &&
          !(low & kRegistersProper) && (low & kIndirectRegs))
        expand = true;
      const int16_t r = find_free_reg_P20(alt, kRegvarLevel, expand);
      switch (r) {
        case R_NONE: continue;
        case R_BCHL: *second = R_BC; return R_HL;
        case R_DEHL: *second = R_DE; return R_HL;
        case R_BCDE: *second = R_BC; return R_DE;
        default: return r;
      }
    }
    if (group_has_bit_P20(BIT_PUSHED, group)) return BIT_PUSHED;
    expand = true;
  }
  fail("find_regs_from_group_P20", "no register", static_cast<int32_t>(last));
}

int16_t get_reg_from_group_P20(const RegGroup* group, RegRef** ref) {
  int16_t second = R_NONE;
  const int16_t r = find_regs_from_group_P20(nullptr, group, &second);
  if (second != R_NONE) fail("get_reg_from_group_P20", "two registers", r, second);
  return get_reg_P20(r, ref, nullptr);
}

LocMask regs_at_level_P20(uint32_t level) {
  LocMask m = 0;
  for (const RegDesc& d : codegen_state().descs.descs)
    if (level_of(d.priority) >= level) m |= bit(d.regno);
  return m;
}

int16_t get_reg_exclude_voper_P20(LocMask mask, const RegGroup* group, const Voper* a, const Voper* b,
                                  RegRef** first, RegRef** second) {
  for (const Voper* v : {a, b})
    if (v && v->loc[0] && (v->loc[0]->kind == AK_REG || v->loc[0]->kind == AK_INDIRECT) && v->loc[0]->reg < 64)
      mask &= ~bit(v->loc[0]->reg);
  if (group)
    for (int i = 0; i < group->count; ++i)
      if (group->alt[i] & mask) {
        mask &= group->alt[i];
        break;
      }
  if (!mask) fail("get_reg_exclude_voper_P20", "no reg");
  return get_one_reg_of_P20(mask, false, true, first, second);
}

namespace {
LocMask first_alternative(const Pref* p) { return p && p->group && p->group->count ? p->group->alt[0] & 0xffffffffu : 0; }
}  // namespace

void get_required_regs_P20(const Pref* p1, const Pref* p2, int16_t* r1, int16_t* r2) {
  LocMask m = split_pair_mask_P20(first_alternative(p1) | first_alternative(p2));
  if (!m) fail("get_required_regs_P20", "no required regs");
  int16_t top = R_NONE;
  for (int16_t r = 16; r >= 0; --r)
    if (m & bit(r)) {
      top = r;
      break;
    }
  if (top == R_NONE) fail("get_required_regs_P20", "no required regs");
  *r1 = top;
  const LocMask rest = m & ~bit(top);
  *r2 = R_NONE;
  if (!rest) return;
  if (rest & (rest - 1)) {
    const LocMask beyond = rest & (rest - 1);
    fail("get_required_regs_P20", "too many required regs", static_cast<int32_t>(beyond), static_cast<int32_t>(rest & ~beyond));
  }
  for (int16_t r = 0; r < 64; ++r)
    if (rest & bit(r)) *r2 = r;
  order_register_pair_P20(r1, r2);
}

void load_required_reg_P20(const Pref* p1, const Pref* p2) {
  const LocMask a = first_alternative(p1), b = first_alternative(p2);
  const LocMask common = a & b & kRegistersProper;
  if (!common) fail("load_required_reg_P20", "no common reg", static_cast<int32_t>(a), static_cast<int32_t>(b));
  for (int r = 0; r < 25; ++r)
    if (common & bit(r)) spill_reg_users_P21(r);
}

LocMask preferred_regs_P20(LocMask mask, const Pref* pref, bool keep) {
  if (!pref || !pref->group) return mask;
  LocMask named = 0;
  for (int i = 0; i < pref->group->count; ++i) named |= pref->group->alt[i];
  if (pref->usage == 5) named = indirect_to_base_mask_P20(named);
  LocMask m = mask & named & ~fp_mask_P20() & ~regs_at_level_P20(kLockedLevel);
  if (!m) return keep ? mask : 0;
  return m;
}

RegGroup* intersect_groups_P20(const RegGroup* group, RegGroup* out, const RegGroup* other, LocMask mask, bool keep) {
  LocMask free = 0;
  for (int i = 0; i < other->count; ++i) free |= other->alt[i];
  free &= kRegistersProper & ~fp_mask_P20() & ~regs_at_level_P20(kLockedLevel);
  if ((group_low_union_P20(group) & free) || !keep)
    return restricted_group_reg_P20(group, out, static_cast<uint32_t>(free | ~mask));
  RegGroup* link = out->link;
  *out = *group;
  out->link = link;
  return out;
}

// --- expressions ----------------------------------------------------------------------

void start_cvm_expression_P20() {
  AllocState& a = al();
  if (a.cvm_nest_count < 0) fail("start_cvm_expression_P20", "negative nest count", a.cvm_nest_count);
  if (a.cvm_nest_count == 0) {
    a.expression_mark = get_current_node_P50();
    a.spilled_regs_mask = 0;
    a.regs_short_flag = false;
  }
  ++a.cvm_nest_count;
}

void reset_cvm_expression_P20() {
  AllocState& a = al();
  a.cvm_nest_count = 0;
  a.expression_mark = nullptr;
  a.regs_short_flag = false;
}

void push_aside_regvars_P20(int r) {
  AllocState& a = al();
  for (Voper* v = find_next_voper_P30(nullptr); v; v = find_next_voper_P30(v)) {
    if (!v->home_ref) continue;
    const int16_t reg = v->home_ref->regno;
    if (!(affected_registers_P20(bit(reg)) & bit(r))) continue;
    if (v->refs > 0) restart_P20(reg);
    uncache_voper_P20(v);
    release_reg_P32(v->home_ref);
    v->home_ref = nullptr;
    a.regvar_mask &= ~bit(reg);
    v->flags |= VF_PUSHED_ASIDE;
    a.spilled_regs_mask |= bit(reg);
    if (v->loc_ref[0]) {
      release_reg_P32(v->loc_ref[0]);
      v->loc_ref[0] = nullptr;
    }
    v->loc[0]->kind = AK_NONE;
  }
}

void end_cvm_expression_at_jump_P20() {
  AllocState& a = al();
  --a.cvm_nest_count;
  a.regs_short_flag = true;
  if (a.spilled_regs_mask & kDEFamily) restart_P20(kRestartDE);
  if (a.spilled_regs_mask & kIYFamily) restart_P20(kRestartIY);
}

void end_cvm_expression_P20() {
  AllocState& a = al();
  CodegenState& s = codegen_state();
  if (--a.cvm_nest_count > 0) return;
  if (a.regs_short_flag) {
    if (s.de_regvars_allowed) restart_P20(kRestartDE);
    if (s.iy_regvars_allowed) restart_P20(kRestartIY);
  }
  const LocMask spilled = a.spilled_regs_mask;
  if (!spilled) return;
  // The pairs are saved whole: a register variable assigned meanwhile in
  // a saved pair, pushed aside or in the other half of the pair, would
  // get its old value back.
  LocMask saved_pairs = 0;
  for (LocMask family : {kIYFamily, kDEFamily, kBCFamily})
    if (spilled & family) saved_pairs |= family;
  for (Voper* v = find_next_voper_P30(nullptr); v; v = find_next_voper_P30(v))
    if ((v->flags & VF_PUSHED_ASIDE) || v->home_ref)
      if ((v->flags & VF_ASSIGNED) && (all_part_regs_P20(home_register(v)) & saved_pairs))
        restart_P20(home_register(v));
  // The saved registers are pushed where the expression began and popped
  // here, in the reverse order.
  struct Saved {
    int16_t reg;
    int32_t number;
  };
  Saved saved[3];
  int n = 0;
  start_patch_P50(a.expression_mark, false);
  if (spilled & kIYFamily) {
    saved[n] = {R_IY, 0};
    push_reg_P21(R_IY, &saved[n++].number);
    a.iy_regvar_profit -= 4;
  }
  if (spilled & kDEFamily) {
    saved[n] = {R_DE, 0};
    push_reg_P21(R_DE, &saved[n++].number);
    a.de_regvar_profit -= 2;
  }
  if (spilled & kBCFamily) {
    saved[n] = {R_BC, 0};
    push_reg_P21(R_BC, &saved[n++].number);
  }
  end_patch_P50();
  while (n > 0) {
    --n;
    pop_reg_P21(saved[n].reg, &saved[n].number);
  }
  if ((spilled & kDEFamily) && a.de_regvar_profit <= 0 && s.de_regvars_allowed) restart_P20(kRestartDE);
  if ((spilled & kIYFamily) && a.iy_regvar_profit <= 0 && s.iy_regvars_allowed) restart_P20(kRestartIY);
  for (Voper* v = find_next_voper_P30(nullptr); v; v = find_next_voper_P30(v)) {
    if (!(v->flags & VF_PUSHED_ASIDE)) continue;
    const int16_t reg = home_register(v);
    get_this_reg_P32(find_reg_P32(reg), kRegvarLevel, &v->home_ref);
    point_home(v);
    v->flags &= ~VF_PUSHED_ASIDE;
    a.regvar_mask |= bit(reg);
  }
  a.spilled_regs_mask = 0;
}

}  // namespace codegen
