/*
 * Generates Z80 code for left and right shifts of byte, word and 32-bit values. The two entry
 * points build a Shift, which works out the constant count, and choose a routine by operand type.
 * Each routine picks among tests that set only flags, inline sequences for certain constant
 * counts, and a library call for the rest. It must evaluate first, because value and count are
 * null until then, and ends through tested, done or by_routine, which give back A and any group of
 * its own.
 */
#include "compiler/codegen/shifts.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binop.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/operator_forms.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

constexpr LocMask kPairs = bit(R_HL) | bit(R_BC) | bit(R_DE);
constexpr LocMask kByteRegsA = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A);

// The value and count of one shift, with the constant count n (0: the
// count is not a positive constant).
struct Shift {
  Cvm* cvm;
  const Pref& pref;
  const char* name;
  int16_t parst;
  int32_t n;
  Voper* value = nullptr;
  Voper* count = nullptr;
  // Set only by evaluate_preferred; it has to live until the shift is finished, which frees it.
  RegGroup* own_group = nullptr;
  RegRef* a = nullptr;

  Shift(Cvm* c, const Pref& p, const char* routine) : cvm(c), pref(p), name(routine) {
    parst = static_cast<int16_t>(c->parst);
    const Cvm* k = cvm_right(c);
    // A constant of zero or less also leaves n at 0 and is then handled like a count known only at
    // run time.
    n = k && k->op == -178 && cvm_constant(k) > 0 ? cvm_constant(k) : 0;
  }
  bool constant() const { return n > 0; }
  // These forms leave the flags but not the shifted value, so they serve only callers that test
  // the result.
  bool test_forms() const { return constant() && opt_level() >= 4; }

  // Evaluates both: the value into the group, the count as the constant
  // or into count_group.
  void evaluate(RegGroup* group, uint32_t flags, ConstGroup count_group = grp_empty, uint32_t count_flags = 0) {
    // In the calls below the value's flags are 1 where the sequence overwrites its register and 0
    // where it merely reads it.
    Pref vp = operand_pref(group, parst, flags);
    // A constant count must stay an immediate and take no register. Otherwise grp_empty stands for
    // "not given" and selects B.
    Pref cp = constant() ? operand_pref(const_group(grp_imm), parst, 0)
                         : operand_pref(const_group(count_group == grp_empty ? grp_B : count_group), 2, count_flags);
    binop_P19(cvm_left(cvm), vp, cvm_right(cvm), cp, 0, &value, &count, R_NO_REG);
    // The code is chosen from n, so the operand that comes back has to be that same immediate.
    if (constant() && (count->loc[0]->kind != AK_IMMEDIATE || count->loc[0]->value != n))
      internal_error_P20(name, "strange const", n, count->loc[0]->value);
  }
  void evaluate(ConstGroup g, uint32_t flags, ConstGroup count_group = grp_empty, uint32_t count_flags = 0) {
    evaluate(const_group(g), flags, count_group, count_flags);
  }
  // One alternative: those of `mask` that the caller's group names.
  void evaluate_preferred(LocMask mask, uint32_t flags) {
    own_group = new_single_group_P20(static_cast<uint32_t>(preferred_regs_P20(mask, &pref, true)));
    evaluate(own_group, flags);
  }
  // Called once the value is evaluated, and only where its group excludes A, so the reservation
  // cannot collide with the value.
  void take_a() { get_reg_P20(R_A, &a, nullptr); }
  int16_t reg(int part) const { return value->loc[part]->reg; }
  // Byte k of the value, 0 being the lowest: in BCHL these are L, H, C and B. Bytes 2 and 3 need a
  // 32-bit value, whose high word is the second location.
  int16_t b(int k) const { return k < 2 ? (k ? high_P50(reg(0)) : low_P50(reg(0))) : (k == 3 ? high_P50(reg(1)) : low_P50(reg(1))); }

