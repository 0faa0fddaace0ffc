// The binding questions around changing a value in its register: whether
// the register may be overwritten, turning a voper into a changeable
// temporary, whether a voper already satisfies a requirement, and dropping
// cached copies.
#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

bool on_fp(const asm_rec* a) { return a->reg == codegen_state().fp_reg; }
bool is_regvar_reg(int r) { return r >= 0 && r < 64 && (codegen_state().alloc.regvar_mask & bit(r)); }

// Other live vopers sharing a register with v, with or without pending
// references.
template <typename F>
void for_sharers(const Voper* v, const Voper* also_not, F f) {
  // Taken once before the walk, so what f does to other vopers cannot change which registers count
  // as shared.
  const LocMask mine = affected_registers_P20(voper_reg_mask_P20(v) & kRegistersProper);
  for (Voper *o = find_next_voper_P30(nullptr), *next = nullptr; o; o = next) {
    next = find_next_voper_P30(o);
    if (o == v || o == also_not) continue;
    if (voper_reg_mask_P20(o) & kRegistersProper & mine) f(o);
  }
}

// The copy is moved into its pref while the original still holds its
// registers: an exchange of DE and HL would move the original too.
Voper* copy_without_exchange(MoveToPrefFn move, Voper* copy, Pref* pref) {
  struct Bar {
    Bar() { ++codegen_state().exchanges_barred; }
    ~Bar() { --codegen_state().exchanges_barred; }
  } bar;
  return move(copy, pref);
}

}  // namespace

void set_move_to_pref_hook(MoveToPrefFn move) { codegen_state().move_to_pref = move; }

void init_pref_P20(Pref* pref, RegGroup* group, int16_t usage, int16_t parst) {
  *pref = {group, 0, usage, parst, nullptr};
}

// Builds a new group without the places that v occupies; the caller frees it with free_group_P20.
// With v in D, both D and its parent DE are removed: the alternatives {D, E} and {DE} become {E}
// alone, as emptied ones are dropped. With must false the result may be empty.
RegGroup* restricted_group_vop_P20(const RegGroup* group, const Voper* v, bool must) {
  LocMask remove = 0;
  for (int i = 0; i < v->parts; ++i) {
    const asm_rec* a = v->loc[i];
    if (a->kind & AK_PUSHED_BIT) {
      remove |= bit(BIT_PUSHED);
      continue;
    }
    switch (a->kind) {
      case AK_REG:
        if (sizeof_reg_P20(a->reg) == 32) break;
        remove |= bit(a->reg);
        if (a->reg != R_A && sizeof_reg_P20(a->reg) == 8) remove |= bit(reg_parent_P20(a->reg));
        break;
      case AK_DIRECT: remove |= bit(BIT_DIRECT); break;
      case AK_IMMEDIATE: remove |= bit(BIT_IMMEDIATE); break;
      case AK_INDIRECT:
        // The parts of a pointer register go too: loading one of them would destroy the address.
        if (!on_fp(a)) remove |= all_part_regs_P20(a->reg);
        break;
      case AK_PORT: remove |= bit(BIT_PORT); break;
      default: fail("restricted_group_vop_P20", "illegal EA", a->kind);
    }
  }
  RegGroup* g = new_group_P20();
  LocMask last = 0;
  for (int i = 0; i < group->count; ++i) {
    last = group->alt[i] & ~remove;
    if (last) g->alt[g->count++] = last;
  }
  if (g->count == 0 && must)
    fail("restricted_group_vop_P20", "nothing left", static_cast<int32_t>(last), static_cast<int32_t>(last >> 32));
  return g;
}

// Both sides are widened, so a mask of D also reaches a copy in DE. Vopers without a home are left
// alone, having no other place that holds the value.
void uncache_regs_P20(LocMask mask) {
  const LocMask affected = affected_registers_P20(mask & kRegistersProper) | (mask & ~kRegistersProper);
  for (Voper *v = find_next_voper_P30(nullptr), *next = nullptr; v; v = next) {
    next = find_next_voper_P30(v);
    if (v->home[0] && (affected_registers_P20(voper_reg_mask_P20(v) & kRegistersProper) & affected))
      uncache_voper_P20(v);
  }
}

// Only idle copies go (refs 0, in a register, with a home), so no logged references need spilling
// first as in uncache_voper_P20.
void uncache_vopers_P20(const Voper* except) {
  for (Voper* v = find_next_voper_P30(nullptr); v; v = find_next_voper_P30(v)) {
    if (v == except || !v->home[0] || v->refs > 0 || v->loc[0]->kind != AK_REG) continue;
    release_vop_regs_P20(v);
    point_home(v);
  }
}

