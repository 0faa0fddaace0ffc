/*
 * Lets an operand wait in registers while another is evaluated, and emits a PUSH for it only if
 * one of its registers is taken meanwhile. log_spill_voper_P21 stacks a record holding the
 * operand's locations and the current flow node; the spill functions mark parts of such records as
 * pushed, and logout_spill_voper_P21 unstacks the record and, if a part was spilled, opens a patch
 * at that node. The caller then runs push_spilled_parts_P21, spill_done_P21 and
 * restore_spilled_voper_stack_P21 in that order, as second_operand_P21 does. The record stack,
 * push numbers and push depth are shared through sp().
 */
#include "compiler/codegen/spill.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

SpillState& sp() { return codegen_state().spill; }

[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

// The pushed bit is added to the kind, so AK_REG or AK_INDIRECT stays readable beneath it and
// tells what the part is again after its POP.
uint16_t base_kind(const asm_rec* a) { return a->kind & ~AK_PUSHED_BIT; }
bool is_pushed(const asm_rec* a) { return (a->kind & AK_PUSHED_BIT) != 0; }

// The slots are nulled as well, because a null saved_ref is how the spill functions know that a
// part holds no register.
void release_saved_refs(SpillRec* r) {
  for (RegRef*& ref : r->saved_ref)
    if (ref) {
      release_reg_P32(ref);
      ref = nullptr;
    }
}

// Only for a record whose held_voper is still set; after a spill the copy becomes the operand
// itself and must survive.
void drop_copy(SpillRec* r) {
  free_asm_recs_P30(r->copy->loc, 2);
  release_voper_rec_P30(r->copy);
  r->copy = nullptr;
}

// Needs a non-empty stack, which both callers check. The record stays readable until give_record
// puts it on the free list.
SpillRec* pop_record() {
  SpillState& s = sp();
  SpillRec* r = s.stack;
  s.stack = r->next;
  --s.count;
  return r;
}

void give_record(SpillRec* r) {
  r->next = sp().free_records;
  sp().free_records = r;
}

}  // namespace

// After this call the first spill releases v, so the caller must go on with the pointer
// logout_spill_voper_P21 stores back, not with one it kept.
void log_spill_voper_P21(Voper* v) {
  SpillState& s = sp();
  SpillRec* r = s.free_records;
  if (r)
    s.free_records = r->next;
  else
    r = static_cast<SpillRec*>(front_end().allocate(sizeof(SpillRec)));
  *r = {};
  // Both slots get a record even for a voper of one part, so later code can read saved[i]->kind
  // without a null check.
  for (int i = 0; i < 2; ++i) r->saved[i] = v->loc[i] ? copy_asm_rec_P30(nullptr, v->loc[i]) : new_asm_rec_P30();
  r->copy = new_temp_voper_P20();
  copy_voper_attrs_P20(r->copy, v);
  // The copy stays hidden until a spill makes it the operand; logout_spill_voper_P21 then unhides
  // it.
  hide_voper_rec_P30(r->copy);
  // The clones take the priority the references have now, so a new priority must be set before
  // logging.
  for (int i = 0; i < 2; ++i)
    if (v->loc_ref[i]) r->saved_ref[i] = clone_reg_P32(v->loc_ref[i], v->loc_ref[i]->priority);
  // At this node the registers already hold the value. A PUSH patched in here later therefore
  // saves it before any code that reuses the register.
  r->mark = get_current_node_P50();
  r->voper = r->held_voper = v;
  v->flags |= VF_LOGGED;
  r->next = s.stack;
  s.stack = r;
  ++s.count;
}

