/*
 * Turns a comparison into flag-setting instructions and returns a voper that names the condition
 * to test. gen_CVM_cmp_P08 first reduces the six relations to ==, !=, < and >= by swapping
 * operands, then tries a sign test or byte-wise logic for constants, and otherwise goes by operand
 * width. The width routines place the operands, emit the subtraction or library call, and release
 * the registers. Since the result lives in the flags, the consumer has to test it before they
 * change. Inner jumps and early exits are reported back through the caller's pref.
 */
#include "compiler/codegen/compare.h"

#include <utility>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/binop.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/jumps.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/logical_compare.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

constexpr int32_t kLoadConst = -178;
// The six relations fill -176 to -171 without a gap, which the range check in gen_CVM_cmp_P08
// depends on.
constexpr int32_t kGreater = -171, kLess = -172, kGreaterEqual = -173, kLessEqual = -174, kEqual = -175,
                  kNotEqual = -176;
constexpr int kSignedCompare16 = 21, kSignedCompare32 = 41, kFloatCompare = 67;
constexpr const char* kWhere = "gen_CVM_cmp_P08";

bool is_constant(const Cvm* c) { return c && c->op == kLoadConst; }
// Type 8, the float, counts as signed, so a test against zero can look at its sign as it does for
// the integers.
bool is_signed(int16_t parst) { return parst == 1 || parst == 3 || parst == 5 || parst == 8; }
bool is_equality(int32_t op) { return op == kEqual || op == kNotEqual; }

// Width of the operand type, which selects the routine to use; -1 marks a type that cannot be
// compared and ends in an internal error.
int compare_bits(int16_t parst) {
  switch (parst) {
    case 1: case 2: return 8;
    case 3: case 4: case 16: case 24: case 27: return 16;
    case 5: case 6: case 8: return 32;
    case 25: return 24;
    default: return -1;
  }
}

// The comparison writes its marks (a jump inside, a label behind the
// consuming jump) into the condition pref it was asked with.
Pref& marks(const Pref& pref) { return const_cast<Pref&>(pref); }

Voper* condition_voper(int16_t cc) {
  Voper* v = new_temp_voper_P20();
  v->test_condition = cc;
  return v;
}

// Called after the last instruction that sets the flags: the operands are given up and just the
// condition goes on to the consumer.
Voper* finish(Voper* a, Voper* b, int16_t cc) {
  release_voper_P20(a);
  release_voper_P20(b);
  return condition_voper(cc);
}

// For equality the subtractions leave a zero result exactly when both sides match, so the Z flag
// alone decides.
int16_t equality_condition(int32_t op) { return op == kEqual ? CC_Z : CC_NZ; }

// The condition of < from the one of "less"; >= is its inverse.
int16_t relation_condition(int32_t op, int16_t less, const char* place) {
  if (op == kLess) return less;
  if (op == kGreaterEqual) return inverted_conditional_P11(less);
  internal_error_P20(kWhere, place, op, 0);
}

Pref operand(ConstGroup g, int16_t parst, uint32_t flags) {
  Pref p;
  init_pref_P20(&p, const_group(g), 1, parst);
  p.flags = flags;
  return p;
}

void emit2(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }
void emit0(int16_t opcode) { emit_instr_P50(opcode, nullptr, nullptr); }

// The labels made here are targets of jumps inside the comparison, or of an exit placed behind the
// consuming jump.
const void* new_local_label() { return front_end().new_label(0, 0); }

void jump_to(int16_t cc, const void* label) {
  // The reference is counted before the jump is emitted, so the label is known to be in use.
  add_label_refs_P11(label, 1);
  conditional_jump(cc, label, false);
}

void place_label(const void* label) { insert_label_P61(codegen_state().current_graph, label); }

// --- sign tests -------------------------------------------------------------------------

Voper* sign_test(Cvm* left, int32_t op, int16_t parst, const Pref& pref) {
  if (is_signed(parst)) {
    Pref sign = pref;
    // Usage 3 asks for the sign only. The operand may answer with a condition of its own that
    // holds when the value is negative; if it leaves none, NZ stands for negative. For >= that
    // condition is inverted.
    sign.usage = 3;
    Voper* v = execute_cvm_P20(left, sign);
    int16_t cc = v && v->test_condition != CC_UNSET ? v->test_condition : int16_t{CC_NZ};
    if (op == kGreaterEqual) cc = inverted_conditional_P11(cc);
    if (!v) return condition_voper(cc);
    v->test_condition = cc;
    return v;
  }
  // An unsigned value is never below 0 and always at least 0.
  const Pref effect = {nullptr, 0, 4, parst, nullptr};
  // The operand is still evaluated for its side effects, although the outcome is already fixed: x
  // < 0 never holds and x >= 0 always does.
  release_voper_P20(execute_cvm_P20(left, effect));
  return condition_voper(op == kLess ? CC_NEVER : CC_ALWAYS);
}

