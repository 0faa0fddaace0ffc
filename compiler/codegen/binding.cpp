/*
 * Creates vopers, binds them to registers and winds them up when their last use is gone. A voper
 * keeps its present place in loc, the register references that protect it in loc_ref, and the
 * place it can fall back to in home. refs counts holders and uses_left counts pending uses;
 * release_voper_P20 lowers both and decides whether the registers stay held, stay as a cached copy
 * or are given back. Registers are released before point_home rewrites the places, and
 * leave_operand_P20 accepts the list only when both counts are zero throughout.
 */
#include "compiler/codegen/binding.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

// The pushed bit is masked off, so a part on the stack still answers by its register. The frame
// pointer is excluded, just as alloc_vop_regs_P20 takes no reference for it.
bool holds_register(const asm_rec* a) {
  if (!a) return false;
  const uint16_t kind = a->kind & ~AK_PUSHED_BIT;
  return (kind == AK_REG || kind == AK_INDIRECT) && a->reg != codegen_state().fp_reg;
}

}  // namespace

int16_t parst_bits(int16_t parst) {
  switch (parst) {
    case 1: case 2: return 8;
    case 5: case 6: case 8: return 32;
    case 9: case 10: return 64;
    default: return 16;
  }
}

Voper* new_temp_voper_P20() {
  Voper* v = new_voper_rec_P30();
  new_asm_recs_P30(v->loc, 2);
  v->refs = 1;
  v->uses_left = 1;
  v->uses_left_2 = 1;
  v->parts = 1;
  v->test_condition = -1;
  return v;
}

// Takes over ref0 and ref1 instead of cloning them; release_vop_regs_P20 gives them back later.
// Two 8-bit registers pass for a 16-bit parst (8 + 8) but fail for parst 5, which needs 32.
Voper* make_reg_voper_P20(RegRef* ref0, RegRef* ref1, int16_t parst) {
  const int bits = sizeof_reg_P20(ref0->regno) + (ref1 ? sizeof_reg_P20(ref1->regno) : 0);
  // A banked code pointer (25) may also be a pair and the byte of its bank.
  if (bits != parst_bits(parst) && !(parst == 25 && bits == 24))
    fail("make_reg_voper_P20", "size mismatch", bits, parst_bits(parst));
  Voper* v = new_temp_voper_P20();
  v->parst = parst;
  RegRef* refs[2] = {ref0, ref1};
  for (int i = 0; i < (ref1 ? 2 : 1); ++i) {
    v->loc[i]->kind = AK_REG;
    v->loc[i]->reg = refs[i]->regno;
    v->loc_ref[i] = refs[i];
  }
  v->parts = ref1 ? 2 : 1;
  return v;
}

void copy_voper_attrs_P20(Voper* dst, const Voper* src) {
  dst->parst = src->parst;
  dst->parts = src->parts;
  dst->flags = src->flags;
  dst->test_condition = src->test_condition;
  dst->variable = src->variable;
}

// Takes references for places that loc already names. Part 0 clones home_ref when it sits in the
// home register. A pushed part fails, because its kind is compared with the pushed bit still set.
void alloc_vop_regs_P20(Voper* v, RegRef* home_ref) {
  for (int i = 0; i < v->parts; ++i) {
    const asm_rec* a = v->loc[i];
    if (a->kind == AK_DIRECT) continue;
    if (a->kind != AK_REG && a->kind != AK_INDIRECT) fail("alloc_vop_regs_P20", "should have been reg..", a->kind);
    if (a->reg == codegen_state().fp_reg) continue;
    if (i == 0 && home_ref && home_ref->regno == a->reg)
      v->loc_ref[0] = clone_reg_ref_P20(home_ref);
    else
      get_reg_P20(a->reg, &v->loc_ref[i], nullptr);
  }
}

RegRef* clone_reg_ref_P20(RegRef* ref) { return clone_reg_P32(ref, ref->priority); }

void clone_vop_regs_P20(Voper* dst, const Voper* src, bool registers_only) {
  copy_asm_recs_P30(dst->loc, src->loc, 2);
  for (int i = 0; i < src->parts; ++i) {
    if (!holds_register(src->loc[i]) || !src->loc_ref[i]) {
      if (registers_only) fail("clone_vop_regs_P20", "should have been reg..", src->loc[i]->kind);
      continue;
    }
    dst->loc_ref[i] = clone_reg_P32(src->loc_ref[i], src->loc_ref[i]->desc->priority);
  }
}

// Nulling the reference makes a second call harmless. loc still names the old register afterwards,
// so callers rewrite or free the records next.
void release_vop_regs_P20(Voper* v) {
  for (RegRef*& ref : v->loc_ref)
    if (ref) {
      release_reg_P32(ref);
      ref = nullptr;
    }
}