  void finish_common() {
    if (a) release_reg_P20(&a);
    if (own_group) free_group_P20(own_group);
    release_voper_P20(count);
  }
  // A zero test: Z tells; the test condition stays as it is.
  Voper* tested(int16_t condition = -1) {
    // The BIT forms pass CC_NZ, since BIT sets Z when the tested bit is 0.
    if (condition >= 0) value->test_condition = condition;
    finish_common();
    return value;
  }
  Voper* done() {
    finish_common();
    leave_variable_bytes(value);
    return result_to_pref(value, pref);
  }
  // The routine takes its count in count_reg: a constant count is loaded
  // there (a count of 255 already shifts every bit out).
  Voper* by_routine(int code, int16_t count_reg) {
    RegRef* loaded = nullptr;
    if (constant()) {
      get_reg_P20(count_reg, &loaded, nullptr);
      // The count register has 8 bits: 300 is loaded as 255, where plain truncation would give 44.
      // A count not known here is already in this register from evaluate.
      emit_reg_const(op::LD, count_reg, n > 255 ? 255 : n, 8);
    }
    call_library_P03(code, 0, -1, nullptr, 0);
    if (loaded) release_reg_P20(&loaded);
    uncache_voper_P20(count);
    const int bits = parst == 1 || parst == 2 ? 8 : parst == 3 || parst == 4 ? 16 : 32;
    // The result registers A, DE and BCHL are also where the callers evaluate the value before the
    // call, so the two must be changed together.
    const int16_t result = bits == 8 ? static_cast<int16_t>(R_A) : bits == 16 ? static_cast<int16_t>(R_DE) : static_cast<int16_t>(R_BCHL);
    Voper* value_done = value;
    value = nullptr;
    // The cleanup is done by hand instead of by finish_common because the count is still needed as
    // an argument of routine_result.
    if (a) release_reg_P20(&a);
    if (own_group) free_group_P20(own_group);
    own_group = nullptr;
    Voper* r = routine_result(value_done, count, result, parst);
    return result_to_pref(r, pref);
  }
};

// Odd types are the signed ones: SRA repeats the sign bit, SRL brings in 0.
int16_t shr(int16_t parst) { return parst == 1 || parst == 3 || parst == 5 ? op::SRA : op::SRL; }

void emit_test(int16_t r) { emit_reg(op::TEST, r); }
void emit_ld0(int16_t r) { emit_reg_const(op::LD, r, 0, sizeof_reg_P20(r) == 16 ? 16 : 8); }

// ADD A,A or RRCA and a mask: the byte in A shifted left by n (1-7).
void left_in_a(int32_t n) {
  // From 5 on, rotating right by 8 - n is shorter than n additions. For n = 6, two RRCA put the
  // bits in place and AND 0xC0 clears the ones that wrapped round.
  if (n < 5) {
    for (int i = 0; i < n; ++i) emit_regs(op::ADD, R_A, R_A);
    return;
  }
  for (int i = 0; i < 8 - n; ++i) emit_instr_P50(op::RRCA, nullptr, nullptr);
  emit_a_const(op::AND, (0xFF << n) & 0xFF);
}

