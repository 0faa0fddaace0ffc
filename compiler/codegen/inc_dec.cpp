/*
 * Generates the Z80 code for ++ and --, before or after the operand, and for ~ and unary minus, on
 * values of 8, 16 and 32 bits. For an increment, locate evaluates the operand once and classifies
 * the place it lives at; width, place and step then select the instructions. incdec produces the
 * old or new value and hands over to incdec_will_not_use when no result is wanted. Whatever the
 * path, the object's voper must end up agreeing with the changed place, which new_value, old_value
 * and unused_result see to. Scratch registers are held through RegRefs that have to be released or
 * passed on to the result.
 */
#include "compiler/codegen/inc_dec.h"

#include <cstdlib>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/loads.h"
#include "compiler/codegen/operator_forms.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

constexpr const char* kShared = "incdec_will_not_use - P07";
constexpr LocMask kPairs = bit(R_HL) | bit(R_BC) | bit(R_DE);
constexpr LocMask kBCDE = bit(R_BC) | bit(R_DE);
constexpr LocMask kBytesA = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A);
// Library routine numbers. The plain ones work on a value in BC:HL; the ones ending in Asg change
// an object in memory through its address in HL.
constexpr int kLongInc = 42, kLongDec = 43, kLongNot = 44, kLongNeg = 45, kLongIncAsg = 61, kLongDecAsg = 62,
              kFloatInc = 68, kFloatDec = 69, kFloatIncAsg = 73, kFloatDecAsg = 74;

// AltReg needs an EXX around the access, and Indexed means an offset from IX or IY. Other remains
// for an address in a different register, which is accepted only when the object is not a pointer.
enum class Place { Reg, AltReg, Direct, Port, ThroughHL, Indexed, Other };

// The object of an increment: its voper, the location it lives at, and
// the size class of the operation.
struct Object {
  Voper* v = nullptr;
  // The place that is changed. It can differ from the voper's current location, which may be a
  // register copy of the same value.
  asm_rec t{};
  Place place = Place::Other;
  bool cached = false;  // the value is also in a register
  bool in_memory = false;  // reached through an address in a register: no variable's copy
  int16_t parst = 0;
  // Bytes a pointer advances, 1 for everything else. It stays positive; the direction comes from
  // the opcode.
  int32_t step = 1;
  bool pointer = false;
  int bits = 0;
  bool volatile_place = false;  // read and written whole, each byte once
};

bool is_alt(int r) { return r >= R_BC_ALT && r <= R_E_ALT; }
bool is_index(int r) { return r == R_IX || r == R_IY; }

// Evaluates the operand and settles which place has to change. The operand is requested as a place
// rather than a loaded value, because the result must be written back to it.
Object locate(Cvm* cvm) {
  Object o;
  o.parst = static_cast<int16_t>(cvm->parst);
  o.bits = parst_size_bits(o.parst);
  o.pointer = o.parst >= 16 && o.parst <= 27;
  o.step = o.pointer ? cvm->aux : 1;
  // A pointer with a step of 0 is moved by 1.
  if (o.step == 0) o.step = 1;
  o.volatile_place = is_volatile_place_P04(cvm_left(cvm)) || (cvm->flags & compiler::kRecordVolatile) != 0;
  // A variable whose value is also in a register comes as it is: its
  // home is the place to change, its register copy is kept up to date.
  RegGroup* g = new_group_P20();
  const RegGroup* places = const_group(grp_iHL_addr_port_rv_or_idx);
  // At most four memory alternatives are copied; a single further alternative then admits the
  // registers, including the alternate set, where register variables may live.
  for (int i = 0; i < places->count && i < 4; ++i) g->alt[g->count++] = places->alt[i];
  g->alt[g->count++] = kBytesA | kPairs | bit(R_BCHL) | bit(R_DEHL) | bit(R_BCDE) | bit(R_IX) | bit(R_IY) |
                       bit(R_BC_ALT) | bit(R_DE_ALT) | bit(R_B_ALT) | bit(R_C_ALT) | bit(R_D_ALT) | bit(R_E_ALT);
  Pref p;
  init_pref_P20(&p, g, 5, o.parst);
  p.flags = 3;
  o.v = execute_cvm_P20(cvm_left(cvm), p);
  free_group_P20(g);
  // A copy of a variable leads back to the variable's own voper, whose
  // home is the object. An object reached through a register holding an
  // address is that object itself: the home is the address's, not its own.
  const bool copy = o.v->loc[0]->kind == AK_REG;
  o.in_memory = !copy && o.v->loc[0]->kind == AK_INDIRECT;
  // A copy without a home of its own would take the change without passing it on to the variable,
  // so the variable's voper replaces it.
  if (copy && o.v->variable && !o.v->home[0]) {
    Voper* own = find_voper_of_var_P30(o.v->variable);
    if (own && own != o.v && own->home[0]) {
      release_voper_P20(o.v);
      // The later release consumes one reference and one use. Both are added here because this
      // operation did not obtain the voper by evaluating it; otherwise the release would take away
      // somebody else's.
      ++own->refs;
      ++own->uses_left;
      o.v = own;
    }
  }
  // Held by value, so it still names the place after the voper's own locations have been changed
  // by uncaching or storing.
  o.t = !o.in_memory && o.v->home[0] ? *o.v->home[0] : *o.v->loc[0];
  // A frame object of the attempt without a frame pointer has no place
  // yet: that attempt ends here.
  require_frame_pointer(&o.t);
  switch (o.t.kind) {
    case AK_REG: o.place = is_alt(o.t.reg) ? Place::AltReg : Place::Reg; break;
    case AK_DIRECT: o.place = Place::Direct; break;
    case AK_PORT: o.place = Place::Port; break;
    case AK_INDIRECT:
      if (o.t.reg == R_HL) o.place = Place::ThroughHL;
      else if (is_index(o.t.reg)) o.place = Place::Indexed;
      else if (o.pointer) {
        // A frame object of the form of the function without a frame
        // register: that form is given up.
        require_frame_pointer(&o.t);
        internal_error_P20(kShared, "bad indreg", o.t.reg, 0);
      }
      break;
    default: if (o.pointer) internal_error_P20(kShared, "bad ea", o.t.kind, 0);
  }
  // For a static variable whose value is also in DE, t is the direct address and loc[0] is DE, so
  // cached is true. For a register variable t is itself a register and cached is false.
  o.cached = o.v->home[0] && o.v->loc[0]->kind == AK_REG && o.t.kind != AK_REG;
  return o;
}