// --- equality byte by byte ----------------------------------------------------------------

Voper* byte_logic_equality(Cvm* other, int32_t k, int32_t op, int16_t parst) {
  const bool wide = compare_bits(parst) == 32;
  RegGroup* own = nullptr;
  RegGroup* g = const_group(wide ? grp_r32_iHL_or_idx : grp_r16_iHL_or_idx);
  if (!wide && (encoder_state().z80_ext_flags & EXT_UNDOCUMENTED)) {
    // The halves of IX and IY are byte operands of their own.
    own = new_group_P20();
    *own = *g;
    // The extra registers go into a private copy, because a change to the constant group would
    // reach its other users. The copy is needed only until the operand has been placed.
    own->alt[0] |= bit(R_IX) | bit(R_IY);
    g = own;
  }
  Pref p;
  init_pref_P20(&p, g, 1, parst);
  Voper* v = execute_cvm_P20(other, p);
  if (own) free_group_P20(own);
  const asm_rec high = v->parts > 1 ? *v->loc[1] : no_operand();
  // The slot goes in with the operand's voper and is read again afterwards, so the voper released
  // is the one the logic leaves there, which may differ from v.
  void* slot = v;
  if (!logical_compare_P08(*v->loc[0], high, k, parst, &slot)) internal_error_P20(kWhere, "log opt failed", k, parst);
  release_voper_P20(static_cast<Voper*>(slot));
  return condition_voper(equality_condition(op));
}

// --- 8 bits -------------------------------------------------------------------------------

// ==/!= with a constant that one or two INC/DEC steps bring to zero (or to
// the sign overflow, for 127 and 128).
bool step_constant(int32_t k) {
  switch (k) {
    case 1: case 2: case -1: case -2: case 127: case 128: case 254: case 255: return true;
    default: return false;
  }
}

// Compares by stepping the register itself, so no constant has to be loaded. For k = 2, two DECs
// give zero only from 2; for k = 254, two INCs wrap 254 to 0. For 127 an INC overflows only from
// 7FH, and for 128 a DEC overflows only from 80H, so parity/overflow is tested in place of zero.
Voper* step_equality(Cvm* other, int32_t k, int32_t op, int16_t parst) {
  Voper* v = execute_cvm_P20(other, operand(grp_r8a, parst, 1));
  const int16_t r = v->loc[0]->reg;
  const asm_rec reg = reg_op_P50(r);
  int16_t opcode = op::DEC;
  int n = 1;
  bool overflow = false;
  switch (k) {
    case 1: break;
    case 2: n = 2; break;
    case -1: case 255: opcode = op::INC; break;
    case -2: case 254: opcode = op::INC; n = 2; break;
    case 127: opcode = op::INC; overflow = true; break;
    case 128: overflow = true; break;
    default: internal_error_P20(kWhere, "illegal data", k, 0);
  }
  for (int i = 0; i < n; ++i) emit_instr_P50(opcode, &reg, nullptr);
  release_voper_P20(v);
  if (overflow) return condition_voper(op == kEqual ? CC_PE : CC_PO);
  return condition_voper(equality_condition(op));
}