Voper* left_byte(Shift& s) {
  const int32_t n = s.n;
  if (s.test_forms() && n <= 7 && s.pref.usage == 2) {
    s.evaluate(grp_A, 1);
    // The shifted byte is zero exactly when the bits that stay are zero: for n = 3 the mask is
    // 0x1F.
    emit_a_const(op::AND, (1 << (8 - n)) - 1);
    return s.tested();
  }
  if (s.test_forms() && n <= 7 && s.pref.usage == 3) {
    s.evaluate(grp_r8a_iHL_or_idx, 0);
    // The top bit of the result is bit 7 - n of the operand, so nothing needs to be shifted, and
    // the operand may stay in memory.
    emit_bit(op::BIT, 7 - n, *s.value->loc[0]);
    return s.tested(CC_NZ);
  }
  if (s.constant() && n <= 7) {
    // One or two SLA work in any byte register; longer shifts want A for its one-byte additions
    // and rotates.
    s.evaluate(n <= 2 ? grp_A_or_r8 : grp_A, 1);
    const int16_t r = s.reg(0);
    if (r == R_A) {
      left_in_a(n);
    } else {
      for (int i = 0; i < n; ++i) emit_reg(op::SLA, r);
    }
    return s.done();
  }
  s.evaluate(grp_A, 1, grp_B, 1);
  if (for_speed() && reg_in_mask_P50(R_B) == 1) {
    const void* loop = front_end().new_label(0, 0);
    const void* skip = front_end().new_label(0, 0);
    // DJNZ decrements before it tests, so entering the loop with B = 0 would run it 256 times; the
    // jump skips it.
    emit_test(R_B);
    const asm_rec z = kOpZ, to_skip = label_op_P50(skip), to_loop = label_op_P50(loop);
    emit_instr_P50(op::JP, &z, &to_skip);
    insert_label_P61(codegen_state().current_graph, loop);
    emit_regs(op::ADD, R_A, R_A);
    emit_instr_P50(op::DJNZ, &to_loop, nullptr);
    insert_label_P61(codegen_state().current_graph, skip);
    return s.done();
  }
  return s.by_routine(1, R_B);
}

Voper* left_word(Shift& s) {
  const int32_t n = s.n;
  // Limits for the inline form: counts up to t1 and from 9 to t2 are done with additions, more of
  // them when optimizing for speed.
  const int32_t t1 = for_speed() ? 7 : 5, t2 = for_speed() ? 13 : 10;
  if (s.test_forms() && n <= 15 && s.pref.usage == 2) {
    s.evaluate(grp_r16, 0);
    const int16_t lo = low_P50(s.reg(0)), hi = high_P50(s.reg(0));
    if (n == 8) {
      emit_test(lo);
    } else {
      s.take_a();
      emit_regs(op::LD, R_A, n < 8 ? hi : lo);
      // Bits shifted out must not count. For n = 3 this is the high byte AND 0x1F, ORed with the
      // low byte; for n = 10 just the low byte AND 0x3F.
      emit_a_const(op::AND, n < 8 ? (1 << (8 - n)) - 1 : (1 << (16 - n)) - 1);
      if (n < 8) emit_a_reg(op::OR, lo);
    }
    return s.tested();
  }
  if (s.test_forms() && n <= 15 && s.pref.usage == 3) {
    s.evaluate(grp_r16, 0);
    const int16_t lo = low_P50(s.reg(0)), hi = high_P50(s.reg(0));
    const asm_rec r = reg_op_P50(n < 8 ? hi : lo);
    // Finds bit 15 - n of the word: n = 3 tests bit 4 of the high byte, n = 10 bit 5 of the low
    // byte.
    emit_bit(op::BIT, n < 8 ? 7 - n : 15 - n, r);
    return s.tested(CC_NZ);
  }
  if (n == 8 || n == 14 || n == 15) {
    s.evaluate(grp_r16, 1);
    const int16_t lo = low_P50(s.reg(0)), hi = high_P50(s.reg(0));
    if (n == 8) {
      emit_regs(op::LD, hi, lo);
    } else {
      s.take_a();
      emit_regs(op::LD, R_A, lo);
      // Only 16 - n bits survive, and they end at the top of the high byte. For n = 14, two RRCA
      // and AND 0xC0 replace fourteen shifts.
      for (int i = 0; i < 16 - n; ++i) emit_instr_P50(op::RRCA, nullptr, nullptr);
      emit_a_const(op::AND, (0xFF << (n - 8)) & 0xFF);
      emit_regs(op::LD, hi, R_A);
    }
    // Cleared last, since the low byte is the source of the high one.
    emit_ld0(lo);
    return s.done();
  }
  if (!s.constant() || (n > t1 && n < 9) || n > t2) {
    s.evaluate(grp_DE, 1, grp_B, 1);
    return s.by_routine(13, R_B);
  }
  // HL is required because the additions below double HL itself.
  s.evaluate(grp_HL, 1);
  int32_t k = n;
  // A move by a whole byte saves eight additions: n = 10 becomes H = L, L = 0 and two ADD HL,HL.
  if (k > 8) {
    emit_regs(op::LD, R_H, R_L);
    emit_ld0(R_L);
    k -= 8;
  }
  for (int i = 0; i < k; ++i) emit_regs(op::ADD, R_HL, R_HL);
  return s.done();
}