void emit1(int16_t opcode, const asm_rec& a) { emit_instr_P50(opcode, &a, nullptr); }
void emit2(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }

// Works on a copy, leaving the caller's operand unchanged: (IX+4) plus 1 gives (IX+5).
asm_rec plus(const asm_rec& m, int n) {
  asm_rec r = m;
  inc_op_data_P50(r, n);
  return r;
}
// Turns the operand "contents of an address" into the address itself, so that LD HL loads the
// pointer and not the word stored there.
asm_rec as_address(const asm_rec& m) {
  asm_rec r = m;
  r.kind = AK_IMMEDIATE;
  r.flags = (r.flags & ~SIZE_MASK) | SIZE_16;
  return r;
}
const asm_rec kIndHL = {AK_INDIRECT, R_HL, 0, 0, nullptr, nullptr, 0, 0};

// The RegRef filled in keeps the register reserved until it is released or handed to a result
// voper.
int16_t take(int r, RegRef** ref) { return get_reg_P20(r, ref, nullptr); }
int16_t take_of(LocMask m, RegRef** ref) { return get_one_reg_of_P20(m, false, true, ref, nullptr); }
int16_t take_for(LocMask m, const Pref& pref, RegRef** ref) {
  return get_one_reg_of_P20(preferred_regs_P20(m, &pref, true), false, true, ref, nullptr);
}
void exx() { emit_instr_P50(op::EXX, nullptr, nullptr); }

void place_label(const void* l) { insert_label_P61(codegen_state().current_graph, l); }
void jump_on(const asm_rec& cond, const void* l) {
  const asm_rec target = label_op_P50(l);
  emit_instr_P50(op::JP, &cond, &target);
}

// 16-bit loads and stores of a word at a direct address or (IX+d).
void load_word(int16_t rr, const asm_rec& t) { emit2(op::LD, reg_op_P50(rr), t); }
void store_word(const asm_rec& t, int16_t rr) { emit2(op::LD, t, reg_op_P50(rr)); }

// INC and DEC of a pair leave the flags alone, so nothing can be tested after them.
void step_pair(int16_t opcode, int16_t rr, int32_t times) {
  for (int32_t i = 0; i < times; ++i) emit_reg(opcode, rr);
}
// A downward step becomes the addition of a negative constant: 10 down is LD rr,-10 and an ADD.
// The only 16-bit subtraction is SBC, which would need the carry cleared first.
int32_t signed_step(const Object& o, int16_t opcode) { return opcode == op::INC ? o.step : -o.step; }

// The step added to (or taken from) the word at m through A, a byte at a
// time; (HL) advances by INC HL between the bytes. `copy` receives the
// old (before) or new (after) bytes when given.
enum class Copy { None, Old, New };
// The carry must survive from the low byte to the high one; the LDs and INC HL in between do not
// touch it. A step of 300 is 0x012C, so 0x2C is added and then 0x01 with carry. Through HL the
// pointer is left on the high byte. A copy of the old bytes is taken before the arithmetic, one of
// the new bytes after it.
void add_word_in_memory(asm_rec m, int32_t s, bool up, bool through_hl, int16_t copy = R_NO_REG,
                        Copy when = Copy::None) {
  const asm_rec lo = const_op_P50(s & 0xFF, 8), hi = const_op_P50((s >> 8) & 0xFF, 8);
  emit2(op::LD, kOpA, m);
  if (when == Copy::Old) emit_regs(op::LD, low_P50(copy), R_A);
  if (up) emit2(op::ADD, kOpA, lo);
  else emit1(op::SUB, lo);
  emit2(op::LD, m, kOpA);
  if (when == Copy::New) emit_regs(op::LD, low_P50(copy), R_A);
  if (through_hl) emit_reg(op::INC, R_HL);
  else inc_op_data_P50(m, 1);
  emit2(op::LD, kOpA, m);
  if (when == Copy::Old) emit_regs(op::LD, high_P50(copy), R_A);
  emit2(up ? op::ADC : op::SBC, kOpA, hi);
  if (when == Copy::New) emit_regs(op::LD, high_P50(copy), R_A);
  emit2(op::LD, m, kOpA);
}