Voper* compare8(Cvm* left, Cvm* right, int32_t op, int16_t parst, const Pref& pref, bool both_constant) {
  if (is_equality(op) && !both_constant) {
    // Equality is symmetric, so the constant may stand on either side; the other operand is the
    // one that is stepped.
    if (is_constant(left) && step_constant(cvm_constant(left))) return step_equality(right, cvm_constant(left), op, parst);
    if (is_constant(right) && step_constant(cvm_constant(right)))
      return step_equality(left, cvm_constant(right), op, parst);
  }
  const bool signed_relation = is_signed(parst) && !is_equality(op);
  if (signed_relation && is_constant(right)) {
    // Both sides moved by 128: the signed order becomes the unsigned one.
    Voper* a = execute_cvm_P20(left, operand(grp_A, parst, 1));
    // Example: -1 < 1 compares FFH with 01H. Moved by 128 they are 7FH and 81H, and the CP
    // borrows, so carry means less.
    emit0(op::FLIP_SIGN);
    const asm_rec biased = const_op_P50((cvm_constant(right) + 128) & 0xFF, 8);
    emit2(op::CP, kOpA, biased);
    release_voper_P20(a);
    return condition_voper(relation_condition(op, CC_C, "bad cond 1"));
  }
  Voper* a = nullptr;
  Voper* o = nullptr;
  // CP leaves A as it was, while the signed path subtracts into A. Only that path therefore passes
  // flag 1 and names A as the register for the left side.
  binop_P19(left, operand(grp_A, parst, signed_relation ? 1 : 0), right,
            operand(grp_r8_ixh_iHL_imm_or_idx, parst, 0), 0, &a, &o, signed_relation ? int16_t{R_A} : R_NO_REG);
  if (!signed_relation) {
    emit2(op::CP, kOpA, *o->loc[0]);
    if (is_equality(op)) return finish(a, o, equality_condition(op));
    return finish(a, o, relation_condition(op, CC_C, "bad cond 2"));
  }
  // The sign of the difference, corrected when the subtraction overflowed.
  const void* no_overflow = new_local_label();
  // Example: -128 < 1 computes 80H - 01H = 7FH with overflow. The sign looks positive, so the flip
  // turns it into FFH and M reports less. Without overflow the jump skips the flip and the sign is
  // already right.
  emit2(op::SUB, kOpA, *o->loc[0]);
  jump_to(CC_PO, no_overflow);
  // Tells the consumer that the sequence contains a jump of its own and is not straight-line code.
  marks(pref).flags |= kPrefJumpInside;
  emit0(op::FLIP_SIGN);
  place_label(no_overflow);
  return finish(a, o, relation_condition(op, CC_M, "bad cond 3"));
}

// --- 16 bits ------------------------------------------------------------------------------

Voper* equality16(Cvm* left, Cvm* right, int32_t op, int16_t parst) {
  Voper* l = nullptr;
  Voper* r = nullptr;
  binop_P19(left, operand(grp_HL_or_BC_DE, parst, 0), right, operand(grp_HL_or_BC_DE, parst, 0), 0, &l, &r,
            R_NO_REG);
  auto in_hl = [](const Voper* v) { return v->loc[0]->kind == AK_REG && v->loc[0]->reg == R_HL; };
  // SBC needs its minuend in HL. For a zero test a - b and b - a are equally good, so the operands
  // are exchanged when the right one is already there; only when neither is in HL does a move
  // follow.
  if (!in_hl(l) && in_hl(r)) std::swap(l, r);
  if (!in_hl(l)) {
    Pref hl = operand(grp_HL, parst, 1);
    l = result_to_pref(l, hl);
  }
  // The subtraction overwrites the minuend: no variable may keep it as its copy.
  if (l->home[0]) l = change_register_P20(l, l);
  emit0(op::CLEAR_CARRY);
  emit2(op::SBC, kOpHL, *r->loc[0]);
  return finish(l, r, equality_condition(op));
}