// The bytes of a 32-bit zero test after a shift: the first one masked,
// the others ORed in; by the table of the left or right shift.
void or_bytes(Shift& s, int first, int32_t mask, std::initializer_list<int> rest) {
  s.take_a();
  emit_regs(op::LD, R_A, s.b(first));
  // LD sets no flags, so with mask 0xFF at least one byte must follow to be ORed in; the callers
  // use emit_test when a single whole byte is left.
  if (mask != 0xFF) emit_a_const(op::AND, mask);
  for (int k : rest) emit_a_reg(op::OR, s.b(k));
}

Voper* left_long(Shift& s) {
  const int32_t n = s.n;
  if (s.test_forms() && n <= 31 && s.pref.usage == 2) {
    s.evaluate(grp_r32, 0);
    // Low bits decide, as 32 - n of them stay. For n = 12 these are 20 bits: byte 2 AND 0x0F, ORed
    // with bytes 1 and 0.
    if (n == 24) emit_test(s.b(0));
    else if (n == 8) or_bytes(s, 2, 0xFF, {0, 1});
    else if (n == 16) or_bytes(s, 0, 0xFF, {1});
    else if (n < 8) or_bytes(s, 3, (1 << (8 - n)) - 1, {2, 1, 0});
    else if (n < 16) or_bytes(s, 2, (1 << (16 - n)) - 1, {1, 0});
    else if (n < 24) or_bytes(s, 1, (1 << (24 - n)) - 1, {0});
    else or_bytes(s, 0, (1 << (32 - n)) - 1, {});
    return s.tested();
  }
  if (s.test_forms() && n <= 31 && s.pref.usage == 3) {
    s.evaluate(grp_r32, 0);
    const int k = n < 8 ? 3 : n < 16 ? 2 : n < 24 ? 1 : 0;
    // Tests bit 31 - n of the value: n = 12 means bit 19, which is bit 3 of byte 2.
    emit_bit(op::BIT, (31 - n) & 7, reg_op_P50(s.b(k)));
    return s.tested(CC_NZ);
  }
  if (n == 1) {
    // The low word must be HL for the ADD; its carry then passes upward through the two RL, so
    // their order is fixed.
    s.evaluate(grp_P16_P17, 1);
    emit_regs(op::ADD, R_HL, R_HL);
    emit_reg(op::RL, s.b(2));
    emit_reg(op::RL, s.b(3));
    return s.done();
  }
  if (n == 24 || n == 16 || n == 8) {
    s.evaluate(grp_r32, 1);
    if (n == 24) {
      // The low byte is copied up before it is cleared; after that it supplies the zero for the
      // two middle bytes.
      emit_regs(op::LD, s.b(3), s.b(0));
      emit_ld0(s.b(0));
      emit_regs(op::LD, s.b(1), s.b(0));
      emit_regs(op::LD, s.b(2), s.b(0));
    } else if (n == 16) {
      emit_regs(op::LD, s.reg(1), s.reg(0));
      emit_ld0(s.reg(0));
    } else {
      // Works from the top down so that each byte is read before it is overwritten.
      emit_regs(op::LD, s.b(3), s.b(2));
      emit_regs(op::LD, s.b(2), s.b(1));
      emit_regs(op::LD, s.b(1), s.b(0));
      emit_ld0(s.b(0));
    }
    return s.done();
  }
  // All other counts, including those of 32 and more, go to the library with the value in BCHL and
  // the count in A.
  s.evaluate(grp_P16, 1, grp_A, 1);
  return s.by_routine(30, R_A);
}