// ADD A,s with the carry into the high byte: the ++-only short form.
void add_byte_step_in_memory(asm_rec m, int32_t s, bool through_hl) {
  // For upward steps below 256, whose high byte is 0. The high byte is touched only on a carry:
  // 0x10F0 plus 0x20 stores 0x10 in the low byte, sets carry and increments the high byte, giving
  // 0x1110. INC HL preserves the carry for the jump.
  const void* l = front_end().new_label(0, 0);
  emit2(op::LD, kOpA, m);
  emit2(op::ADD, kOpA, const_op_P50(s & 0xFF, 8));
  emit2(op::LD, m, kOpA);
  if (through_hl) emit_reg(op::INC, R_HL);
  else inc_op_data_P50(m, 1);
  jump_on(kOpNC, l);
  emit1(op::INC, m);
  place_label(l);
}

// A register pair (or index register) stepped by s: s INC/DEC for small
// steps, else an ADD of the step in a scratch pair.
void step_register(int16_t rr, const Object& o, int16_t opcode, bool alternate, int32_t small_limit) {
  // With alternate set, the caller has already executed EXX, so the names used here mean the
  // registers of the other set.
  const int32_t s = o.step;
  if (s <= small_limit) {
    step_pair(opcode, rr, s);
    return;
  }
  RegRef* ref = nullptr;
  const int32_t k = signed_step(o, opcode);
  // ADD IX,HL does not exist, so the step goes into BC or DE.
  if (is_index(rr)) {
    const int16_t scratch = take_of(kBCDE, &ref);
    emit_reg_const(op::LD, scratch, k, 16);
    emit_regs(op::ADD, rr, scratch);
  } else {
    // In the alternate set HL' is free scratch: no register variable lives
    // there, and nothing stays in it from one EXX pair to the next.
    if (alternate && rr == R_HL) internal_error_P20(kShared, "bad reg", rr, 0);
    if (!alternate) take(R_HL, &ref);
    emit_reg_const(op::LD, R_HL, k, 16);
    emit_regs(op::ADD, R_HL, rr);
    // A step of 10 on DE gives LD HL,10, ADD HL,DE, EX DE,HL. The exchange is a single
    // instruction, and what it leaves in HL is no longer needed.
    if (rr == R_DE) emit_regs(op::EX, R_DE, R_HL);
    else emit_regs(op::LD, rr, R_HL);
  }
  if (ref) release_reg_P20(&ref);
}

int routine_of(const Object& o, bool up, bool assign) {
  if (o.parst == 8) return assign ? (up ? kFloatIncAsg : kFloatDecAsg) : (up ? kFloatInc : kFloatDec);
  return assign ? (up ? kLongIncAsg : kLongDecAsg) : (up ? kLongInc : kLongDec);
}

// A 32-bit object (not through HL) into BC:HL.
void load_long(const Object& o, RegRef** lo, RegRef** hi) {
  // BC receives the high word and HL the low word. A value already in registers is moved only
  // where it is not in place, which saves the reads from memory.
  get_reg_P20(R_BCHL, lo, hi);
  if (o.cached) {
    const asm_rec l = reg_op_P50(R_HL), h = reg_op_P50(R_BC);
    if (o.v->loc[0]->reg != R_HL) emit2(op::LD, l, *o.v->loc[0]);
    if (o.v->parts > 1 && o.v->loc[1]->reg != R_BC) emit2(op::LD, h, *o.v->loc[1]);
    return;
  }
  load_word(R_HL, o.t);
  // The high word has its own home if the voper records one, otherwise it lies two bytes above the
  // low word.
  load_word(R_BC, o.v->home[1] ? *o.v->home[1] : plus(o.t, 2));
}
void store_long(const Object& o) {
  store_word(o.t, R_HL);
  store_word(o.v->home[1] ? *o.v->home[1] : plus(o.t, 2), R_BC);
}

// Memory has changed behind any register copy, so the copy is dropped and the variable is recorded
// as being at its home. An object reached through an address has no such record and is simply
// released.
Voper* unused_result(Object& o) {
  if (o.in_memory) {
    release_voper_P20(o.v);
    return nullptr;
  }
  uncache_voper_P20(o.v);
  return store_to_voper_P20(o.v, nullptr, nullptr, o.parst);
}

// A pointer with step 1 takes the same short path as an integer.
bool is_wide_step(const Object& o) { return o.pointer && o.step != 1; }

}  // namespace