Voper* compare16(Cvm* left, Cvm* right, int32_t op, int16_t parst, const Pref& pref) {
  if (is_equality(op)) return equality16(left, right, op, parst);
  // Method 1 is the plain unsigned subtraction. Signed operands use 4 with a constant on the
  // right, 3 (inline with overflow correction) when optimizing for speed, and otherwise 2, a
  // library call.
  int method = 1;
  if (parst == 3)
    method = is_constant(right) ? 4 : front_end().words->optimize_for_speed ? 3 : 2;
  Cvm biased;
  if (method == 4) {
    // The sign bit of both sides flipped: the signed order becomes the unsigned one.
    copy_cvm_P08(&biased, right);
    // The change is made in a local copy, so the constant in the expression tree keeps its value.
    // For x < 5 the right side becomes 8005H; x = -2 (FFFEH) is flipped to 7FFEH below, and the
    // subtraction borrows.
    biased.value = (cvm_constant(right) + 0x8000) & 0xFFFF;
    right = &biased;
  }
  Voper* l = nullptr;
  Voper* r = nullptr;
  // The left side must be in HL, which the subtraction overwrites. The library method takes the
  // right side in BC only; the inline methods also accept DE.
  binop_P19(left, operand(grp_HL, parst, 1), right, operand(method == 2 ? grp_BC : grp_BC_DE, parst, 0), 0, &l, &r,
            R_HL);
  const asm_rec rr = *r->loc[0];
  switch (method) {
    case 1:
      // SBC also subtracts the incoming carry, so a leftover carry would make the result one too
      // small and equal values would look like less.
      emit0(op::CLEAR_CARRY);
      emit2(op::SBC, kOpHL, rr);
      return finish(l, r, relation_condition(op, CC_C, "bad cond 4"));
    case 2:
      call_library_P03(kSignedCompare16, 0, -1, nullptr, 0);
      return finish(l, r, relation_condition(op, CC_C, "bad cond 5"));
    // After an overflow the sign of HL is the opposite of the true one. XOR of H with an A whose
    // bit 7 is set yields the inverted sign in the flags; without overflow the jump keeps the
    // flags of the SBC. A must therefore be reserved before the subtraction.
    case 3: {
      RegRef* a = nullptr;
      get_reg_P20(R_A, &a, nullptr);
      const void* no_overflow = new_local_label();
      emit0(op::SET_SIGN);
      emit2(op::SBC, kOpHL, rr);
      jump_to(CC_PO, no_overflow);
      marks(pref).flags |= kPrefJumpInside;
      emit2(op::XOR, kOpA, kOpH);
      place_label(no_overflow);
      release_reg_P20(&a);
      return finish(l, r, relation_condition(op, CC_M, "bad cond 6"));
    }
    case 4: {
      RegRef* a = nullptr;
      get_reg_P20(R_A, &a, nullptr);
      // The XOR that flips bit 7 of H also clears the carry, and the LD back into H leaves the
      // flags alone, so SBC needs no separate clearing.
      emit2(op::LD, kOpA, const_op_P50(0x80, 8));
      emit2(op::XOR, kOpA, kOpH);
      emit2(op::LD, kOpH, kOpA);
      emit2(op::SBC, kOpHL, rr);
      release_reg_P20(&a);
      return finish(l, r, relation_condition(op, CC_C, "bad cond 7"));
    }
    default: internal_error_P20(kWhere, "bad method", method, 0);
  }
}

// --- 32 bits ------------------------------------------------------------------------------

bool is_pushed(const asm_rec* a) { return (a->kind & AK_PUSHED_BIT) != 0; }

// Loads word `part` of the right operand into rr; a pushed word is popped.
void load_word(int16_t rr, const Voper* v, int part) {
  const asm_rec d = reg_op_P50(rr);
  // Pushed words come off the stack in order, so word 0 has to be loaded before word 1, and each
  // exactly once. The push depth follows every POP to keep stack offsets right. Neither POP nor LD
  // changes the flags, which lets callers load between two subtractions.
  const asm_rec* w = v->loc[part];
  if (is_pushed(w)) {
    emit_instr_P50(op::POP, &d, nullptr);
    codegen_state().spill.push_depth -= 2;
  } else {
    emit_instr_P50(op::LD, &d, w);
  }
}

bool in_registers(const Voper* v) { return v->loc[0]->kind == AK_REG; }

// The early exit of an equality whose low words differ.
const void* early_label(int32_t op, const Pref& pref) {
  const bool jump_if_false = (pref.flags & kPrefJumpIfFalse) != 0;
  const void* label = nullptr;
  // Example: for == with a jump on true, differing low words mean no jump, so a new label is
  // handed back in extra for the consumer to place. For == with a jump on false, or != with a jump
  // on true, the same difference means the jump is taken, and the exit goes straight to its
  // target.
  if ((op == kEqual) != jump_if_false) {
    // Differing low words make the condition false where the jump is not
    // taken: the exit is behind the consuming jump.
    label = new_local_label();
    marks(pref).extra = const_cast<void*>(label);
  } else {
    label = pref.extra;
  }
  return label;
}