// In place: SHR r, or in A the rotates and a mask for an unsigned value.
void right_in_place(int16_t r, int32_t n, bool is_signed) {
  // A mask can only bring in zeros, so a signed value keeps to SRA, which repeats its sign.
  if (r != R_A || n <= 2 || is_signed) {
    for (int i = 0; i < n; ++i) emit_reg(is_signed ? op::SRA : op::SRL, r);
    return;
  }
  if (n <= 4) {
    // RRA brings the old carry in at the top; the final AND removes it. For n = 3 the mask is
    // 0x1F. From 5 on, rotating left is shorter: n = 6 takes two RLCA and AND 0x03.
    for (int i = 0; i < n; ++i) emit_instr_P50(op::RRA, nullptr, nullptr);
  } else {
    for (int i = 0; i < 8 - n; ++i) emit_instr_P50(op::RLCA, nullptr, nullptr);
  }
  emit_a_const(op::AND, 0xFF >> n);
}

Voper* right_byte(Shift& s) {
  const int32_t n = s.n;
  const bool is_signed = s.parst == 1;
  if (s.test_forms() && n <= 7 && s.pref.usage == 2) {
    s.evaluate(grp_A, 1);
    // Holds for signed values too: the copied sign bits are nonzero only if the sign bit, which
    // the mask keeps, is set. For n = 3 the mask is 0xF8.
    emit_a_const(op::AND, (0xFF << n) & 0xFF);
    return s.tested();
  }
  if (s.constant() && n <= 3) {
    s.evaluate_preferred(kByteRegsA, 1);
    right_in_place(s.reg(0), n, is_signed);
    return s.done();
  }
  if (s.constant() && n <= 7 && for_speed() && !is_signed) {
    s.evaluate(grp_A, 1);
    right_in_place(R_A, n, false);
    return s.done();
  }
  s.evaluate(grp_A, 1, grp_B, 0);
  return s.by_routine(is_signed ? 3 : 2, R_B);
}

Voper* right_word(Shift& s) {
  const int32_t n = s.n;
  if (s.test_forms() && n <= 15 && s.pref.usage == 2) {
    s.evaluate_preferred(kPairs, 0);
    const int16_t lo = low_P50(s.reg(0)), hi = high_P50(s.reg(0));
    if (n == 8) {
      emit_test(hi);
    } else {
      s.take_a();
      emit_regs(op::LD, R_A, n < 8 ? lo : hi);
      // The low n bits drop out: n = 3 takes the low byte AND 0xF8, ORed with the high byte; n =
      // 11 takes the high byte AND 0xF8 alone.
      emit_a_const(op::AND, n < 8 ? (0xFF << n) & 0xFF : (0xFF << (n - 8)) & 0xFF);
      if (n < 8) emit_a_reg(op::OR, hi);
    }
    return s.tested();
  }
  // The byte move is for unsigned words only, because it clears the high byte where a signed value
  // needs copies of its sign.
  if ((n == 8 && s.parst == 4) || n == 1 || n == 2) {
    s.evaluate_preferred(kPairs, 1);
    const int16_t lo = low_P50(s.reg(0)), hi = high_P50(s.reg(0));
    if (n == 8) {
      emit_regs(op::LD, lo, hi);
      emit_ld0(hi);
    } else {
      for (int i = 0; i < n; ++i) {
        // High byte first: the bit it drops goes into the carry, and RR takes it into the low
        // byte.
        emit_reg(shr(s.parst), hi);
        emit_reg(op::RR, lo);
      }
    }
    return s.done();
  }
  s.evaluate(grp_DE, 1, grp_B, 1);
  return s.by_routine(s.parst == 3 ? 15 : 14, R_B);
}