// Without a result the object can often be changed in place, with no copy of its value. The width
// is decided first, then the place; r1 and r2 hold whatever scratch registers a case needs and are
// released together at the end.
Voper* incdec_will_not_use(Cvm* cvm, const Pref&, int16_t opcode) {
  Object o = locate(cvm);
  const bool up = opcode == op::INC;
  RegRef* r1 = nullptr;
  RegRef* r2 = nullptr;
  if (o.bits == 8) {
    switch (o.place) {
      case Place::AltReg: exx(); emit_reg(opcode, unprim_reg_P20(o.t.reg)); exx(); break;
      case Place::Port:
        take(R_A, &r1);
        in_from_port_P50(o.t);
        emit_reg(opcode, R_A);
        out_to_port_P50(o.t);
        break;
      case Place::Direct:
        // INC and DEC have no form with a direct address, so the byte is reached through HL.
        take(R_HL, &r1);
        emit2(op::LD, kOpHL, as_address(o.t));
        emit1(opcode, kIndHL);
        break;
      default: emit1(opcode, o.t); break;
    }
  } else if (o.bits == 16 && !is_wide_step(o)) {
    if (o.place == Place::AltReg) {
      exx();
      emit_reg(opcode, unprim_reg_P20(o.t.reg));
      exx();
    } else if (o.place == Place::Reg) {
      emit_reg(opcode, o.t.reg);
    } else if (o.place == Place::ThroughHL && up && !o.volatile_place) {
      // The low byte becomes 0 exactly when it overflowed: 0x12FF turns into 0x1200, and the high
      // byte is then incremented to 0x1300. This works for ++ only, because after DEC the zero
      // flag does not signal a borrow. A volatile object is excluded because its high byte would
      // not be accessed every time.
      const void* l = front_end().new_label(0, 0);
      emit1(op::INC, kIndHL);
      emit_reg(op::INC, R_HL);
      jump_on(kOpNZ, l);
      emit1(op::INC, kIndHL);
      place_label(l);
    } else if (o.place == Place::ThroughHL) {
      // Both bytes are read before either is written. The high byte is written first, since HL
      // already points there, and DEC HL then returns to the low byte.
      const int16_t rr = take_of(kBCDE, &r1);
      emit2(op::LD, reg_op_P50(low_P50(rr)), kIndHL);
      emit_reg(op::INC, R_HL);
      emit2(op::LD, reg_op_P50(high_P50(rr)), kIndHL);
      emit_reg(opcode, rr);
      emit2(op::LD, kIndHL, reg_op_P50(high_P50(rr)));
      emit_reg(op::DEC, R_HL);
      emit2(op::LD, kIndHL, reg_op_P50(low_P50(rr)));
    } else if (o.cached) {
      // The register copy is stepped and then stored, so both stay equal. This returns directly
      // because unused_result would throw the still valid copy away; no scratch register has been
      // taken yet.
      const int16_t rr = o.v->loc[0]->reg;
      emit_reg(opcode, rr);
      store_word(o.t, rr);
      return store_to_voper_P20(o.v, nullptr, nullptr, o.parst);
    } else if (o.place == Place::Indexed && up && !o.volatile_place) {
      const void* l = front_end().new_label(0, 0);
      emit1(op::INC, o.t);
      jump_on(kOpNZ, l);
      emit1(op::INC, plus(o.t, 1));
      place_label(l);
    } else {
      const int16_t rr = take_of(kPairs, &r1);
      load_word(rr, o.t);
      emit_reg(opcode, rr);
      store_word(o.t, rr);
    }
  } else if (o.bits == 16) {
    switch (o.place) {
      // INC IX takes two bytes, so two of them cost 4 bytes against 5 for LD rr,nn and ADD IX,rr.
      // The limit is therefore lower than for BC or DE, whose INC is one byte long.
      case Place::Reg: step_register(o.t.reg, o, opcode, false, is_index(o.t.reg) ? 2 : 4); break;
      case Place::AltReg:
        exx();
        step_register(unprim_reg_P20(o.t.reg), o, opcode, true, 4);
        exx();
        break;
      case Place::Direct:
        // The copy would be outdated by the store below, and giving it up first lets its registers
        // serve as scratch.
        uncache_voper_P20(o.v);
        if (o.step <= 4) {
          const int16_t rr = take_of(kPairs, &r1);
          load_word(rr, o.t);
          step_pair(opcode, rr, o.step);
          store_word(o.t, rr);
        } else {
          take(R_HL, &r1);
          load_word(R_HL, o.t);
          const int16_t rr = take_of(kBCDE, &r2);
          emit_reg_const(op::LD, rr, signed_step(o, opcode), 16);
          emit_regs(op::ADD, R_HL, rr);
          store_word(o.t, R_HL);
        }
        break;
      case Place::Indexed:
      case Place::ThroughHL: {
        const bool hl = o.place == Place::ThroughHL;
        take(R_A, &r1);
        // Downward steps and those of 256 or more need both bytes computed, which the short form
        // does not do.
        if (up && o.step < 256) add_byte_step_in_memory(hl ? kIndHL : o.t, o.step, hl);
        else add_word_in_memory(hl ? kIndHL : o.t, o.step, up, hl);
        break;
      }
      default: internal_error_P20(kShared, "bad ea", o.t.kind, 0);
    }
  } else if (o.bits == 32) {
    if (o.place == Place::ThroughHL) {
      // The routine delivers the new value in BC and DE even though nobody reads it here, so both
      // must be reserved.
      get_reg_P20(R_BC, &r1, nullptr);
      get_reg_P20(R_DE, &r2, nullptr);
      call_library_P03(routine_of(o, up, true), 0, -1, nullptr, 0);
    } else {
      load_long(o, &r1, &r2);
      call_library_P03(routine_of(o, up, false), 0, -1, nullptr, 0);
      store_long(o);
    }
  } else {
    internal_error_P20(kShared, "bad parst", o.parst, 0);
  }
  if (r1) release_reg_P20(&r1);
  if (r2) release_reg_P20(&r2);
  return unused_result(o);
}