Voper* equality32(Voper* l, Voper* r, int32_t op, const Pref& pref) {
  const void* early = early_label(op, pref);
  if (in_registers(l)) {  // DE:HL
    RegRef* bc = nullptr;
    get_reg_P20(R_BC, &bc, nullptr);
    load_word(R_BC, r, 0);
    emit0(op::CLEAR_CARRY);
    emit2(op::SBC, kOpHL, kOpBC);
    // A pushed high word is popped before the early exit, so that the stack is level on both
    // paths. Loaded from elsewhere, it can wait until after the jump and is skipped when the low
    // words differ.
    if (is_pushed(r->loc[1])) load_word(R_BC, r, 1);
    jump_to(CC_NZ, early);
    marks(pref).flags |= kPrefJumpInside;
    emit2(op::EX, kOpDE, kOpHL);
    if (!is_pushed(r->loc[1])) load_word(R_BC, r, 1);
    // This is reached only when the low words were equal; that SBC left zero and no carry, so the
    // carry need not be cleared again.
    emit2(op::SBC, kOpHL, kOpBC);
    release_reg_P20(&bc);
  } else {
    RegRef* hl = nullptr;
    RegRef* rr_ref = nullptr;
    get_reg_P20(R_HL, &hl, nullptr);
    const int16_t rr = get_one_reg_of_P20(bit(R_BC) | bit(R_DE), false, true, &rr_ref, nullptr);
    const asm_rec rro = reg_op_P50(rr);
    emit2(op::LD, kOpHL, *l->loc[0]);
    load_word(rr, r, 0);
    emit0(op::CLEAR_CARRY);
    emit2(op::SBC, kOpHL, rro);
    // As in the register case, the pop has to come before the jump; the flags of the low
    // subtraction survive it.
    if (is_pushed(r->loc[1])) load_word(rr, r, 1);
    jump_to(CC_NZ, early);
    marks(pref).flags |= kPrefJumpInside;
    emit2(op::LD, kOpHL, *l->loc[1]);
    if (!is_pushed(r->loc[1])) load_word(rr, r, 1);
    emit2(op::SBC, kOpHL, rro);
    release_reg_P20(&rr_ref);
    release_reg_P20(&hl);
  }
  return finish(l, r, equality_condition(op));
}

Voper* unsigned_relation32(Voper* l, Voper* r, int32_t op) {
  // The carry is cleared once for both words, and the borrow of the low words must reach the high
  // ones. Example: 00010000H < 00010001H borrows in the low word, then 1 - 1 - 1 borrows again,
  // and the final carry means less.
  emit0(op::CLEAR_CARRY);
  if (in_registers(l)) {  // DE:HL
    RegRef* bc = nullptr;
    get_reg_P20(R_BC, &bc, nullptr);
    load_word(R_BC, r, 0);
    emit2(op::SBC, kOpHL, kOpBC);
    // EX brings the high word into HL without touching the borrow.
    emit2(op::EX, kOpDE, kOpHL);
    load_word(R_BC, r, 1);
    emit2(op::SBC, kOpHL, kOpBC);
    release_reg_P20(&bc);
  } else {
    RegRef* hl = nullptr;
    RegRef* rr_ref = nullptr;
    get_reg_P20(R_HL, &hl, nullptr);
    const int16_t rr = get_one_reg_of_P20(bit(R_BC) | bit(R_DE), false, true, &rr_ref, nullptr);
    const asm_rec rro = reg_op_P50(rr);
    emit2(op::LD, kOpHL, *l->loc[0]);
    load_word(rr, r, 0);
    emit2(op::SBC, kOpHL, rro);
    emit2(op::LD, kOpHL, *l->loc[1]);
    load_word(rr, r, 1);
    emit2(op::SBC, kOpHL, rro);
    release_reg_P20(&rr_ref);
    release_reg_P20(&hl);
  }
  return finish(l, r, relation_condition(op, CC_C, "bad cond 9"));
}

// A positive float constant: its IEEE pattern orders like a long against
// any other float.
bool positive_float_constant(const Cvm* c) {
  (void)c;
  // Float constants reach the code generator as records, not patterns; the
  // float routine is right for every operand.
  return false;
}

Voper* compare32(Cvm* left, Cvm* right, int32_t op, int16_t parst, const Pref& pref) {
  Voper* l = nullptr;
  Voper* r = nullptr;
  // Equality of every 32-bit type and the unsigned relations are built inline; signed long and
  // float relations go to a library routine.
  if (is_equality(op) || parst == 6) {
    binop_P19(left, operand(grp_P17_addr_imm_or_idx, parst, 1), right, operand(grp_addr_imm_pushed_or_idx, parst, 0),
              0, &l, &r, R_NO_REG);
    if (is_equality(op)) return equality32(l, r, op, pref);
    return unsigned_relation32(l, r, op);
  }
  // The routines expect the right operand on the stack, so it is requested as pushed.
  binop_P19(left, operand(grp_P16, parst, 1), right, operand(grp_pushed, parst, 0), 0, &l, &r, R_NO_REG);
  const bool long_order =
      parst == 5 || positive_float_constant(left) || positive_float_constant(right);
  call_library_P03(long_order ? kSignedCompare32 : kFloatCompare, 0, -1, nullptr, 0);
  // The pushed operand no longer stands for a usable value after the call, so its voper is
  // invalidated before it is released.
  invalidate_voper_P20(r);
  return finish(l, r, relation_condition(op, CC_C, "bad cond 10"));
}