// Records must leave in the reverse order of logging. True means that a part was spilled and a
// patch is open: the caller then owes the pushes and a call of spill_done_P21.
bool logout_spill_voper_P21(Voper** pv) {
  SpillState& s = sp();
  Voper* v = *pv;
  if (!s.stack || s.stack->voper != v) fail("logout_spill_voper_P21", "incorrect spill stack");
  SpillRec* r = pop_record();
  // A spilled temporary was freed with the record's reference.
  if (r->held_voper) v->flags &= ~VF_LOGGED;
  const bool spilled = r->spilled;
  if (spilled) {
    s.done_pending = true;
    start_patch_P50(r->mark, false);
  }
  // Nothing was spilled: the voper still stands in its registers, and only the record's duplicates
  // are given up.
  if (r->held_voper) {
    drop_copy(r);
    release_saved_refs(r);
    free_asm_recs_P30(r->saved, 2);
  } else {
    // The copy becomes the operand. It takes over the saved locations, whose pushed marks show
    // what must be popped, and the references of parts that were not spilled, so neither is
    // released here.
    Voper* copy = r->copy;
    free_asm_recs_P30(copy->loc, 2);
    copy->loc[0] = r->saved[0];
    copy->loc[1] = r->saved[1];
    copy->loc_ref[0] = r->saved_ref[0];
    copy->loc_ref[1] = r->saved_ref[1];
    unhide_voper_rec_P30(copy);
    *pv = copy;
  }
  give_record(r);
  return spilled;
}

void spill_done_P21() {
  if (!sp().done_pending) fail("spill_done_P21", "not now");
  sp().done_pending = false;
  end_patch_P50();
}

// Parts are pushed from the last to the first, so part 0 ends on top and the restore can pop from
// part 0 upwards. With HL in part 0 and DE in part 1 this gives PUSH DE, PUSH HL, and later POP
// HL, POP DE. Each part keeps its push number in value for the matching POP.
void push_spilled_parts_P21(Voper* v) {
  for (int i = v->parts - 1; i >= 0; --i) {
    asm_rec* part = v->loc[i];
    if (!(part->flags2 & 0x2)) continue;
    int32_t number = 0;
    push_reg_P21(part->reg, &number);
    part->value = number;
  }
}

// Emits no instruction: it frees the register and marks the part, and the PUSH follows at logout.
// While held_voper is set, go through spill_logged_part instead.
void spill_part_P21(SpillRec* record, int i) {
  if (!record->saved_ref[i]) fail("spill - P21", "not spilled", i);
  release_reg_P32(record->saved_ref[i]);
  record->saved_ref[i] = nullptr;
  record->saved[i]->kind |= AK_PUSHED_BIT;
  record->saved[i]->flags2 |= 0x2;
  record->spilled = true;
}

namespace {

// A part of a logged voper spilled: the record no longer holds the voper's
// reference, the copy it saved stands for it.
void spill_logged_part(SpillRec* rec, int i) {
  // held_voper is null from the first spilled part on, so spilling a second part does not release
  // the voper twice.
  if (rec->held_voper) {
    Voper* held = rec->held_voper;
    rec->held_voper = nullptr;
    release_voper_P20(held);
  }
  spill_part_P21(rec, i);
}

}  // namespace

// The same voper may be logged more than once, so the whole stack is searched. With R_NO_REG each
// part that still holds a reference is spilled, otherwise only parts whose saved register is
// exactly r. A voper without a record is an error, but a record without a matching part is not.
void spill_P21(Voper* v, int r) {
  bool found = false;
  for (SpillRec* rec = sp().stack; rec; rec = rec->next) {
    if (rec->voper != v) continue;
    found = true;
    for (int i = 0; i < v->parts; ++i) {
      asm_rec* saved = rec->saved[i];
      if (is_pushed(saved)) continue;
      // A register variable pushed aside holds no register: nothing to save.
      if (base_kind(saved) == AK_NONE && !rec->saved_ref[i]) continue;
      if (base_kind(saved) != AK_REG && base_kind(saved) != AK_INDIRECT) fail("spill_P21", "illegal ea", saved->kind);
      if (r != R_NO_REG && saved->reg != r) continue;
      if (!rec->saved_ref[i]) continue;
      spill_logged_part(rec, i);
    }
  }
  if (!found) fail("spill_P21", "unable to spill voper");
}