// Matches the exact register number: a part in DE is not found when D is asked for.
bool is_on_reg(const Voper* v, int part, int r) { return holds_register(v->loc[part]) && v->loc[part]->reg == r; }

Voper* find_voper_with_reg_P20(int r, Voper* after) {
  for (Voper* v = find_next_voper_P30(after); v; v = find_next_voper_P30(v))
    for (int i = 0; i < v->parts; ++i)
      if (is_on_reg(v, i, r)) return v;
  return nullptr;
}

uint32_t voper_priority_P20(const Voper* v) {
  uint32_t p = 0;
  for (int i = 0; i < v->parts; ++i)
    if (holds_register(v->loc[i]) && find_reg_or_null(v->loc[i]->reg))
      p = std::max(p, find_reg_P32(v->loc[i]->reg)->priority);
  return p;
}

void set_register_priority_P20(Voper* v, uint32_t priority) {
  for (RegRef* ref : v->loc_ref)
    if (ref) set_priority_P32(ref, priority);
}

LocMask voper_reg_mask_P20(const Voper* v) {
  LocMask m = 0;
  for (int i = 0; i < v->parts; ++i)
    if (v->loc[i] && ((v->loc[i]->kind & ~AK_PUSHED_BIT) == AK_REG || (v->loc[i]->kind & ~AK_PUSHED_BIT) == AK_INDIRECT) &&
        v->loc[i]->reg >= 0 && v->loc[i]->reg < 64)
      m |= bit(v->loc[i]->reg);
  return m;
}

// The old loc_ref[0] must already be released, since it is overwritten by a clone of home_ref,
// which gives the place its own reference beside the home's.
void point_home(Voper* v) {
  for (int i = 0; i < 2; ++i)
    if (v->home[i]) v->loc[i] = copy_asm_rec_P30(v->loc[i], v->home[i]);
  if (v->home_ref) v->loc_ref[0] = clone_reg_ref_P20(v->home_ref);
}

void spill_other_references_P20(Voper* v, const char* function) {
  if (v->refs <= 1) return;
  // Each logged record gives its reference back when it is spilled: the
  // count to check is the one before.
  const int refs = v->refs;
  const int records = spill_voper_logged_in_P21(v);
  if (records != refs - 1) fail(function, "bad spill count", refs, records);
}

void uncache_voper_P20(Voper* v) {
  if (!v->home[0] || !holds_register(v->loc[0])) return;
  spill_other_references_P20(v, "uncache_voper_P20");
  release_vop_regs_P20(v);
  point_home(v);
}

// With refs 1 and uses_left 3 the counts become 0 and 2, so the registers stay held at
// kCachedLevel + 2 for a later load. At 0 and 0 a voper with a home returns to it and stays in the
// list; one without is freed, so callers must not touch it again.
void release_voper_P20(Voper* v) {
  if (!v) return;
  if (v->uses_left == 0 || v->refs == 0) fail("release_voper_P20", "count 0", v->uses_left, v->refs);
  --v->uses_left;
  --v->uses_left_2;
  --v->refs;
  if (v->refs > 0) {
    // When logged spill records cover the remaining references, the registers drop to the
    // temporary level at the current cvm_depth.
    if (spill_count_P21(v) >= v->refs)
      set_register_priority_P20(v, kTempLevel + static_cast<uint32_t>(codegen_state().cvm_depth));
    return;
  }
  if (v->uses_left > 0) {
    if (v->uses_left == 30000) v->uses_left = 0;
    set_register_priority_P20(v, kCachedLevel + static_cast<uint32_t>(v->uses_left));
    return;
  }
  release_vop_regs_P20(v);
  if (v->home[0]) {
    if (v->home[0]->kind == AK_REG && (codegen_state().alloc.regvar_mask & bit(v->home[0]->reg)) && !v->home_ref)
      fail("release_voper_P20", "no regvar lock found", v->home[0]->reg);
    point_home(v);
    return;
  }
  free_asm_recs_P30(v->loc, 2);
  release_voper_rec_P30(v);
}

// The first walk checks the whole list before anything is freed. The second starts from the head
// each time, because the record it would continue from has just been given up.
void leave_operand_P20() {
  leave_P21();
  for (Voper* v = find_next_voper_P30(nullptr); v; v = find_next_voper_P30(v))
    if (v->uses_left || v->refs) fail("leave_operand_P20", "voper list not empty", v->uses_left, v->refs);
  while (Voper* v = find_next_voper_P30(nullptr)) {
    if (v->home_ref) {
      release_reg_P32(v->home_ref);
      v->home_ref = nullptr;
      if (v->loc_ref[0]) release_reg_P32(v->loc_ref[0]);
      v->loc_ref[0] = nullptr;
    }
    release_vop_regs_P20(v);
    free_asm_recs_P30(v->loc, 2);
    free_asm_recs_P30(v->home, 2);
    release_voper_rec_P30(v);
  }
}

}  // namespace codegen