// --- banked code pointers -----------------------------------------------------------------

Voper* compare_banked(Cvm* left, Cvm* right, int32_t op, const Pref& pref) {
  Voper* l = nullptr;
  Voper* r = nullptr;
  binop_P19(left, operand(grp_HL_A, 25, 0), right, operand(grp_DE_C, 25, 0), 0, &l, &r, R_NO_REG);
  if (!is_equality(op)) {
    front_end().report_error_text(154, "Cannot compare banked code pointers");
    // A condition is still returned after the error, so that code generation can go on.
    return finish(l, r, CC_NEVER);
  }
  const void* early = early_label(op, pref);
  // The A and C parts are compared first, and a difference leaves through the early exit. The
  // 16-bit parts are subtracted only when those agree.
  emit2(op::CP, kOpA, kOpC);
  jump_to(CC_NZ, early);
  marks(pref).flags |= kPrefJumpInside;
  // An equal CP leaves the carry clear.
  emit2(op::SBC, kOpHL, kOpDE);
  return finish(l, r, equality_condition(op));
}

}  // namespace

// Returns the constant as a 32-bit pattern: a float is converted to its IEEE single form, the
// other types give their integer value. Anything but a constant is an internal error, a null
// pointer included.
int32_t cvm_load_const_data_P08(const Cvm* cvm) {
  if (!cvm || cvm->op != kLoadConst) internal_error_P20("cvm_load_const_data_P08", "not constant", cvm ? cvm->op : 0, 0);
  if (cvm->parst == 8) {
    const void* real = cvm_pointer(cvm);
    if (!real || !front_end().float_to_ieee_single) internal_error_P20("cvm_load_const_data_P08", "not constant", cvm->op, 8);
    return static_cast<int32_t>(front_end().float_to_ieee_single(real));
  }
  return cvm_constant(cvm);
}

void copy_cvm_P08(Cvm* destination, const Cvm* source) { *destination = *source; }

Voper* gen_CVM_cmp_P08(Cvm* cvm, const Pref& pref) {
  // The result exists only as a condition, so a caller that wants a value in a register must not
  // come here.
  if (pref.usage != 2) internal_error_P20(kWhere, "must be logical", pref.usage, 0);
  const auto parst = static_cast<int16_t>(cvm->parst);
  Cvm* left = cvm_left(cvm);
  Cvm* right = cvm_right(cvm);
  int32_t op = cvm->op;
  // a > b is b < a and a <= b is b >= a: four relations remain to build.
  if (op == kGreater || op == kLessEqual) {
    // The swap also moves a constant from left to right: 0 > x becomes x < 0 and can take the sign
    // test below.
    std::swap(left, right);
    op = op == kGreater ? kLess : kGreaterEqual;
  }
  if (op < kNotEqual || op > kGreater) internal_error_P20(kWhere, "bad cond 4711", cvm->op, 0);
  const bool both_constant = is_constant(left) && is_constant(right);
  const int bits = compare_bits(parst);
  // Two constants skip these shortcuts and go through the general routines.
  if (!both_constant) {
    if ((op == kLess || op == kGreaterEqual) && is_constant(right) && cvm_constant(right) == 0 && bits > 0 &&
        bits != 24)
      return sign_test(left, op, parst, pref);
    if (is_equality(op) && (bits == 16 || (bits == 32 && parst != 8))) {
      // With equality the constant may be on either side. If its pattern suits byte-wise logic,
      // the other operand is tested against it without a full subtraction.
      Cvm* k = is_constant(left) ? left : is_constant(right) ? right : nullptr;
      if (k && logical_compare_possible_P08(cvm_load_const_data_P08(k), parst))
        return byte_logic_equality(k == left ? right : left, cvm_load_const_data_P08(k), op, parst);
    }
  }
  switch (bits) {
    case 8: return compare8(left, right, op, parst, pref, both_constant);
    case 16: return compare16(left, right, op, parst, pref);
    case 32: return compare32(left, right, op, parst, pref);
    case 24: return compare_banked(left, right, op, pref);
    default: internal_error_P20(kWhere, "illegal parst", parst, 0);
  }
}

}  // namespace codegen