// Returns how many records still held a register. Unlike in spill_P21, a voper that was never
// logged is no error and gives 0.
int spill_voper_logged_in_P21(Voper* v) {
  int records = 0;
  for (SpillRec* rec = sp().stack; rec; rec = rec->next) {
    if (rec->voper != v || (!rec->saved_ref[0] && !rec->saved_ref[1])) continue;
    ++records;
    for (int i = 0; i < 2; ++i) {
      if (!rec->saved_ref[i]) continue;
      if (base_kind(rec->saved[i]) != AK_REG && base_kind(rec->saved[i]) != AK_INDIRECT)
        fail("spill_voper_logged_in_P21", "spill_voper_logged_in", rec->saved[i]->kind);
      spill_logged_part(rec, i);
    }
  }
  return records;
}

int spill_count_P21(const Voper* v) {
  int n = 0;
  for (const SpillRec* rec = sp().stack; rec; rec = rec->next)
    if (rec->voper == v) ++n;
  return n;
}

// Compares the reference itself, not the register number, so only the one part that owns ref is
// spilled.
int spill_lock_P21(RegRef* ref) {
  for (SpillRec* rec = sp().stack; rec; rec = rec->next)
    for (int i = 0; i < 2; ++i)
      if (rec->saved_ref[i] == ref) {
        spill_logged_part(rec, i);
        return 1;
      }
  return 0;
}

// Voper users of r must have been logged, or spill_P21 fails. One call covers all parts in r,
// hence the break; the next voper is fetched first because the spill may free this one.
void spill_reg_users_P21(int r) {
  for (Voper *v = find_next_voper_P30(nullptr), *next = nullptr; v; v = next) {
    next = find_next_voper_P30(v);
    for (int i = 0; i < v->parts; ++i)
      if (is_on_reg(v, i, r) && v->refs > 0) {
        spill_P21(v, r);
        break;
      }
  }
}

// Gives up all logged operands without emitting a PUSH and forgets a pending patch.
void free_spill_stack_P21() {
  SpillState& s = sp();
  while (s.stack) {
    SpillRec* r = pop_record();
    if (r->held_voper) drop_copy(r);
    release_saved_refs(r);
    give_record(r);
  }
  s.done_pending = false;
}

void leave_P21() {
  if (sp().stack) fail("leave_P21", "forgotten tree patch", sp().count);
}