namespace {

// The register that receives a byte: one the caller's group names if free.
int16_t byte_for(const Pref& pref, RegRef** ref, LocMask allowed = kBytesA) {
  // The caller's preference is followed only if such a register can be had now; otherwise any of
  // the allowed ones is taken.
  LocMask m = preferred_regs_P20(allowed, &pref, false);
  if (m && any_reg_gettable_P20(m)) return take_of(m, ref);
  return take_of(allowed, ref);
}
int16_t pair_for(const Pref& pref, RegRef** ref, LocMask allowed) {
  return take_for(allowed, pref, ref);
}

// The value in the registers: of the object's variable when it has one; an
// object reached through an address is no variable, and its address is
// given up.
Voper* new_value(Object& o, RegRef* r0, RegRef* r1, const Pref& pref) {
  // Storing the registers in the variable's voper lets later reads find the value there. With an
  // object behind an address, the voper describes the address, so the result needs a voper of its
  // own.
  if (o.in_memory) {
    release_voper_P20(o.v);
    return result_to_pref(make_reg_voper_P20(r0, r1, o.parst), pref);
  }
  return result_to_pref(store_to_voper_P20(o.v, r0, r1, o.parst), pref);
}
void give_up_object(Object& o) {
  if (o.in_memory) release_voper_P20(o.v);
  else release_voper_P20(store_to_voper_P20(o.v, nullptr, nullptr, o.parst));
}
Voper* old_value(Object& o, RegRef* r0, RegRef* r1, const Pref& pref) {
  // The object is given up first and the registers get an independent voper: they hold the value
  // from before the change and must not be taken for the variable's present one.
  give_up_object(o);
  return result_to_pref(make_reg_voper_P20(r0, r1, o.parst), pref);
}
// A 32-bit value pushed from two pairs, low word last.
Voper* pushed_value(int16_t parst, int16_t low, int16_t high) {
  // The caller must already have pushed the high word and then the low word; the depth adjustment
  // accounts for those four bytes.
  Voper* w = new_temp_voper_P20();
  w->parst = parst;
  w->parts = 2;
  if (!w->loc[1]) w->loc[1] = new_asm_rec_P30();
  w->loc[0]->kind = AK_PUSHED_BIT | AK_REG;
  w->loc[0]->reg = low;
  w->loc[1]->kind = AK_PUSHED_BIT | AK_REG;
  w->loc[1]->reg = high;
  adjust_stack_depth_P21(4);
  return w;
}

// q holds the register of the result and goes to the returned voper, while s1 and s2 are scratch
// that done releases.
Voper* incdec(Cvm* cvm, const Pref& pref, int16_t opcode, bool post) {
  if (pref.usage == 4) return incdec_will_not_use(cvm, pref, opcode);
  Object o = locate(cvm);
  const bool up = opcode == op::INC;
  // Stepping a register back by the same amount restores the old value exactly, even after a
  // wraparound. Several postfix paths use this to manage with one register.
  const int16_t inverse = up ? op::DEC : op::INC;
  RegRef* q = nullptr;
  RegRef* s1 = nullptr;
  RegRef* s2 = nullptr;
  auto done = [&] {
    if (s1) release_reg_P20(&s1);
    if (s2) release_reg_P20(&s2);
  };
  if (o.bits == 8) {
    int16_t r = R_NO_REG;
    if (o.cached && !post) {
      r = o.v->loc[0]->reg;
      emit_reg(opcode, r);
      if (o.place == Place::Direct) {
        // A is the only 8-bit register that can be stored at a direct address.
        take(R_A, &s1);
        if (r != R_A) emit_regs(op::LD, R_A, r);
        emit2(op::LD, o.t, kOpA);
      } else {
        emit2(op::LD, o.t, reg_op_P50(r));
      }
      done();
      // The new reference is taken before the voper lets its registers go, so the register stays
      // reserved throughout.
      get_reg_P20(r, &q, nullptr);
      release_vop_regs_P20(o.v);
      return new_value(o, q, nullptr, pref);
    }
    uncache_voper_P20(o.v);
    switch (o.place) {
      case Place::AltReg: {
        // EXX does not exchange A, so the byte can be carried in it from one set to the other.
        take(R_A, &q);
        exx();
        const int16_t m = unprim_reg_P20(o.t.reg);
        if (post) emit_regs(op::LD, R_A, m);
        emit_reg(opcode, m);
        if (!post) emit_regs(op::LD, R_A, m);
        exx();
        break;
      }
      case Place::Reg:
        if (!post) {
          // The prefix form needs no copy: the result is the register variable itself.
          emit_reg(opcode, o.t.reg);
          done();
          return result_to_pref(store_to_voper_P20(o.v, nullptr, nullptr, o.parst), pref);
        }
        // An instruction that names a half of IX or IY cannot also name H or L, because the prefix
        // gives their codes the meaning of the index halves. Those two are therefore barred from
        // receiving the copy.
        r = byte_for(pref, &q, o.t.reg >= R_IYH && o.t.reg <= R_IXL ? kBytesA & ~(bit(R_H) | bit(R_L)) : kBytesA);
        emit_regs(op::LD, r, o.t.reg);
        emit_reg(opcode, o.t.reg);
        break;
      case Place::Port:
        take(R_A, &q);
        in_from_port_P50(o.t);
        emit_reg(opcode, R_A);
        out_to_port_P50(o.t);
        // The port is read once: if it gives 7, then 8 is written for ++ and A is stepped back to
        // 7 as the result.
        if (post) emit_reg(inverse, R_A);
        break;
      case Place::Direct:
        take(R_HL, &s1);
        emit2(op::LD, kOpHL, as_address(o.t));
        // HL still holds the address while the result is loaded, so neither of its halves may
        // receive it.
        r = byte_for(pref, &q, kBytesA & ~(bit(R_H) | bit(R_L)));
        if (post) emit2(op::LD, reg_op_P50(r), kIndHL);
        emit1(opcode, kIndHL);
        if (!post) emit2(op::LD, reg_op_P50(r), kIndHL);
        break;
      default: {
        LocMask avoid = 0;
        // The registers forming the address must survive until the last access to the object.
        if (o.t.kind == AK_INDIRECT) avoid = all_part_regs_P20(o.t.reg);
        r = byte_for(pref, &q, kBytesA & ~avoid);
        if (post) emit2(op::LD, reg_op_P50(r), o.t);
        emit1(opcode, o.t);
        if (!post) emit2(op::LD, reg_op_P50(r), o.t);
        break;
      }
    }
    done();
    return post ? old_value(o, q, nullptr, pref) : new_value(o, q, nullptr, pref);
  }
  if (o.bits == 16) {
    const bool wide = is_wide_step(o);
    if (o.place == Place::Reg || o.place == Place::AltReg) {
      const bool alt = o.place == Place::AltReg;
      const int16_t rr = alt ? unprim_reg_P20(o.t.reg) : o.t.reg;
      const int32_t small_limit = is_index(rr) ? 2 : 4;
      if (post) {
        // A step too long for INC/DEC is added in HL: the old value is kept
        // in another pair.
        LocMask allowed = is_index(rr) ? kPairs : kPairs & ~bit(rr);
        if (wide && !alt && !is_index(rr) && o.step > small_limit) allowed &= ~bit(R_HL);
        const int16_t copy = pair_for(pref, &q, allowed);
        if (alt) {
          // The stack is common to both register sets, so PUSH in one and POP in the other moves a
          // pair across. The last EXX returns to the alternate set, where the step below is
          // carried out.
          exx();
          emit_reg(op::PUSH, rr);
          exx();
          emit_reg(op::POP, copy);
          exx();
        } else {
          emit_regs(op::LD, copy, rr);
        }
      } else if (alt) {
        exx();
      }
      if (wide) step_register(rr, o, opcode, alt, small_limit);
      else emit_reg(opcode, rr);
      if (alt && !post) {
        const int16_t copy = pair_for(pref, &q, kPairs);
        // The value is pushed after the step; EXX then makes the main set current before the POP,
        // so the copy arrives there.
        emit_reg(op::PUSH, rr);
        exx();
        emit_reg(op::POP, copy);
      } else if (alt) {
        exx();
      }
      if (!post && !alt && (pref.flags & 1)) {
        // The caller steps the value it is given (a word stored through
        // it): it gets a copy, and the variable stays in its register.
        const int16_t copy = pair_for(pref, &q, is_index(rr) ? kPairs : kPairs & ~bit(rr));
        emit_regs(op::LD, copy, rr);
        done();
        // The copy contains the new value here; old_value serves to keep it separate from the
        // variable.
        return old_value(o, q, nullptr, pref);
      }
      done();
      if (post || alt) return post ? old_value(o, q, nullptr, pref) : new_value(o, q, nullptr, pref);
      return result_to_pref(store_to_voper_P20(o.v, nullptr, nullptr, o.parst), pref);
    }
    if (o.cached && !wide) {
      const int16_t rr = o.v->loc[0]->reg;
      emit_reg(opcode, rr);
      store_word(o.t, rr);
      // Memory keeps the new value while the register returns to the old one, which old_value then
      // detaches from the variable.
      if (post) emit_reg(inverse, rr);
      get_reg_P20(rr, &q, nullptr);
      release_vop_regs_P20(o.v);
      return post ? old_value(o, q, nullptr, pref) : new_value(o, q, nullptr, pref);
    }
    uncache_voper_P20(o.v);
    if (o.place == Place::ThroughHL) {
      if (wide && o.step > 4) {
        take(R_A, &s1);
        // HL is the address and A does the arithmetic, which leaves BC or DE for the result.
        const int16_t copy = pair_for(pref, &q, kBCDE);
        add_word_in_memory(kIndHL, o.step, up, true, copy, post ? Copy::Old : Copy::New);
      } else {
        const int16_t copy = pair_for(pref, &q, kBCDE);
        emit2(op::LD, reg_op_P50(low_P50(copy)), kIndHL);
        emit_reg(op::INC, R_HL);
        emit2(op::LD, reg_op_P50(high_P50(copy)), kIndHL);
        step_pair(opcode, copy, o.step);
        emit2(op::LD, kIndHL, reg_op_P50(high_P50(copy)));
        emit_reg(op::DEC, R_HL);
        emit2(op::LD, kIndHL, reg_op_P50(low_P50(copy)));
        // With step 3 and 0x1000 in memory, 0x1003 is stored and the pair goes back to 0x1000.
        if (post) step_pair(inverse, copy, o.step);
      }
      done();
      return post ? old_value(o, q, nullptr, pref) : new_value(o, q, nullptr, pref);
    }
    if (o.place != Place::Direct && o.place != Place::Indexed) internal_error_P20(kShared, "bad ea", o.t.kind, 0);
    if (wide && o.step > 4) {
      take(R_HL, &s1);
      load_word(R_HL, o.t);
      int16_t copy = R_NO_REG;
      if (post) {
        copy = pair_for(pref, &q, kBCDE);
        emit_regs(op::LD, copy, R_HL);
      }
      // For the postfix form the old value already occupies BC or DE, so the step constant has to
      // use the other pair.
      const int16_t k = take_of(kBCDE & ~(copy == R_NO_REG ? 0 : bit(copy)), &s2);
      emit_reg_const(op::LD, k, signed_step(o, opcode), 16);
      emit_regs(op::ADD, R_HL, k);
      store_word(o.t, R_HL);
      release_reg_P20(&s2);
      if (!post) {
        // HL contains the new value and becomes the result. Clearing s1 keeps done from releasing
        // the register that now belongs to q.
        q = s1;
        s1 = nullptr;
      }
      done();
      return post ? old_value(o, q, nullptr, pref) : new_value(o, q, nullptr, pref);
    }
    const int16_t copy = pair_for(pref, &q, kPairs);
    load_word(copy, o.t);
    step_pair(opcode, copy, o.step);
    store_word(o.t, copy);
    if (post) step_pair(inverse, copy, o.step);
    done();
    return post ? old_value(o, q, nullptr, pref) : new_value(o, q, nullptr, pref);
  }
  if (o.bits == 32) {
    RegRef* lo = nullptr;
    RegRef* hi = nullptr;
    if (o.place == Place::ThroughHL) {
      get_reg_P20(R_BCDE, &lo, &hi);
      if (post && o.parst == 8) {
        // x + 1 - 1 need not be x in floating point: the old value is kept
        // on the stack, read from the object before it changes.
        const int16_t bytes[] = {R_C, R_B, R_E, R_D};
        // The bytes are read from the lowest address upwards, leaving HL three bytes further on.
        // The three DEC HL below restore the address that the library routine needs.
        for (int i = 0; i < 4; ++i) {
          if (i > 0) emit_reg(op::INC, R_HL);
          emit2(op::LD, reg_op_P50(bytes[i]), kIndHL);
        }
        for (int i = 0; i < 3; ++i) emit_reg(op::DEC, R_HL);
        // The high word is pushed first and the low word last, as pushed_value expects. The
        // routine may then overwrite both pairs.
        emit_reg(op::PUSH, R_DE);
        emit_reg(op::PUSH, R_BC);
        call_library_P03(routine_of(o, up, true), 0, -1, nullptr, 0);
        release_reg_P20(&lo);
        release_reg_P20(&hi);
        give_up_object(o);
        return result_to_pref(pushed_value(o.parst, R_BC, R_DE), pref);
      }
      call_library_P03(routine_of(o, up, true), 0, -1, nullptr, 0);
      if (!post) return new_value(o, lo, hi, pref);
      // The pointer is done with: the new value goes back into the old
      // one in BC:HL (exact for a long).
      give_up_object(o);
      release_reg_P20(&lo);
      // The routine left the value with the high word in BC and the low word in DE. The exchange
      // brings it to BC:HL, where the plain routine works. HL can be taken for it because the
      // object's address has been given up.
      emit_regs(op::EX, R_DE, R_HL);
      get_reg_P20(R_HL, &lo, nullptr);
      // The opposite step is applied to the result only: a long that was 100 is now 101 in memory,
      // and 101 is taken back to 100 in the registers.
      call_library_P03(routine_of(o, !up, false), 0, -1, nullptr, 0);
      return result_to_pref(make_reg_voper_P20(lo, hi, o.parst), pref);
    }
    load_long(o, &lo, &hi);
    if (post) {
      // The old value is saved before the call changes BC:HL. This holds for floating point too,
      // since nothing is computed backwards.
      emit_reg(op::PUSH, R_BC);
      emit_reg(op::PUSH, R_HL);
    }
    call_library_P03(routine_of(o, up, false), 0, -1, nullptr, 0);
    store_long(o);
    if (!post) return new_value(o, lo, hi, pref);
    release_reg_P20(&lo);
    release_reg_P20(&hi);
    give_up_object(o);
    return result_to_pref(pushed_value(o.parst, R_HL, R_BC), pref);
  }
  internal_error_P20(post ? "gen_CVM_post_incdec_P07" : kShared, "bad parst", o.parst, 0);
}

}  // namespace