// A voper without a home keeps its references and counts: the blank records mark its place as
// gone, and release_voper_P20 can still wind it up.
void invalidate_voper_P20(Voper* v) {
  if (v->home[0]) {
    spill_other_references_P20(v, "invalidate_voper_P20");
    release_vop_regs_P20(v);
    point_home(v);
    return;
  }
  for (asm_rec* a : v->loc)
    if (a) {
      a->kind = AK_NONE;
      a->var_byte = nullptr;
    }
}

// Answers 0 when nothing stands in the way, 1 when the sharers of the registers hold no
// references, and 2 when something in use would be overwritten. If first and last are one voper,
// as in x + x, two references are normal and a third makes the answer 2.
int can_be_changed_P20(const Voper* first, const Voper* last) {
  const asm_rec* a = first->loc[0];
  if (!first->home[0] && a->kind == AK_INDIRECT && is_regvar_reg(a->reg)) return 2;
  if (a->kind == AK_DIRECT || a->kind == AK_PORT) return 0;
  if (a->kind != AK_REG && a->kind != AK_INDIRECT) fail("can_be_changed_P20", "not a register", a->kind);
  if (first->refs > (first == last ? 2 : 1)) return 2;
  if (a->kind == AK_INDIRECT && on_fp(a)) return 0;
  int answer = 0;
  for_sharers(first, last, [&](Voper* o) { answer = std::max(answer, o->refs > 0 ? 2 : 1); });
  return answer;
}

// Clears other holders out of the way, then returns the voper that may be overwritten, which the
// caller must use instead of first. The logged records are spilled before the count is checked
// again, since each of them gives a reference back.
Voper* change_register_P20(Voper* first, Voper* last) {
  const asm_rec* a = first->loc[0];
  if (!first->home[0] && a->kind == AK_INDIRECT && is_regvar_reg(a->reg)) restart_P20(a->reg);
  if (can_be_changed_P20(first, last) == 2) {
    for_sharers(first, last, [](Voper* o) {
      if (o->refs > 0) spill_P21(o, R_NO_REG);
    });
    const int allowed = first == last ? 2 : 1;
    if (first->refs > allowed) spill_voper_logged_in_P21(first);
    if (first->refs > allowed) internal_error_M30("change_register_P20", "bad ref count", first->refs, allowed);
  }
  return make_vop_temp_P20(first, nullptr, true);
}

// A voper without a home is already a temporary. Otherwise v gives up one reference and a new
// temporary t takes its place. change_register_P20 calls this method and is called from it, but
// with t, which has no home, so the nesting ends at the first test.
Voper* make_vop_temp_P20(Voper* v, Pref* pref, bool force) {
  if (!v->home[0]) return v;
  Voper* t = new_temp_voper_P20();
  copy_voper_attrs_P20(t, v);
  copy_asm_recs_P30(t->loc, v->loc, 2);
  // Hidden while v is released; each path below unhides it once.
  hide_voper_rec_P30(t);
  release_voper_P20(v);
  // Read after the release, because the release may change the level that picks the path below. v
  // survives it, having a home, so v->refs and v->home_ref stay readable.
  const uint32_t p = voper_priority_P20(t);
  const int16_t t_reg = t->loc[0]->reg;
  bool pushed = false, moved = false;
  if (level_of(p) == kRegvarLevel) {
    // The variable is pushed aside from its register when the caller forces it or the pref offers
    // no other register.
    const bool others = pref && pref->group &&
                        (group_low_union_P20(pref->group) & kRegistersProper & ~voper_reg_mask_P20(t)) != 0;
    if (!(others && !force)) {
      if (v->refs > 0) restart_P20(t_reg);
      push_aside_regvars_P20(t_reg);
      pushed = true;
    }
  }
  if (p < kCachedLevel || p >= kTempLevel || pushed) {
    if (p >= kTempLevel && !pushed) {
      if (!pref) fail("make_vop_temp_P20", "NULL pref");
      RegGroup* own = pref->group;
      const bool keep = ((pref->flags & 1) == 0 && v->home_ref) || (v->home_ref && v->home_ref->regno != t_reg);
      RegGroup* made = keep || !own ? nullptr : restricted_group_vop_P20(own, t, false);
      RegGroup* target = made ? made : own;
      if (!force && target && (group_has_gettable_reg_P20(target) || v->home_ref)) {
        // The pref belongs to the caller: its group is swapped for the move and put back before
        // the narrowed group is freed.
        pref->group = target;
        if (v->refs == 0) {
          alloc_vop_regs_P20(t, v->home_ref);
        } else {
          clone_vop_regs_P20(t, v, false);
          if (v->home_ref) spill_voper_logged_in_P21(v);
        }
        unhide_voper_rec_P30(t);
        if (v->home_ref && pref->usage != 5 && !group_has_gettable_reg_P20(target)) {
          const int16_t home = v->home[0]->reg;
          if (home == R_DE || home == R_D || home == R_E) restart_P20(t_reg);
          for_sharers(t, v, [](Voper* o) {
            if (o->refs > 0) spill_P21(o, R_NO_REG);
          });
        }
        MoveToPrefFn move = codegen_state().move_to_pref;
        if (!move) fail("make_vop_temp_P20", "no operand placement");
        t = copy_without_exchange(move, t, pref);
        pref->group = own;
      } else {
        // When forced, or with no register to move to, t keeps its place and the other holders are
        // cleared from it.
        unhide_voper_rec_P30(t);
        alloc_vop_regs_P20(t, nullptr);
        t = change_register_P20(t, nullptr);
      }
      free_group_P20(made);
      moved = true;
    }
  }
  if (level_of(p) == kCachedLevel && !pushed) {
    // v itself counts as a sharer here. If it came in with refs 1 and uses_left 3, its release
    // left a cached copy in the register that t is about to change, so that copy is sent home.
    const int spill_reg = t->parts == 1 ? t_reg : R_NO_REG;
    for_sharers(t, nullptr, [&](Voper* o) {
      if (!o->home[0] || o->refs > 0) {
        spill_P21(o, spill_reg);
      } else {
        release_vop_regs_P20(o);
        point_home(o);
      }
    });
  }
  if (!moved) {
    alloc_vop_regs_P20(t, nullptr);
    unhide_voper_rec_P30(t);
  }
  set_register_priority_P20(t, kLockedLevel);
  return t;
}