// Empties the register behind ref in three steps: a register variable that has it as home, vopers
// lying in it, and the log record that owns ref. It is an error if none of them gave anything up.
void spill_reg_P20(RegRef* ref) {
  RegDesc* d = ref ? ref->desc : nullptr;
  if (!d) fail("spill_reg_P20", "no register");
  const int16_t reg = d->regno;
  AllocState& a = codegen_state().alloc;
  bool spilled = false;
  if (level_of(d->priority) == kRegvarLevel) {
    bool any = false;
    for (Voper* v = find_next_voper_P30(nullptr); v; v = find_next_voper_P30(v)) {
      if (!v->home_ref || affected_registers_P20(bit(v->home_ref->regno)) != affected_registers_P20(bit(reg))) continue;
      any = true;
      // A variable with references or aliases is handed to restart_P20; the steps below are meant
      // for one that nobody is using.
      if (v->refs > 0 || v->alias_count > 0) restart_P20(reg);
      uncache_voper_P20(v);
      a.regvar_mask &= ~bit(v->home_ref->regno);
      release_reg_P32(v->home_ref);
      v->home_ref = nullptr;
      // The variable now has neither a home register nor a location, which this flag and AK_NONE
      // record; spill_P21 skips such parts.
      v->flags |= VF_PUSHED_ASIDE;
      a.spilled_regs_mask |= bit(reg);
      if (v->loc_ref[0]) {
        release_reg_P32(v->loc_ref[0]);
        v->loc_ref[0] = nullptr;
      }
      v->loc[0]->kind = AK_NONE;
      spilled = true;
    }
    if (!any) restart_P20(reg);
  }
  // A spilled temporary may be freed on the way: the next one is taken first.
  for (Voper *v = find_next_voper_P30(nullptr), *next = nullptr; v; v = next) {
    next = find_next_voper_P30(v);
    // A part already pushed is on the stack, not in the register.
    bool on = false;
    for (int i = 0; i < v->parts; ++i) on = on || (is_on_reg(v, i, reg) && !is_pushed(v->loc[i]));
    if (!on) continue;
    // A voper that gave its register up (the one being moved into it) and
    // has no logged record neither holds the register nor has a copy to push.
    if (v->refs > 0 && !v->loc_ref[0] && !v->loc_ref[1] && spill_count_P21(v) == 0) continue;
    spilled = true;
    // A voper in use must keep its value and goes through its log record. One without references
    // needs no PUSH: it drops the register and points to its home again, so it must have one.
    if (v->refs > 0) {
      spill_P21(v, reg);
      continue;
    }
    if (!v->home[0]) fail("spill_reg_P20", "no should be", reg);
    release_vop_regs_P20(v);
    point_home(v);
    if (v->flags & VF_PUSHED_ASIDE) v->loc[0]->kind = AK_NONE;
  }
  // spill_lock_P21 stands on the left so that it runs even when something was spilled already: ref
  // may be a clone held by a record.
  if (!spill_lock_P21(ref) && !spilled) fail("spill_reg_P20", "nothing spilled", reg);
}

// Looks at the newest record of v. It returns 0 if no part was spilled; otherwise it spills what
// is left and returns 1, so the operand is never half in registers. spill_part_P21 is enough here
// because the voper was released by the first spill.
int if_party_spilled_spill_all_P21(Voper* v) {
  SpillRec* rec = sp().stack;
  while (rec && rec->voper != v) rec = rec->next;
  if (!rec) fail("if_party_spilled_spill_all_P21", "not found");
  if (rec->held_voper) return 0;
  if (!rec->saved_ref[0] && !rec->saved_ref[1]) return 1;
  for (int i = 0; i < 2; ++i)
    if (rec->saved_ref[i]) spill_part_P21(rec, i);
  return 1;
}

namespace {

bool group_names_register(const Pref* p) {
  return p && p->group && (group_low_union_P20(p->group) & kRegistersProper) != 0;
}

bool lies_in_hl(const Voper* v) {
  const asm_rec* a = v->loc[0];
  return a && (a->kind == AK_REG || a->kind == AK_INDIRECT) && a->reg == R_HL;
}

// The registers a pushed part may come back into, by its old register.
LocMask choices_for(int r) {
  // A byte must return in the same half of a word. B is pushed as the high byte of BC, so POP DE
  // brings it back in D, never in E; A counts as a high byte because it is the upper half of AF.
  switch (r) {
    case R_B: case R_D: case R_H: case R_A: case R_IYH: case R_IXH: return bit(R_B) | bit(R_D) | bit(R_H) | bit(R_A);
    case R_C: case R_E: case R_L: case R_IYL: case R_IXL: return bit(R_C) | bit(R_E) | bit(R_L);
    case R_HL: case R_BC: case R_DE: return bit(R_HL) | bit(R_BC) | bit(R_DE);
    default: fail("restore_spilled_voper_stack_P21", "bad reg size", r);
  }
}

// A part comes back by a POP of its whole pair: it clashes with the other
// operand when either half of that pair does.
bool clashes(int r, LocMask avoided) { return (affected_registers_P20(bit(r)) & avoided) != 0; }

// A register variable that no restart can move (one in IX or its halves)
// holds the part's register: the part comes back into another one.
bool held_for_good(int r) {
  return (codegen_state().alloc.regvar_mask & affected_registers_P20(bit(r))) != 0 && !possible_to_get_reg_P20(r);
}

bool must_move(int r, LocMask avoided) { return clashes(r, avoided) || held_for_good(r); }

// The other byte of the pair a byte of BC, DE or HL belongs to; none for
// any other register.
int16_t other_half_of(int r) {
  const bool pair_byte = r == R_B || r == R_C || r == R_D || r == R_E || r == R_H || r == R_L;
  return pair_byte ? other_reg_half_P20(r) : static_cast<int16_t>(R_NONE);
}

// The registers of choices_for(r) whose pair keeps clear of avoided.
LocMask clear_choices(int r, LocMask avoided) {
  LocMask out = 0;
  const LocMask all = choices_for(r);
  for (int c = 0; c < 25; ++c)
    if ((all & bit(c)) && !clashes(c, avoided)) out |= bit(c);
  return out;
}

}  // namespace

