// Binding a new value to a voper, the result vopers of routines whose value
// is in the flags or nowhere in particular, and the small questions about a
// voper's place.
#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

bool register_part(const asm_rec* a) {
  return a && (a->kind == AK_REG || a->kind == AK_INDIRECT) && a->reg != codegen_state().fp_reg;
}

}  // namespace

// Usage 4 gets no voper at all, so callers must expect null. Usages 2 and 3 get one without a
// register, its condition set to 2. Other usages get real registers, for 8 or 32 bits only, whose
// contents are not set here.
Voper* null_voper_P20(Pref* pref, int16_t parst) {
  MoveToPrefFn move = codegen_state().move_to_pref;
  if (pref->usage == 4) return nullptr;
  if (!move) fail("null_voper_P20", "no operand placement");
  if (pref->usage == 2 || pref->usage == 3) {
    Voper* v = new_temp_voper_P20();
    v->parst = parst;
    v->test_condition = 2;
    return move(v, pref);
  }
  RegRef* lo = nullptr;
  RegRef* hi = nullptr;
  switch (parst_bits(parst)) {
    case 8: get_one_reg_of_P20(0x81f8, false, true, &lo, nullptr); break;
    case 32: get_reg_P20(R_BCHL, &lo, &hi); break;
    default: fail("null_voper_P20", "bad parst size", parst);
  }
  return move(make_reg_voper_P20(lo, hi, parst), pref);
}

// Takes a separate reference on one part of the register, such as D of DE, at kLockedLevel; the
// caller still has to give back ref itself.
RegRef* clone_child_P20(RegRef* ref, int r) {
  if (!(part_regs_P20(ref->regno) & bit(r))) fail("clone_child_P20", "mismatch", r, ref->regno);
  RegRef* child = nullptr;
  get_related_reg_P32(find_reg_P32(r), kLockedLevel, &child);
  return child;
}

int same_register_P20(const Voper* a, const Voper* b) {
  if (!register_part(a->loc[0]) || !register_part(b->loc[0])) return 0;
  for (int i = 0; i < a->parts; ++i)
    for (int j = 0; j < b->parts; ++j)
      if (register_part(a->loc[i]) && register_part(b->loc[j]) &&
          (affected_registers_P20(bit(a->loc[i]->reg) & kRegistersProper) & bit(b->loc[j]->reg)))
        return 1;
  return 0;
}

// For register kinds the register decides; for other kinds an equal kind is enough. Part 1 is not
// looked at.
int is_at_home_P20(const Voper* v) {
  if (!v->home[0]) return 0;
  const asm_rec* a = v->loc[0];
  const asm_rec* h = v->home[0];
  if (a->kind != h->kind) return 0;
  return (a->kind == AK_REG || a->kind == AK_INDIRECT) ? (a->reg == h->reg ? 1 : 0) : 1;
}

// The caller gains one reference and gives it back with release_voper_P20. In x = x the second
// load makes refs 2; a uses_left of 1 is then raised to 2, so both releases pass the zero check.
Voper* load_var_voper_P20(const void* variable, const Cvm* cvm) {
  Voper* v = find_voper_of_var_P30(variable);
  if (!v) return nullptr;
  ++v->refs;
  v->test_condition = -1;
  const auto* address = cvm ? static_cast<const AddressRecord*>(cvm_pointer(cvm)) : nullptr;
  if (address) {
    const bool had_uses = v->uses_left != 0;
    // Fresh uses come from the address record when the old ones have run out; pending uses carry
    // on.
    if (!had_uses) v->uses_left = address->load_count;
    if (!(had_uses && v->uses_left_2 != 0)) v->uses_left_2 = static_cast<int16_t>(address->word);
  }
  // Every reference held is given back once, and each one takes a use:
  // a count left over from earlier statements may be smaller than the
  // references that this statement holds at once (x = x).
  if (v->uses_left < v->refs) v->uses_left = v->refs;
  return v;
}

// A store through a pointer with no known variable may hit an aggregate, so cached copies of
// aggregates are sent home first. A place that is not indirect, or that has a var_byte, returns
// early. v cannot match itself, since its home, if it has one, has no var_byte by then.
void uncache_before_store_P20(const Voper* v) {
  const asm_rec* place = v->home[0] ? v->home[0] : v->loc[0];
  if (!place || place->kind != AK_INDIRECT || place->var_byte) return;
  for (Voper *o = find_next_voper_P30(nullptr), *next = nullptr; o; o = next) {
    next = find_next_voper_P30(o);
    const auto* byte = o->home[0] ? static_cast<const VariableByte*>(o->home[0]->var_byte) : nullptr;
    if (byte && (byte->owner->flags & VR_AGGREGATE)) uncache_voper_P20(o);
  }
}

// Binds a new value to v; a null ref0 means that no register carries it. The result may be another
// voper than v, or null, so callers must go on with what is returned.
Voper* store_to_voper_P20(Voper* v, RegRef* ref0, RegRef* ref1, int16_t parst) {
  v->flags |= VF_ASSIGNED;
  LocMask regs = 0;
  for (RegRef* r : {ref0, ref1})
    if (r) regs |= bit(r->regno);
  if (regs) {
    // The new registers' old holders lose their copies (v itself included).
    for (Voper *o = find_next_voper_P30(nullptr), *next = nullptr; o; o = next) {
      // v is left out of this walk; if it has a home, its old registers are released further down.
      next = find_next_voper_P30(o);
      if (o->home[0] && o != v &&
          (affected_registers_P20(voper_reg_mask_P20(o) & kRegistersProper) & affected_registers_P20(regs)))
        uncache_voper_P20(o);
    }
  }
  uncache_before_store_P20(v);
  if (v->variable && !v->home[0]) {
    if (Voper* live = find_voper_of_var_P30(v->variable)) {
      release_voper_P20(v);
      ++live->refs;
      ++live->uses_left;
      return live;
    }
  }
  // Without a home v may be freed by the release, so the value gets a new voper rather than new
  // places in v.
  if (!v->home[0]) {
    release_voper_P20(v);
    return ref0 ? make_reg_voper_P20(ref0, ref1, parst) : nullptr;
  }
  spill_other_references_P20(v, "store_to_voper_P20");
  release_vop_regs_P20(v);
  if (!ref0) {
    point_home(v);
    return v;
  }
  if (parst_bits(parst) != parst_bits(v->parst)) point_home(v);
  RegRef* refs[2] = {ref0, ref1};
  for (int i = 0; i < 2; ++i) {
    if (!refs[i]) continue;
    if (!v->loc[i]) v->loc[i] = new_asm_rec_P30();
    v->loc[i]->kind = AK_REG;
    v->loc[i]->reg = refs[i]->regno;
    // The record now names a register, so its link to the variable's bytes is dropped.
    v->loc[i]->var_byte = nullptr;
    v->loc_ref[i] = refs[i];
  }
  v->parts = ref1 ? 2 : 1;
  v->parst = parst;
  set_register_priority_P20(v, kLockedLevel);
  return v;
}

}  // namespace codegen