// Returns 1 if the place of v satisfies the pref. The call can change its arguments: a frame
// address within IX range may be rewritten to an indirect access, with usage 5 turned into 1.
int vop_member_of_pref_P20(Voper* v, Pref* pref) {
  const RegGroup* group = pref->group;
  if (!group) return 1;
  if ((pref->flags & 2) && v->home[0]) {
    // The home is tried first, through a copy of v whose places are the home's. Flag 2 is cleared
    // for the inner call, which would otherwise recurse without end, and then set again.
    Voper at_home = *v;
    at_home.loc[0] = v->home[0];
    at_home.loc[1] = v->home[1] ? v->home[1] : v->loc[1];
    pref->flags &= ~2u;
    const int home = vop_member_of_pref_P20(&at_home, pref);
    pref->flags |= 2;
    if (home) return 1;
  }
  asm_rec* a = v->loc[0];
  asm_rec* b = v->parts > 1 ? v->loc[1] : nullptr;
  int place = -1;
  if (a->kind & AK_PUSHED_BIT) {
    if (b && !(b->kind & AK_PUSHED_BIT)) fail("vop_member_of_pref_P20", "ea mismatch", a->kind, b->kind);
    place = BIT_PUSHED;
  } else {
    if (b && b->kind != a->kind) fail("vop_member_of_pref_P20", "ea mismatch", a->kind, b->kind);
    if (v->parts > 2) fail("vop_member_of_pref_P20", "illegal size", v->parts);
    switch (a->kind) {
      case AK_REG:
        if (!b) {
          const bool regvar = is_regvar_reg(a->reg) || (v->home[0] && v->home[0]->kind == AK_REG && is_regvar_reg(v->home[0]->reg));
          if ((pref->flags & 2) && regvar && group_has_bit_P20(BIT_REGVAR, group)) return 1;
          place = a->reg;
        } else if (parst_bits(v->parst) == 32) {
          if (!is_32bit_pair_P20(a->reg, b->reg)) return 0;
          place = pair_reg_P20(a->reg, b->reg);
        } else {
          // Two registers that do not form a 32-bit value have no single place to look up, so both
          // must be in the group.
          return group_has_bit_P20(a->reg, group) && group_has_bit_P20(b->reg, group) ? 1 : 0;
        }
        break;
      case AK_DIRECT: place = BIT_DIRECT; break;
      case AK_IMMEDIATE: place = BIT_IMMEDIATE; break;
      case AK_INDIRECT:
        if (b && b->reg != a->reg) fail("vop_member_of_pref_P20", "ea mismatch", a->reg, b->reg);
        if (a->reg >= 18 && a->reg <= 26) return 0;
        place = reg_to_indreg_P20(a->reg, false);
        break;
      case AK_FRAME_ADDR:
        if (group_has_bit_P20(BIT_FRAME_ADDR, group)) return 1;
        if (on_fp(a) && codegen_state().fp_reg == R_IX && group_has_bit_P20(BIT_IND_IX, group) &&
            !is_out_of_IX_range_P03(a->value, pref->parst, 0) && pref->usage == 5) {
          a->kind = AK_INDIRECT;
          pref->usage = 1;
          return 1;
        }
        return 0;
      case AK_PORT: place = BIT_PORT; break;
      default: fail("vop_member_of_pref_P20", "illegal ea", a->kind);
    }
  }
  return place >= 0 && place < 64 && group_has_bit_P20(place, group) ? 1 : 0;
}

}  // namespace codegen