// A trial run that emits nothing and takes no register. It must follow the choices of
// restore_spilled_voper_stack_P21 step by step, or it would promise a register that the restore
// then fails to find.
bool spilled_parts_fit_P21(const Voper* v, const Voper* other) {
  const LocMask avoided = other ? affected_registers_P20(voper_reg_mask_P20(other) & kRegistersProper) : 0;
  LocMask busy = voper_reg_mask_P20(v) & kRegistersProper;
  for (int i = 0; i < v->parts; ++i) {
    const asm_rec* part = v->loc[i];
    if (!(part->flags2 & 0x2) || !must_move(part->reg, avoided)) continue;
    const LocMask choice = clear_choices(part->reg, avoided) & ~busy;
    const int16_t r = find_free_reg_P20(choice, kTempLevel, false);
    if (r == R_NONE) {
      // Register variables in DE are pushed aside for it.
      if ((choice & (bit(R_DE) | bit(R_D) | bit(R_E))) &&
          (codegen_state().alloc.regvar_mask & (bit(R_DE) | bit(R_D) | bit(R_E))))
        continue;
      return false;
    }
    // Keeps a second part from being given the same register.
    busy |= bit(r);
  }
  return true;
}

// The first loop checks all parts before the second changes one, so a false result leaves v
// untouched.
bool spill_whole_P21(Voper* v) {
  for (int i = 0; i < v->parts; ++i)
    if (!(v->loc[i]->flags2 & 0x2) && (v->loc[i]->kind != AK_REG || !v->loc_ref[i])) return false;
  for (int i = 0; i < v->parts; ++i) {
    asm_rec* part = v->loc[i];
    if (part->flags2 & 0x2) continue;
    release_reg_P20(&v->loc_ref[i]);
    part->kind |= AK_PUSHED_BIT;
    part->flags2 |= 0x2;
  }
  return true;
}

