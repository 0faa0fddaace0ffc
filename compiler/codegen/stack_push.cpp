/*
 * Puts a value of 8, 16, 24 or 32 bits on the stack and returns a new temporary whose parts are
 * marked as lying there. push_to_top_of_stack picks the cheapest way: push the registers as they
 * are, load memory or immediate words through one pair, or first move the value into fitting
 * registers. The higher part is pushed first, so the low word ends on top.
 */
#include "compiler/codegen/stack_push.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

// Asks for a byte in the high half of the pushed word instead of the low half.
constexpr uint32_t kPrefHighByte = 0x4;

// Counts the two bytes in the push depth directly and, unlike push_reg_P21, moves no SP offsets.
void push_pair(int16_t pair) {
  const asm_rec r = reg_op_P50(pair);
  emit_instr_P50(op::PUSH, &r, nullptr);
  codegen_state().spill.push_depth += 2;
}

int16_t pair_of_byte(int16_t r) { return r == R_A ? int16_t{R_AF} : reg_parent_P20(r); }
bool is_low_byte(int16_t r) { return r == R_C || r == R_E || r == R_L; }
bool is_high_byte(int16_t r) { return r == R_B || r == R_D || r == R_H || r == R_A; }
bool is_reg(const asm_rec* a) { return a && a->kind == AK_REG; }

// Whether the value already lies in registers that PUSH can take as they are.
bool pushable_as_is(const Voper* v, int bits, bool high) {
  // A byte must already be in the half asked for: for the high half A will do, pushed as AF, but C
  // will not.
  const asm_rec* a = v->loc[0];
  if (!is_reg(a)) return false;
  switch (bits) {
    case 8: return high ? is_high_byte(a->reg) : is_low_byte(a->reg);
    case 16: return sizeof_reg_P20(a->reg) == 16 && a->reg != R_SP;
    case 24:
    case 32: return v->parts == 2 && is_reg(v->loc[1]);
    default: return false;
  }
}

// A word in memory, an (IX+d)/(IY+d) operand or an immediate: loaded into
// one pair and pushed, a word at a time.
bool pushable_by_words(const Voper* v, int bits) {
  if (bits != 16 && bits != 32) return false;
  for (int i = 0; i < (bits == 32 ? 2 : 1); ++i) {
    const asm_rec* a = i < v->parts ? v->loc[i] : nullptr;
    if (!a) return false;
    const bool index = a->kind == AK_INDIRECT && (a->reg == R_IX || a->reg == R_IY);
    if (a->kind != AK_DIRECT && a->kind != AK_IMMEDIATE && !index) return false;
  }
  return true;
}

// One pair serves both words in turn: for 32 bits it loads and pushes part 1, then part 0.
void push_by_words(const Voper* v, int bits) {
  RegRef* ref = nullptr;
  const int16_t t = get_one_reg_of_P20(bit(R_HL) | bit(R_BC) | bit(R_DE), false, true, &ref, nullptr);
  const asm_rec to = reg_op_P50(t);
  for (int i = bits == 32 ? 1 : 0; i >= 0; --i) {
    emit_instr_P50(op::LD, &to, v->loc[i]);
    push_pair(t);
  }
  release_reg_P20(&ref);
}

}  // namespace

Voper* push_to_top_of_stack(Voper* v, Pref* pref) {
  const auto parst = pref->parst ? pref->parst : v->parst;
  const int bits = parst_size_bits(parst);
  // Exactly the pushed bit means the value is already on the stack. Combined with another kind, it
  // marks a spilled part still waiting for its POP, which is an error here.
  if (v->loc[0]->kind == AK_PUSHED_BIT) return v;
  if (v->loc[0]->kind & AK_PUSHED_BIT)
    internal_error_P20("push_to_top_of_stack - P19", "bad ea", v->loc[0]->kind, 0);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    internal_error_P20("push_to_top_of_stack - P19", "bad ea", bits, 0);
  const bool high = (pref->flags & kPrefHighByte) != 0;
  const bool by_words = !pushable_as_is(v, bits, high) && pushable_by_words(v, bits);
  if (!by_words && !pushable_as_is(v, bits, high)) {
    // Through registers of the value's size; PUSH takes only pairs.
    Pref data = *pref;
    // Works on a copy, so the caller's preference keeps its usage, flags and group.
    data.usage = 1;
    data.flags = 0;
    RegGroup* own = nullptr;
    if (bits == 8) {
      own = new_single_group_P20(static_cast<uint32_t>(high ? bit(R_B) | bit(R_D) | bit(R_H) | bit(R_A)
                                                            : bit(R_C) | bit(R_E) | bit(R_L)));
      data.group = own;
    } else {
      data.group = const_group(bits == 24 ? grp_HL_A : group_of_size(bits));
    }
    v = move_to_data(&data, v);
    if (own) free_group_P20(own);
  }
  int words = bits > 16 ? 2 : 1;
  if (by_words) push_by_words(v, bits);
  else switch (bits) {
    case 8: push_pair(pair_of_byte(v->loc[0]->reg)); break;
    case 16: push_pair(v->loc[0]->reg); break;
    default: {
      // The top part of a 24-bit value is a single byte and goes out with its whole pair. With the
      // value in HL and A this gives PUSH AF, PUSH HL: four bytes for three.
      const int16_t top = v->loc[1]->reg;
      push_pair(sizeof_reg_P20(top) == 8 ? pair_of_byte(top) : top);
      push_pair(v->loc[0]->reg);
      break;
    }
  }
  Voper* p = new_temp_voper_P20();
  p->parst = parst;
  p->parts = static_cast<int16_t>(words);
  for (int i = 0; i < words; ++i) {
    if (!p->loc[i]) p->loc[i] = new_asm_rec_P30();
    clear_asm_rec_P30(p->loc[i]);
    p->loc[i]->kind = AK_PUSHED_BIT;
  }
  // v is given up here, so the caller must go on with the returned voper.
  release_voper_P20(v);
  return p;
}

}  // namespace codegen