Voper* right_long(Shift& s) {
  const int32_t n = s.n;
  if (s.test_forms() && n <= 31 && s.pref.usage == 2) {
    s.evaluate(grp_r32, 0);
    // High bits decide here, the mirror of the left shift: n = 12 takes byte 1 AND 0xF0, ORed with
    // bytes 3 and 2.
    if (n == 24) emit_test(s.b(3));
    else if (n == 8) or_bytes(s, 3, 0xFF, {2, 1});
    else if (n == 16) or_bytes(s, 2, 0xFF, {3});
    else if (n < 8) or_bytes(s, 0, (0xFF << n) & 0xFF, {1, 3, 2});
    else if (n < 16) or_bytes(s, 1, (0xFF << (n - 8)) & 0xFF, {3, 2});
    else if (n < 24) or_bytes(s, 2, (0xFF << (n - 16)) & 0xFF, {3});
    else or_bytes(s, 3, (0xFF << (n - 24)) & 0xFF, {});
    return s.tested();
  }
  if (n == 1 && for_speed()) {
    s.evaluate(grp_r32, 1);
    // The carry travels from the top byte down, so the four instructions cannot be reordered; the
    // first alone depends on the sign.
    emit_reg(shr(s.parst), s.b(3));
    emit_reg(op::RR, s.b(2));
    emit_reg(op::RR, s.b(1));
    emit_reg(op::RR, s.b(0));
    return s.done();
  }
  // Whole-byte moves fill with zeros and so apply to the unsigned type only; signed values go to
  // the library.
  if ((n == 8 || n == 16 || n == 24) && s.parst == 6) {
    s.evaluate(grp_r32, 1);
    if (n == 24) {
      emit_regs(op::LD, s.b(0), s.b(3));
      emit_ld0(s.b(1));
      emit_regs(op::LD, s.b(2), s.b(1));
      emit_regs(op::LD, s.b(3), s.b(1));
    } else if (n == 16) {
      emit_regs(op::LD, s.reg(0), s.reg(1));
      emit_ld0(s.reg(1));
    } else {
      // Works from the bottom up, opposite to the left shift, so that no source byte is
      // overwritten before it is read.
      emit_regs(op::LD, s.b(0), s.b(1));
      emit_regs(op::LD, s.b(1), s.b(2));
      emit_regs(op::LD, s.b(2), s.b(3));
      emit_ld0(s.b(3));
    }
    return s.done();
  }
  s.evaluate(grp_P16, 1, grp_A, 0);
  return s.by_routine(s.parst == 5 ? 32 : 31, R_A);
}

}  // namespace

// Types 1 and 2 are bytes, 3 and 4 words, 5 and 6 32-bit values; another type is an internal
// error. A left shift treats signed and unsigned alike.
Voper* gen_CVM_L_shift_P02(Cvm* cvm, const Pref& pref) {
  Shift s(cvm, pref, "gen_CVM_L_shift_P02");
  switch (s.parst) {
    case 1: case 2: return left_byte(s);
    case 3: case 4: return left_word(s);
    case 5: case 6: return left_long(s);
    default: internal_error_P20(s.name, "bad parst", s.parst, 0);
  }
}

// Same choice by size, but here the routines also look at the type itself, since the sign decides
// what is shifted in.
Voper* gen_CVM_R_shift_P02(Cvm* cvm, const Pref& pref) {
  Shift s(cvm, pref, "gen_CVM_R_shift_P02");
  switch (s.parst) {
    case 1: case 2: return right_byte(s);
    case 3: case 4: return right_word(s);
    case 5: case 6: return right_long(s);
    default: internal_error_P20(s.name, "bad parst", s.parst, 0);
  }
}

}  // namespace codegen