// Works from part 0 upwards, the reverse of the pushes. A part returns to its old register unless
// the other operand or an immovable register variable is in the way; finding no register is an
// error, so spilled_parts_fit_P21 can be asked beforehand.
void restore_spilled_voper_stack_P21(Voper* v, Pref* pref_v, Pref* pref_other, Voper** other) {
  const asm_rec* first = v->loc[0];
  // The pushed address wants HL back while the other operand lies there. If only the other one's
  // preference names registers, that operand is moved away first.
  if ((first->kind & ~AK_PUSHED_BIT) == AK_INDIRECT && first->reg == R_HL && other && *other && lies_in_hl(*other) &&
      !group_names_register(pref_v) && group_names_register(pref_other)) {
    MoveToPrefFn move = codegen_state().move_to_pref;
    if (!move) fail("restore_spilled_voper_stack_P21", "no operand placement");
    RegGroup* own = pref_other->group;
    RegGroup* without_hl = restrict_group_regs_P20(own, 0xfdfcfe7eu, 0);
    const int16_t usage = pref_other->usage;
    // Group and usage are replaced just for the move; the caller's preference gets its own values
    // back below.
    pref_other->group = without_hl;
    pref_other->usage = 1;
    *other = move(*other, pref_other);
    pref_other->group = own;
    pref_other->usage = usage;
    free_group_P20(without_hl);
  }
  const LocMask avoided = other && *other ? affected_registers_P20(voper_reg_mask_P20(*other) & kRegistersProper) : 0;
  LocMask busy = voper_reg_mask_P20(v) & kRegistersProper;
  for (int i = 0; i < v->parts; ++i) {
    asm_rec* part = v->loc[i];
    if (!(part->flags2 & 0x2)) continue;
    // With a part pushed from HL and the other operand in HL, the choice shrinks to BC and DE,
    // less the busy ones, so PUSH HL may be answered by POP DE. For an indirect part this also
    // changes the register it is addressed through.
    if (must_move(part->reg, avoided)) {
      const LocMask choice = clear_choices(part->reg, avoided) & ~busy;
      int16_t r = find_free_reg_P20(choice, kTempLevel, false);
      if (r == R_NONE && (choice & (bit(R_DE) | bit(R_D) | bit(R_E))) &&
          (codegen_state().alloc.regvar_mask & (bit(R_DE) | bit(R_D) | bit(R_E)))) {
        push_aside_regvars_P20(R_DE);
        r = find_free_reg_P20(choice, kTempLevel, false);
      }
      if (r == R_NONE) fail("restore_spilled_voper_stack_P21", "no register", static_cast<int32_t>(choice));
      part->reg = r;
      busy |= bit(r);
    }
    if (!v->loc_ref[i]) {
      get_reg_P20(part->reg, &v->loc_ref[i], nullptr);
      // A byte comes back by a POP of its whole pair: the other half is
      // taken for the POP too, so that whoever holds it is spilled first.
      RegRef* other_half = nullptr;
      const int16_t half = other_half_of(part->reg);
      if (half != R_NONE && !(busy & bit(half))) get_reg_P20(half, &other_half, nullptr);
      const int32_t number = part->value;
      pop_reg_P21(part->reg, &number);
      release_reg_P20(&other_half);
    }
    // Only now does the part read as a plain register or indirect operand again.
    part->flags2 &= ~0x2u;
    part->kind &= ~AK_PUSHED_BIT;
  }
}

// --- PUSH and POP ------------------------------------------------------------------------

int16_t push_reg_name_P21(int r) {
  // PUSH and POP take whole pairs only, so a half stands for its pair and A for AF. Four-byte
  // registers are refused, since each half needs a PUSH of its own.
  switch (r) {
    case R_HL: case R_BC: case R_DE: case R_IY: case R_IX: case R_AF: return static_cast<int16_t>(r);
    case R_B: case R_C: return R_BC;
    case R_D: case R_E: return R_DE;
    case R_H: case R_L: return R_HL;
    // A half of IX or IY (undocumented instructions) is pushed with its
    // index register, the high half as the high byte.
    case R_IYH: case R_IYL: return R_IY;
    case R_IXH: case R_IXL: return R_IX;
    case R_A: return R_AF;
    case R_BCHL: case R_DEHL: case R_BCDE: fail("push_reg_name - P21", "double reg", r);
    default: fail("reg_to_push_P21", "illegal reg", r);
  }
}

// With a null number the PUSH stays unnumbered; otherwise the counter rises by one and the new
// value goes to both the instruction and the caller.
FlowNode* push_reg_P21(int r, int32_t* number) {
  asm_rec o = reg_op_P50(push_reg_name_P21(r));
  if (number) {
    o.value = ++sp().push_counter;
    *number = o.value;
  }
  // A PUSH placed back at a spill's logging point moves every SP-relative
  // operand already generated after that point.
  adjust_stack_depth_P21(2);
  return emit_instr_P50(op::PUSH, &o, nullptr);
}