Voper* gen_CVM_pre_incdec_P07(Cvm* cvm, const Pref& pref) {
  // Operator -197 is the increment; the other operator served here decrements.
  return incdec(cvm, pref, cvm->op == -197 ? op::INC : op::DEC, false);
}

Voper* gen_CVM_post_incdec_P07(Cvm* cvm, const Pref& pref) {
  // Operator -195 is the increment; the other operator served here decrements.
  return incdec(cvm, pref, cvm->op == -195 ? op::INC : op::DEC, true);
}

// Operator -147 negates, the other one complements. Bytes are handled in A, 16-bit values in a
// pair, longs by the library, and for floating point only the sign is changed.
Voper* gen_CVM_notneg_P07(Cvm* cvm, const Pref& pref) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  const bool negate = cvm->op == -147;
  if (parst == 7 || parst > 8 || parst < 1) internal_error_P20("gen_CVM_notneg_asg_P01", "bad parst", parst, 0);
  const int bits = parst_size_bits(parst);
  // -x is zero exactly when x is: the zero test is the operand's own. A
  // value merely loaded into registers leaves no flags to jump on.
  if (negate && pref.usage == 2 && parst != 8) return execute_cvm_P20(cvm_left(cvm), pref);
  RegGroup* own = nullptr;
  RegGroup* g = nullptr;
  uint32_t flags = 1;
  if (bits == 8) {
    g = const_group(grp_A);
  } else if (bits == 16) {
    if (!pref.group) {
      g = const_group(grp_HL_or_BC_DE);
    } else if (negate && group_has_bit_P20(R_HL, pref.group)) {
      // If the result is welcome in HL, the operand is loaded into BC or DE so that it can be
      // subtracted from 0 in HL. It is only read there, so the flag asking for a private copy is
      // cleared.
      g = const_group(grp_BC_DE);
      flags = 0;
    } else {
      g = own = new_single_group_P20(static_cast<uint32_t>(preferred_regs_P20(kPairs, &pref, true)));
    }
  } else {
    g = const_group(grp_P16);
  }
  Voper* v = execute_cvm_P20(cvm_left(cvm), operand_pref(g, parst, flags));
  // Only the group built here is freed; the constant groups are shared.
  if (own) free_group_P20(own);
  RegRef* a = nullptr;
  if (bits == 8) {
    if (!negate) emit_instr_P50(op::CPL, nullptr, nullptr);
    else emit_instr_P50(op::NEG, nullptr, nullptr);
    // CPL leaves the zero flag as it was.
    if (!negate && pref.usage == 2) emit_instr_P50(op::OR, &kOpA, nullptr);
  } else if (bits == 16) {
    const int16_t rr = v->loc[0]->reg;
    const int16_t lo = low_P50(rr), hi = high_P50(rr);
    if (!negate) {
      if (pref.usage == 3) {
        // The complement is negative exactly when the top bit of the operand is 0, so the operand
        // need not be changed. For 0x0005 the BIT finds 0 and sets Z, and ~x is 0xFFFA, which is
        // negative.
        emit_bit(op::BIT, 7, reg_op_P50(hi));
        v->test_condition = CC_Z;
        return v;
      }
      take(R_A, &a);
      emit_regs(op::LD, R_A, lo);
      emit_instr_P50(op::CPL, nullptr, nullptr);
      emit_regs(op::LD, lo, R_A);
      emit_regs(op::LD, R_A, hi);
      emit_instr_P50(op::CPL, nullptr, nullptr);
      // A already holds the complemented high byte. ORing in the low one sets Z only if both are
      // 0, that is for an operand of 0xFFFF. Only the flags matter, so the high byte is not
      // written back.
      if (pref.usage == 2) {
        emit_a_reg(op::OR, lo);
        release_reg_P20(&a);
        return v;
      }
      emit_regs(op::LD, hi, R_A);
    } else if (rr != R_HL && pref.group && group_has_bit_P20(R_HL, pref.group)) {
      RegRef* hl = nullptr;
      take(R_HL, &hl);
      // SBC also subtracts the carry, so it has to be 0 first; loading HL does not change it. With
      // 5 in the pair, HL becomes 0xFFFB.
      emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
      emit_reg_const(op::LD, R_HL, 0, 16);
      emit_regs(op::SBC, R_HL, rr);
      release_voper_P20(v);
      return result_to_pref(make_reg_voper_P20(hl, nullptr, parst), pref);
    } else {
      take(R_A, &a);
      emit_instr_P50(op::XOR, &kOpA, nullptr);
      emit_a_reg(op::SUB, lo);
      emit_regs(op::LD, lo, R_A);
      // A must be zeroed by LD, because XOR A would clear the borrow from the low byte. For 0x0001
      // the low byte gives 0xFF with borrow and the high byte 0 - 0 - 1 = 0xFF, together 0xFFFF.
      emit_reg_const(op::LD, R_A, 0, 8);
      emit_regs(op::SBC, R_A, hi);
      emit_regs(op::LD, hi, R_A);
    }
  } else if (parst != 8) {
    call_library_P03(negate ? kLongNeg : kLongNot, 0, -1, nullptr, 0);
  } else {
    // The sign flips unless the high word is 0: -0.0 is +0.0 here.
    const void* l = front_end().new_label(0, 0);
    take(R_A, &a);
    // BC is the high word, with the sign in the top bit of B: 0x3F80 becomes 0xBF80, while 0x0000
    // jumps past the change.
    emit_regs(op::LD, R_A, R_C);
    emit_a_reg(op::OR, R_B);
    jump_on(kOpZ, l);
    emit_regs(op::LD, R_A, R_B);
    emit_a_const(op::XOR, 0x80);
    emit_regs(op::LD, R_B, R_A);
    place_label(l);
  }
  if (a) release_reg_P20(&a);
  // The registers now hold the changed value and must not go on counting as a copy of the
  // operand's variable.
  leave_variable_bytes(v);
  return result_to_pref(v, pref);
}

}  // namespace codegen