FlowNode* pop_reg_P21(int r, const int32_t* number) {
  asm_rec o = reg_op_P50(push_reg_name_P21(r));
  o.value = number ? *number : 0;
  // A POP can only name a number already handed out; 0 marks an unnumbered one and passes.
  if (o.value > sp().push_counter) fail("pop_reg_P21", "illegal push idenitifier", o.value, sp().push_counter);
  adjust_stack_depth_P21(-2);
  return emit_instr_P50(op::POP, &o, nullptr);
}

// Drops n bytes from the stack. r is a pair the POPs may overwrite; for larger amounts it only
// decides whether HL must be kept.
void pop_bytes_P21(int32_t n, int r) {
  if (n == 0) return;
  if (n > 10) {
    // HL carries the new stack pointer; when HL holds the result, DE keeps
    // it meanwhile.
    const bool keep_hl = r != R_HL;
    RegRef* ref = nullptr;
    get_reg_P20(keep_hl ? R_DE : R_HL, &ref, nullptr);
    // For n = 12 and r = BC the sequence is EX DE,HL; LD HL,12; ADD HL,SP; LD SP,HL; EX DE,HL.
    if (keep_hl) emit_instr_P50(op::EX, &kOpDE, &kOpHL);
    const asm_rec count = const_op_P50(n, 16);
    emit_instr_P50(op::LD, &kOpHL, &count);
    emit_instr_P50(op::ADD, &kOpHL, &kOpSP);
    emit_instr_P50(op::LD, &kOpSP, &kOpHL);
    if (keep_hl) emit_instr_P50(op::EX, &kOpDE, &kOpHL);
    release_reg_P20(&ref);
    sp().push_depth -= n;
    return;
  }
  const int taken = r == R_AF ? R_A : r;
  RegRef* ref = nullptr;
  get_reg_P20(taken, &ref, nullptr);
  // For n = 5 two POPs remove four bytes and INC SP the last one. Each POP lowers the push depth
  // itself.
  for (int32_t i = 0; i + 1 < n; i += 2) pop_reg_P21(r, nullptr);
  if (n % 2) {
    emit_instr_P50(op::INC, &kOpSP, nullptr);
    sp().push_depth -= 1;
  }
  release_reg_P20(&ref);
}

void adjust_stack_depth_P21(int32_t n) {
  if (n == 0) return;
  CodegenState& s = codegen_state();
  // While a patch is open, code after it already exists: an operand generated there as SP+4 must
  // become SP+6 once a PUSH goes in before it. The depth itself changes with or without a patch.
  if (s.patch_node && s.current_graph) adjust_sp_offsets_P51(s.patch_node, &s.current_graph->head, n);
  sp().push_depth += n;
}

int32_t stack_depth_P21() { return sp().push_depth; }

// The push counter and the free records are kept, so push numbers go on rising and old records are
// reused.
void reset_reg_state_P20() {
  SpillState& s = sp();
  s.push_depth = 0;
  s.count = 0;
  s.stack = nullptr;
  s.done_pending = false;
}

Voper* second_operand_P21(Voper** first, Pref* first_pref, Cvm* cvm, Pref* pref) {
  // Set before logging, because the record clones the references with their current priority.
  set_register_priority_P20(*first, kTempLevel | static_cast<uint32_t>(codegen_state().cvm_depth));
  log_spill_voper_P21(*first);
  Voper* second = execute_cvm_P20(cvm, *pref);
  if (logout_spill_voper_P21(first)) {
    // The pushes must come before spill_done_P21 closes the patch, and the POPs after it, so that
    // they land behind the code of the second operand.
    push_spilled_parts_P21(*first);
    spill_done_P21();
    restore_spilled_voper_stack_P21(*first, first_pref, pref, &second);
  }
  set_register_priority_P20(*first, kLockedLevel);
  return second;
}

}  // namespace codegen
