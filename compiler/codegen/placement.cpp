// Operand placement. Every CVM routine ends by moving its voper to the
// consumer's requirement: into a register of a group (or two for a 32-bit
// value), to an addressable location through a pointer, or into the flags.
#include "compiler/codegen/placement.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

void emit(int16_t opcode) { emit_instr_P50(opcode, nullptr, nullptr); }
void emit(int16_t opcode, const asm_rec& a) { emit_instr_P50(opcode, &a, nullptr); }
void emit(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }
// The register a pushed word is popped into, with the number of its push.
asm_rec popped_into(const asm_rec& reg, const asm_rec& pushed) {
  asm_rec r = reg;
  r.value = pushed.value;
  return r;
}
bool legal(int16_t opcode, const asm_rec& a, const asm_rec& b) { return instr_is_legal_P50(opcode, &a, &b) != 0; }

constexpr LocMask kPointerPairs = bit(R_HL) | bit(R_BC) | bit(R_DE);
constexpr LocMask kByteRegsMask = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L);

LocMask group_union(const RegGroup* g) {
  LocMask m = 0;
  if (g)
    for (int i = 0; i < g->count; ++i) m |= g->alt[i];
  return m;
}

bool is_byte_reg(int r) { return (r >= R_B && r <= R_L) || r == R_A || (r >= R_IYH && r <= R_IXL); }

// Another voper may still point through the register that a sequence
// steps: it forgets its copy first.
void free_pointer_for_step(int r) { uncache_regs_P20(bit(r)); }

// The variable byte `n` bytes further on, or none.
const void* next_variable_byte(const void* byte, int n) {
  return byte ? get_variable_byte_P04(static_cast<VariableByte*>(const_cast<void*>(byte)), n) : nullptr;
}

// A word through a pointer pair that steps from the low byte to the high;
// each access names the byte of the object it reads.
void load_word_through(int16_t dest, int16_t pointer, const void* var_byte) {
  free_pointer_for_step(pointer);
  const asm_rec at = {AK_INDIRECT, pointer, 0, 0, nullptr, var_byte, 0, 0};
  asm_rec at_next = at;
  at_next.var_byte = next_variable_byte(var_byte, 1);
  const asm_rec lo = static_reg(low_P50(dest)), hi = static_reg(high_P50(dest));
  if (legal(op::LD, lo, at)) {
    emit(op::LD, lo, at);
    emit(op::INC, static_reg(pointer));
    emit(op::LD, hi, at_next);
    return;
  }
  ScratchRegister a;
  a.take(R_A);
  emit(op::LD, kOpA, at);
  emit(op::LD, lo, kOpA);
  emit(op::INC, static_reg(pointer));
  emit(op::LD, kOpA, at_next);
  emit(op::LD, hi, kOpA);
  a.give_back();
}

// The SP-relative offset of a frame object's address for LD HL,n: it keeps
// the operand's frame-offset mark, so that the register-saving pushes placed
// before the frame later move it as they move every other frame access.
asm_rec sp_offset_of(const asm_rec& frame_address) {
  return const_op_P50(sp_displacement_P03(frame_address.value),
                      kSizeSpOffset | static_cast<int>(frame_address.flags2 & 0x18));
}

// DE and HL are exchanged to move a value from one to the other only when
// nothing else reads the source register afterwards: not a register
// variable, not a voper with a home, not another voper that shares the
// register (a copy of a variable's value that a second operand reads),
// and not while a copy is made of a voper that another reader still holds
// (the exchange would move the original too).
bool shared_with_another(int16_t reg, const Voper* v) {
  for (Voper* o = find_voper_with_reg_P20(reg, nullptr); o; o = find_voper_with_reg_P20(reg, o))
    if (o != v && (o->refs > 0 || o->uses_left > 0)) return true;
  return false;
}

bool may_exchange(int16_t reg, const Voper* v) {
  return !(codegen_state().alloc.regvar_mask & bit(reg)) && !v->home[0] && !codegen_state().exchanges_barred &&
         !shared_with_another(reg, v);
}

void move_word(int16_t dest, const asm_rec& src, const Voper* v) {
  const asm_rec d = static_reg(dest);
  if (src.kind == AK_FRAME_ADDR) {
    ScratchRegister hl;
    if (dest != R_HL) hl.take(R_HL);
    emit(op::LD, kOpHL, sp_offset_of(src));
    emit(op::ADD, kOpHL, kOpSP);
    if (dest != R_HL) {
      emit(op::LD, d, kOpHL);
      hl.give_back();
    }
    return;
  }
  if (src.kind == AK_REG && ((src.reg == R_DE && dest == R_HL) || (src.reg == R_HL && dest == R_DE)) &&
      may_exchange(src.reg, v)) {
    emit(op::EX, kOpDE, kOpHL);
    return;
  }
  if (src.kind & AK_PUSHED_BIT) {
    emit(op::POP, popped_into(d, src));
    codegen_state().spill.push_depth -= 2;
    return;
  }
  if (src.kind == AK_INDIRECT && (src.reg == R_HL || src.reg == R_BC || src.reg == R_DE)) {
    if (src.reg == R_HL && dest == R_HL) {
      ScratchRegister r;
      r.take(find_free_reg_P20(bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_A), kTempLevel, true));
      if (r.reg == R_NONE) r.take(R_A);
      emit(op::LD, static_reg(r.reg), src);
      emit(op::INC, kOpHL);
      // The stepped pointer reaches the object's next byte.
      asm_rec next = src;
      next.var_byte = next_variable_byte(src.var_byte, 1);
      emit(op::LD, kOpH, next);
      emit(op::LD, kOpL, static_reg(r.reg));
      r.give_back();
      return;
    }
    if (src.reg == dest) {
      ScratchRegister hl;
      hl.take(R_HL);
      emit(op::LD, kOpHL, static_reg(src.reg));
      load_word_through(dest, R_HL, src.var_byte);
      hl.give_back();
      return;
    }
    load_word_through(dest, src.reg, src.var_byte);
    return;
  }
  if (legal(op::LD, d, src)) {
    emit(op::LD, d, src);
    return;
  }
  if (src.kind == AK_INDIRECT) {  // (IX+d) into IX or IY
    ScratchRegister pair;
    pair.take(find_free_reg_P20(kPointerPairs, kTempLevel, true));
    emit(op::LD, static_reg(pair.reg), src);
    emit(op::LD, d, static_reg(pair.reg));
    pair.give_back();
    return;
  }
  fail("move_to_data - p19", "strange LD16", src.kind, dest);
}

// The byte forms: a volatile object and an SFR are read exactly once, a byte
// of memory never through the wider LD pair,(nn).
int16_t move_byte(int16_t dest, const asm_rec& src, const Pref* pref) {
  const asm_rec d = static_reg(dest);
  if (src.kind == AK_PORT) {
    if (dest == R_A) {
      in_from_port_P50(src);
      return dest;
    }
    ScratchRegister a;
    a.take(R_A);
    in_from_port_P50(src);
    emit(op::LD, d, kOpA);
    a.give_back();
    return dest;
  }
  if (dest == R_A && src.kind == AK_IMMEDIATE && is_pure_const(src.flags) && (src.value & 0xFF) == 0) {
    emit(op::XOR, kOpA, kOpA);
    return dest;
  }
  if (legal(op::LD, d, src)) {
    emit(op::LD, d, src);
    return dest;
  }
  if (!legal(op::LD, kOpA, src)) fail("move_to_data - p19", "strange LD8 1", src.kind, dest);
  if (possible_to_get_reg_P20(R_A) && (group_union(pref->group) & bit(R_A))) {
    emit(op::LD, kOpA, src);
    return R_A;
  }
  ScratchRegister a;
  a.take(R_A);
  emit(op::LD, kOpA, src);
  emit(op::LD, d, kOpA);
  a.give_back();
  return dest;
}

void make_register_part(Voper* v, int part, int16_t reg) {
  asm_rec* a = v->loc[part];
  // The value has left its old place: the voper itself must not count as
  // a holder of the register it is given, or taking it would spill it.
  a->kind = AK_NONE;
  get_reg_P20(reg, &v->loc_ref[part], nullptr);
  a->kind = AK_REG;
  a->reg = reg;
  a->value = 0;
  a->flags = 0;
  a->flags2 = 0;
  a->var_byte = nullptr;
  a->expr = nullptr;
}

int16_t pointer_register_for(const Pref* pref) {
  const LocMask m = group_union(pref->group);
  LocMask want = 0;
  if (m & bit(BIT_IND_HL)) want |= bit(R_HL);
  if (m & bit(BIT_IND_DE)) want |= bit(R_DE);
  if (m & bit(BIT_IND_BC)) want |= bit(R_BC);
  if (!want) want = kPointerPairs;
  return find_free_reg_P20(want, kTempLevel, true);
}

Voper* hook(Voper* v, Pref* pref) { return move_to_pref_P19(pref, v); }

// ---- pushes ----

void push_pair(int16_t pair) {
  emit(op::PUSH, static_reg(pair));
  codegen_state().spill.push_depth += 2;
}

bool is_alternate(int r) { return r >= R_HL_ALT && r <= R_L_ALT; }
int16_t main_set_name(int r) { return static_cast<int16_t>(r - (R_HL_ALT - R_HL)); }
int16_t pair_of(int r) { return r == R_A ? static_cast<int16_t>(R_AF) : reg_parent_P20(r); }

constexpr LocMask kHighBytes = bit(R_B) | bit(R_D) | bit(R_H) | bit(R_A);
constexpr LocMask kLowBytes = bit(R_C) | bit(R_E) | bit(R_L);

// Every register the voper's parts are in or point through: they were
// released for the move but still hold the value until it is pushed, so no
// scratch register of the sequence may be one of them.
LocMask source_registers(const Voper* v) {
  LocMask m = 0;
  for (int i = 0; i < v->parts && i < 2; ++i) {
    const asm_rec* a = v->loc[i];
    if ((a->kind == AK_REG || a->kind == AK_INDIRECT) && a->reg < R_SP) m |= all_part_regs_P20(a->reg);
  }
  return m;
}

// One word whose bytes `load` puts into the register it is given: into a
// free pair (or byte register) among the candidates, pushed; without one,
// HL is saved, loaded and exchanged with its saved copy on the stack.
template <class Load>
void push_through(LocMask candidates, LocMask busy, int16_t fallback, Load load) {
  const int16_t t = find_free_reg_P20(candidates & ~busy, kTempLevel, true);
  if (t != R_NONE) {
    RegRef* ref = nullptr;
    get_reg_P20(t, &ref, nullptr);
    load(t);
    push_pair(sizeof_reg_P20(t) == 8 ? pair_of(t) : t);
    release_reg_P20(&ref);
    return;
  }
  push_pair(R_HL);
  load(fallback);
  emit(op::EX, kOpIndSP, kOpHL);
}

// A byte that is in a register, in the high or the low byte of the pushed word.
void push_byte_register(int16_t r, bool high, LocMask busy) {
  if (is_alternate(r)) {
    const int16_t m = main_set_name(r);
    emit(op::EXX);
    if (((high ? kHighBytes : kLowBytes) & bit(m)) != 0) {
      push_pair(reg_parent_P20(m));
    } else {
      // The main set is exchanged away: HL of the alternate set is the scratch.
      emit(op::LD, static_reg(high ? R_H : R_L), static_reg(m));
      push_pair(R_HL);
    }
    emit(op::EXX);
    return;
  }
  const bool index_half = r >= R_IYH && r <= R_IXL;
  const bool in_place = high ? (r == R_B || r == R_D || r == R_H || r == R_A || r == R_IYH || r == R_IXH)
                             : (r == R_C || r == R_E || r == R_L || r == R_IYL || r == R_IXL);
  if (in_place) {
    push_pair(pair_of(r));
    return;
  }
  LocMask candidates = high ? kHighBytes : kLowBytes;
  if (index_half) candidates &= ~(bit(R_H) | bit(R_L));
  push_through(candidates, busy, high ? R_H : R_L, [&](int16_t t) { emit(op::LD, static_reg(t), static_reg(r)); });
}

// A byte of memory or a constant: a direct address is read through A.
void push_byte_operand(const asm_rec& src, bool high, LocMask busy) {
  if (src.kind == AK_DIRECT && high && possible_to_get_reg_P20(R_A) && !(busy & bit(R_A))) {
    RegRef* ref = nullptr;
    get_reg_P20(R_A, &ref, nullptr);
    emit(op::LD, kOpA, src);
    push_pair(R_AF);
    release_reg_P20(&ref);
    return;
  }
  LocMask candidates = high ? kHighBytes : kLowBytes;
  if (src.kind == AK_DIRECT) candidates &= ~bit(R_A);
  push_through(candidates, busy, high ? R_H : R_L, [&](int16_t t) {
    if (legal(op::LD, static_reg(t), src)) {
      emit(op::LD, static_reg(t), src);
      return;
    }
    ScratchRegister a;
    a.take(R_A);
    emit(op::LD, kOpA, src);
    emit(op::LD, static_reg(t), kOpA);
    a.give_back();
  });
}

void push_word_operand(const asm_rec& src, const Voper* v, LocMask busy) {
  push_through(kPointerPairs, busy, R_HL, [&](int16_t t) { move_word(t, src, v); });
}

void push_word_register(int16_t r) {
  if (is_alternate(r)) {
    emit(op::EXX);
    push_pair(main_set_name(r));
    emit(op::EXX);
    return;
  }
  push_pair(r);
}

// The operand `by` bytes further on, naming the object's byte there.
asm_rec displaced(const asm_rec& a, int32_t by) {
  asm_rec r = a;
  r.value += by;
  if (by != 0) r.var_byte = next_variable_byte(a.var_byte, by);
  return r;
}

// The value at (IX+d), (IY+d), (HL), (BC) or (DE), pushed from memory; the
// number of words pushed.
int push_indirect(Voper* v, const Pref* pref, LocMask busy) {
  const asm_rec src = *v->loc[0];
  const int bits = parst_size_bits(pref->parst);
  const bool high = (pref->flags & 4) != 0;
  if (src.reg == R_IX || src.reg == R_IY) {
    auto word_at = [&](int16_t t, int32_t at) {
      emit(op::LD, static_reg(low_P50(t)), displaced(src, at));
      emit(op::LD, static_reg(high_P50(t)), displaced(src, at + 1));
    };
    switch (bits) {
      case 8:
        push_through(kPointerPairs, busy, R_HL, [&](int16_t t) {
          emit(op::LD, static_reg(high ? high_P50(t) : low_P50(t)), src);
        });
        return 1;
      case 16: push_through(kPointerPairs, busy, R_HL, [&](int16_t t) { word_at(t, 0); }); return 1;
      case 24:
        push_through(kPointerPairs, busy, R_HL, [&](int16_t t) {
          emit(op::LD, static_reg(high ? high_P50(t) : low_P50(t)), displaced(src, 2));
        });
        push_through(kPointerPairs, busy, R_HL, [&](int16_t t) { word_at(t, 0); });
        return 2;
      case 32:
        push_through(kPointerPairs, busy, R_HL, [&](int16_t t) { word_at(t, 2); });
        push_through(kPointerPairs, busy, R_HL, [&](int16_t t) { word_at(t, 0); });
        return 2;
      default: fail("push_indirect - P19", "illegal parst size", bits);
    }
  }
  if (src.reg != R_HL && src.reg != R_BC && src.reg != R_DE) fail("push_indirect - P19", "illegal ind reg", src.reg);
  // The pointer comes into HL, which steps through the object.
  ScratchRegister hl;
  if (src.reg != R_HL) {
    hl.take(R_HL);
    if (src.reg == R_DE) emit(op::EX, kOpDE, kOpHL);
    else emit(op::LD, kOpHL, static_reg(src.reg));
  }
  free_pointer_for_step(R_HL);
  const int16_t a_pair = src.reg == R_BC ? static_cast<int16_t>(R_BC)
                         : src.reg == R_DE ? static_cast<int16_t>(R_DE)
                         : (possible_to_get_reg_P20(R_BC) || !possible_to_get_reg_P20(R_DE))
                             ? static_cast<int16_t>(R_BC)
                             : static_cast<int16_t>(R_DE);
  const int16_t b_pair = a_pair == R_BC ? static_cast<int16_t>(R_DE) : static_cast<int16_t>(R_BC);
  ScratchRegister a;
  if (src.reg != a_pair) a.take(a_pair);
  // The pointer's own pair takes the value: a variable whose copy is still
  // there (an alternate-set pointer brought into the main set) forgets it.
  else free_pointer_for_step(a_pair);
  // Each read through HL names the byte of the object it reaches, so that
  // the object (a frame variable, say) is seen read.
  auto at = [&](int byte) {
    return asm_rec{AK_INDIRECT, R_HL, 0, 0, nullptr, next_variable_byte(src.var_byte, byte), 0, 0};
  };
  const asm_rec lo = static_reg(low_P50(a_pair)), hi = static_reg(high_P50(a_pair));
  int words = 1;
  switch (bits) {
    case 8:
      emit(op::LD, high ? hi : lo, at(0));
      push_pair(a_pair);
      break;
    case 16:
      emit(op::LD, lo, at(0));
      emit(op::INC, kOpHL);
      emit(op::LD, hi, at(1));
      push_pair(a_pair);
      break;
    case 24:
      emit(op::INC, kOpHL);
      emit(op::INC, kOpHL);
      emit(op::LD, high ? hi : lo, at(2));
      push_pair(a_pair);
      emit(op::DEC, kOpHL);
      emit(op::LD, hi, at(1));
      emit(op::DEC, kOpHL);
      emit(op::LD, lo, at(0));
      push_pair(a_pair);
      words = 2;
      break;
    case 32: {
      ScratchRegister b;
      b.take(b_pair);
      emit(op::LD, lo, at(0));
      emit(op::INC, kOpHL);
      emit(op::LD, hi, at(1));
      emit(op::INC, kOpHL);
      emit(op::LD, static_reg(low_P50(b_pair)), at(2));
      emit(op::INC, kOpHL);
      emit(op::LD, static_reg(high_P50(b_pair)), at(3));
      // A pair saved around the sequence would now sit above the words.
      if (b.pushed) fail("push_indirect - P19", "no register", b_pair);
      push_pair(b_pair);
      push_pair(a_pair);
      b.give_back();
      words = 2;
      break;
    }
    default: fail("push_indirect - P19", "illegal parst size", bits);
  }
  if (a.pushed || hl.pushed) fail("push_indirect - P19", "no register", a_pair);
  if (src.reg != a_pair) a.give_back();
  if (src.reg != R_HL) hl.give_back();
  return words;
}

}  // namespace

Voper* push_to_top_of_stack(Voper* v, Pref* pref) {
  asm_rec* p0 = v->loc[0];
  const asm_rec* p1 = v->parts > 1 ? v->loc[1] : nullptr;
  const int bits = parst_size_bits(pref->parst);
  const bool high = (pref->flags & 4) != 0;
  const LocMask busy = source_registers(v);
  int words = bits > 16 ? 2 : 1;
  switch (p0->kind) {
    case AK_REG:
      if (bits == 8) {
        push_byte_register(p0->reg, high, busy);
      } else if (bits == 16) {
        push_word_register(p0->reg);
      } else {
        if (!p1 || p1->kind != AK_REG) fail("push_to_top_of_stack - P19", "bad ea", p1 ? p1->kind : -1);
        if (bits == 24) push_byte_register(p1->reg, high, busy);
        else push_word_register(p1->reg);
        push_word_register(p0->reg);
      }
      break;
    case AK_DIRECT:
    case AK_IMMEDIATE:
      if (bits == 8) {
        push_byte_operand(*p0, high, busy);
      } else if (bits == 16) {
        push_word_operand(*p0, v, busy);
      } else {
        if (!p1) fail("push_to_top_of_stack - P19", "bad ea", p0->kind);
        if (bits == 24) push_byte_operand(*p1, high, busy);
        else push_word_operand(*p1, v, busy);
        push_word_operand(*p0, v, busy);
      }
      break;
    case AK_INDIRECT: words = push_indirect(v, pref, busy); break;
    case AK_FRAME_ADDR: {
      if (p1) fail("push_to_top_of_stack - P19", "frame vop too large", v->parts);
      if (possible_to_get_reg_P20(R_HL)) {
        RegRef* ref = nullptr;
        get_reg_P20(R_HL, &ref, nullptr);
        emit(op::LD, kOpHL, sp_offset_of(*p0));
        emit(op::ADD, kOpHL, kOpSP);
        push_pair(R_HL);
        release_reg_P20(&ref);
      } else {
        push_pair(R_HL);
        emit(op::LD, kOpHL, sp_offset_of(*p0));
        emit(op::ADD, kOpHL, kOpSP);
        emit(op::EX, kOpIndSP, kOpHL);
      }
      words = 1;
      break;
    }
    case AK_PORT: {
      if (bits != 8) fail("push_to_top_of_stack - P19", "bad ea", p0->kind);
      RegRef* ref = nullptr;
      int16_t saved = R_NONE;
      if (possible_to_get_reg_P20(R_A)) {
        get_reg_P20(R_A, &ref, nullptr);
      } else {
        saved = find_free_reg_P20(kByteRegsMask & ~busy, kTempLevel, true);
        if (saved == R_NONE) fail("push_to_top_of_stack - P19", "no register", p0->kind);
        emit(op::LD, static_reg(saved), kOpA);
      }
      in_from_port_P50(*p0);
      if (high) {
        push_pair(R_AF);
      } else {
        push_through(kLowBytes, busy, R_L, [&](int16_t t) { emit(op::LD, static_reg(t), kOpA); });
      }
      if (saved != R_NONE) emit(op::LD, kOpA, static_reg(saved));
      else release_reg_P20(&ref);
      words = 1;
      break;
    }
    default:
      if (p0->kind != AK_PUSHED_BIT) fail("push_to_top_of_stack - P19", "bad ea", p0->kind);
      return v;  // already on the stack
  }
  Voper* pushed = new_temp_voper_P20();
  pushed->parst = pref->parst;
  pushed->parts = static_cast<int16_t>(words);
  for (int i = 0; i < words; ++i) {
    clear_asm_rec_P30(pushed->loc[i]);
    pushed->loc[i]->kind = AK_PUSHED_BIT;
  }
  uncache_voper_P20(v);
  release_voper_P20(v);
  return pushed;
}

ConstGroup group_of_size(int bits) {
  switch (bits) {
    case 8: return grp_A_or_r8;
    case 16: return grp_r16;
    case 32: return grp_r32;
    default: internal_error_P20("group_of_size - p19", "bad size", bits, 0);
  }
}

namespace {

}  // namespace

void ScratchRegister::take(int16_t r) {
  reg = r;
  if (possible_to_get_reg_P20(r)) {
    get_reg_P20(r, &ref, nullptr);
  } else {
    pushed = true;
    emit(op::PUSH, static_reg(push_form(r)));
    codegen_state().spill.push_depth += 2;
  }
}

void ScratchRegister::give_back() {
  if (pushed) {
    emit(op::POP, static_reg(push_form(reg)));
    codegen_state().spill.push_depth -= 2;
  } else {
    release_reg_P20(&ref);
  }
}

int16_t ScratchRegister::push_form(int r) {
  if (r == R_A) return R_AF;
  return sizeof_reg_P20(r) == 8 ? reg_parent_P20(r) : static_cast<int16_t>(r);
}

uint64_t registers_of_size(int bits) {
  switch (bits) {
    case 8: return kByteRegsMask | bit(R_A);
    case 16: return kPointerPairs;
    case 24: return kPointerPairs | kByteRegsMask | bit(R_A);
    default: return bit(R_BCHL) | bit(R_DEHL) | bit(R_BCDE);
  }
}

void install_placement_P19() { set_move_to_pref_hook(hook); }

// The voper of a register variable is its place wherever its value is
// read from just now: in its own register, or in a copy that an operand
// computed first asked for.
bool is_register_variable_place(const Voper* v, const Pref* pref) {
  if (!(pref->flags & 2) || pref->usage != 1 || !pref->group || !group_has_bit_P20(BIT_REGVAR, pref->group)) return false;
  const asm_rec* home = v->home[0];
  return v->home_ref && home && home->kind == AK_REG && (codegen_state().alloc.regvar_mask & bit(home->reg)) &&
         v->loc[0]->kind == AK_REG;
}

const AddressRecord* register_variable_record(const Cvm* address) {
  if (!address || address->op != -182) return nullptr;
  const auto* record = static_cast<const AddressRecord*>(cvm_pointer(address));
  return record && (record->kind & compiler::kAddressInRegister) ? record : nullptr;
}

bool is_regvar_ptr_load_P04(const Cvm* address) {
  const AddressRecord* record = register_variable_record(address);
  return record && (record->reg_number == R_IX || record->reg_number == R_IY);
}

bool is_index_pointer(const Voper* v) {
  return v->loc[0]->kind == AK_REG && (v->loc[0]->reg == R_IX || v->loc[0]->reg == R_IY);
}

Voper* index_register_place(Voper* pointer, int16_t parst, int32_t displacement) {
  const asm_rec* at = pointer->loc[0];
  Voper* place = new_temp_voper_P20();
  place->parst = parst;
  place->parts = 1;
  asm_rec* a = place->loc[0];
  a->kind = AK_INDIRECT;
  a->reg = at->reg;
  a->value = displacement;
  a->flags = 0;
  a->var_byte = nullptr;
  RegRef* ref = pointer->loc_ref[0];
  if (!ref && pointer->home_ref && pointer->home_ref->regno == at->reg) ref = pointer->home_ref;
  if (!ref) fail("do_indirection_P19", "no pointer register", at->reg);
  place->loc_ref[0] = clone_reg_ref_P20(ref);
  if (parst_size_bits(parst) > 16) {
    // The second word shares the register reference of the first.
    if (!place->loc[1]) place->loc[1] = new_asm_rec_P30();
    copy_asm_rec_P30(place->loc[1], a);
    place->loc[1]->value += 2;
    place->loc_ref[1] = nullptr;
    place->parts = 2;
  }
  release_voper_P20(pointer);
  return place;
}

RegGroup* new_index_pointer_group() {
  RegGroup* g = new_group_P20();
  g->alt[0] = bit(R_IY) | bit(R_IX);
  g->alt[1] = bit(R_HL) | bit(R_BC) | bit(R_DE);
  g->count = 2;
  return g;
}

bool pref_wants_index_P04(const Pref* pref) {
  if (pref->usage == 2 || pref->usage == 3) return true;
  const LocMask m = group_union(pref->group);
  return (m & (bit(BIT_IND_IX) | bit(BIT_IND_IY) | bit(BIT_PUSHED) | kWordPlusByteRegs | bit(R_IY) | bit(R_IX))) != 0;
}

Voper* move_to_pref_P19(Pref* pref, Voper* v) {
  if (!v || pref->usage == 4) return v;
  if (v->flags & VF_VOLATILE)
    for (int i = 0; i < 2; ++i) {
      if (v->loc[i]) v->loc[i]->flags2 |= 0x100;
      if (v->home[i]) v->home[i]->flags2 |= 0x100;
    }
  // The place of a register variable that the caller will write is the
  // variable itself: a temporary copy of it would be written instead.
  const bool own_place = is_register_variable_place(v, pref);
  if ((pref->flags & 1) && !own_place) v = make_vop_temp_P20(v, pref, false);
  if (pref->usage == 5) v = do_indirection_P19(v, pref);
  switch (pref->usage) {
    case 1:
      if (vop_member_of_pref_P20(v, pref)) return (pref->flags & 1) && !own_place ? make_vop_temp_P20(v, pref, false) : v;
      return move_to_data(pref, v);
    case 2: return move_to_logical_zero(pref, v);
    case 3: {
      Pref data = *pref;
      data.usage = 1;
      data.group = nullptr;
      v = move_to_data(&data, v);
      const int16_t top = v->parts > 1 ? v->loc[1]->reg : v->loc[0]->reg;
      const int16_t byte = sizeof_reg_P20(top) == 8 ? top : high_P50(top);
      emit(op::BIT, const_op_P50(7, 8), static_reg(byte));
      v->test_condition = CC_NZ;
      return v;
    }
    default: fail("move_to_pref_P19", "unknown usage", pref->usage);
  }
}

Voper* move_or_release(Voper* v, const Pref& pref) {
  Pref p = pref;
  Voper* r = move_to_pref_P19(&p, v);
  if (pref.usage == 4 && r) {
    release_voper_P20(r);
    return nullptr;
  }
  return r;
}

Voper* move_to_data(Pref* pref, Voper* v) {
  const int bits = parst_size_bits(v->parst);
  if ((bits > 16 && !(pref->flags & 0x10)) || v->refs > 1) v = make_vop_temp_P20(v, pref, false);
  Pref own = *pref;
  if (!own.group) own.group = const_group(group_of_size(bits));
  release_vop_regs_P20(v);
  int16_t second = R_NONE;
  const int16_t dest = find_regs_from_group_P20(v, own.group, &second);
  if (dest == R_NONE) fail("move_to_data - p19", "no register", v->parst);
  if (second != R_NONE) return move_to_data_2reg(&own, v, dest, second);
  asm_rec* src = v->loc[0];
  if (dest >= BIT_IND_HL && dest <= BIT_IND_IY) {
    if (src->kind != AK_INDIRECT) fail("move_to_data - p19", "ind <-- not ind", src->kind);
    const int16_t to = indreg_to_reg_P20(dest, true);
    if (src->reg != to) {
      if (((src->reg == R_DE && to == R_HL) || (src->reg == R_HL && to == R_DE)) && may_exchange(src->reg, v))
        emit(op::EX, kOpDE, kOpHL);
      else emit(op::LD, static_reg(to), static_reg(src->reg));
      src->reg = to;
    }
    get_reg_P20(to, &v->loc_ref[0], nullptr);
    return v;
  }
  if (dest == BIT_PUSHED) return push_to_top_of_stack(v, &own);
  if (bits > 16) fail("move_to_data - p19", "bad vop size", bits);
  int16_t placed = dest;
  if (is_byte_reg(dest)) {
    if (bits != 8) fail("move_to_data - p19", "not 8 size", bits);
    placed = move_byte(dest, *src, &own);
  } else {
    if (bits != 16) fail("move_to_data - p19", "not 16 size", bits);
    move_word(dest, *src, v);
  }
  make_register_part(v, 0, placed);
  v->parts = 1;
  return v;
}

Voper* move_to_data_2reg(Pref*, Voper* v, int16_t low, int16_t high) {
  if (low == high) fail("move_to_data_2reg - p19", "same register", low);
  asm_rec* p0 = v->loc[0];
  asm_rec* p1 = v->parts > 1 ? v->loc[1] : nullptr;
  const asm_rec lo = static_reg(low), hi = static_reg(high);
  if (p1 && p0->kind == AK_REG && p1->kind == AK_REG) {
    const int16_t r0 = p0->reg, r1 = p1->reg;
    if (r0 == high && r1 == low) {
      if ((low == R_HL && high == R_DE) || (low == R_DE && high == R_HL)) {
        emit(op::EX, kOpDE, kOpHL);
      } else {
        emit(op::PUSH, lo);
        emit(op::LD, lo, hi);
        emit(op::POP, hi);
      }
    } else if (r1 == low || is_reg_member_P20(r1, low)) {
      // The high part first, out of the way (a 24-bit value's bank byte in
      // C goes to D before BC takes the word); when the high part's
      // register is itself part of the low word, the word waits on the
      // stack.
      if (high == r0 || is_reg_member_P20(high, r0)) {
        emit(op::PUSH, static_reg(r0));
        emit(op::LD, hi, static_reg(r1));
        emit(op::POP, lo);
      } else {
        emit(op::LD, hi, static_reg(r1));
        if (r0 != low) emit(op::LD, lo, static_reg(r0));
      }
    } else {
      if (r0 != low) emit(op::LD, lo, static_reg(r0));
      if (r1 != high) emit(op::LD, hi, static_reg(r1));
    }
  } else if (p1 && (p0->kind & AK_PUSHED_BIT) && (p1->kind & AK_PUSHED_BIT)) {
    emit(op::POP, popped_into(lo, *p0));
    emit(op::POP, popped_into(hi, *p1));
    codegen_state().spill.push_depth -= 4;
  } else if (!p1 && p0->kind == AK_INDIRECT && (p0->reg == R_HL || p0->reg == R_BC || p0->reg == R_DE)) {
    // A 32-bit value through a pointer pair, lowest byte first. HL, which
    // steps, is taken from its holder first (another operand's address may
    // lie there) unless the pointer is there already.
    ScratchRegister hl;
    if (p0->reg != R_HL) {
      hl.take(R_HL);
      if (p0->reg == R_DE) emit(op::EX, kOpDE, kOpHL);
      else emit(op::LD, kOpHL, static_reg(p0->reg));
    }
    free_pointer_for_step(R_HL);
    // With the low word bound for the pointer pair, another pair carries it
    // meanwhile: a free one, else one saved around the sequence (it may hold
    // a call's argument).
    ScratchRegister carrier;
    int16_t word = low;
    if (low == R_HL) {
      LocMask pairs = 0;
      for (int16_t pair : {static_cast<int16_t>(R_DE), static_cast<int16_t>(R_BC)})
        if (high != pair && !is_reg_member_P20(high, pair)) pairs |= bit(pair);
      word = find_free_reg_P20(pairs, kTempLevel, false);
      if (word == R_NONE) word = (pairs & bit(R_DE)) ? static_cast<int16_t>(R_DE) : static_cast<int16_t>(R_BC);
      carrier.take(word);
    }
    // A kept read (volatile) keeps its mark on each of the four loads.
    const asm_rec at = {AK_INDIRECT, R_HL, 0, 0, nullptr, nullptr, p0->flags2 & 0x100u, 0};
    emit(op::LD, static_reg(low_P50(word)), at);
    emit(op::INC, kOpHL);
    emit(op::LD, static_reg(high_P50(word)), at);
    emit(op::INC, kOpHL);
    if (sizeof_reg_P20(high) == 8) {
      emit(op::LD, hi, at);
    } else {
      emit(op::LD, static_reg(low_P50(high)), at);
      emit(op::INC, kOpHL);
      emit(op::LD, static_reg(high_P50(high)), at);
    }
    if (hl.ref || hl.pushed) hl.give_back();
    if (word != low) {
      if (word == R_DE) emit(op::EX, kOpDE, kOpHL);
      else emit(op::LD, kOpHL, static_reg(word));
      carrier.give_back();
    }
    if (!v->loc[1]) v->loc[1] = new_asm_rec_P30();
    p1 = v->loc[1];
  } else if (p1 && p0->kind != AK_REG && p1->kind != AK_REG) {
    if (sizeof_reg_P20(high) == 8 && !legal(op::LD, hi, *p1)) {
      ScratchRegister a;
      a.take(R_A);
      emit(op::LD, kOpA, *p1);
      emit(op::LD, hi, kOpA);
      a.give_back();
    } else {
      emit(op::LD, hi, *p1);
    }
    emit(op::LD, lo, *p0);
  } else {
    fail("move_to_data_2reg - p19", "cannot deal with this", p0->kind, p1 ? p1->kind : -1);
  }
  v->loc[0]->kind = AK_NONE;
  v->loc[1]->kind = AK_NONE;
  make_register_part(v, 0, low);
  make_register_part(v, 1, high);
  v->parts = 2;
  return v;
}

Voper* do_indirection_P19(Voper* v, Pref* pref) {
  asm_rec* a = v->loc[0];
  bool split = false;
  const int bits = parst_size_bits(pref->parst);
  if (a->kind == AK_INDIRECT || a->kind == AK_DIRECT || (a->kind & AK_PUSHED_BIT)) {
    // The pointer lies in memory: it comes into a pointer pair first.
    Pref p16;
    const int16_t r = pointer_register_for(pref);
    RegGroup* g = r == R_NONE ? const_group(grp_r16) : new_single_group_P20(static_cast<uint32_t>(bit(r)));
    init_pref_P20(&p16, g, 1, 16);
    v->parst = 16;
    v = move_to_data(&p16, v);
    if (r != R_NONE) free_group_P20(g);
    a = v->loc[0];
  }
  switch (a->kind) {
    case AK_REG:
      if (v->home_ref && v->home[0] && v->home[0]->kind == AK_REG && (a->reg == R_IX || a->reg == R_IY)) {
        // A pointer variable in IY or IX is followed as (IY+0) or (IX+0).
        v = index_register_place(v, pref->parst, 0);
        pref->usage = 1;
        return v;
      }
      // A temporary that shares the pair of a live register variable (a
      // copy of the pointer variable's value) is no pair to step through
      // either: the variable would be left pointing one byte further on.
      if ((v->home_ref && v->home[0] && v->home[0]->kind == AK_REG) ||
          (!v->home[0] && bits > 8 && (codegen_state().alloc.regvar_mask & bit(a->reg)) &&
           (a->reg == R_HL || a->reg == R_BC || a->reg == R_DE))) {
        // A pointer held by a register variable is followed through a copy
        // in a pair of its own: following may step the pair, and the
        // variable's voper keeps naming the variable in its register.
        Voper* copy = new_temp_voper_P20();
        copy_voper_attrs_P20(copy, v);
        copy->variable = nullptr;
        copy->flags &= ~VF_ALIAS;
        copy->parts = 1;
        copy->parst = 16;
        copy_asm_rec_P30(copy->loc[0], v->loc[0]);
        copy->loc_ref[0] = clone_reg_ref_P20(v->loc_ref[0] ? v->loc_ref[0] : v->home_ref);
        release_voper_P20(v);
        RegGroup* pairs = new_group_P20();
        pairs->alt[0] = (bit(R_HL) | bit(R_BC) | bit(R_DE)) & ~affected_registers_P20(codegen_state().alloc.regvar_mask);
        pairs->count = 1;
        Pref p16;
        init_pref_P20(&p16, pairs, 1, 16);
        v = move_to_pref_P19(&p16, copy);
        free_group_P20(pairs);
        a = v->loc[0];
      } else if (v->home[0] || (v->flags & VF_ALIAS)) {
        v = make_vop_temp_P20(v, pref, false);
        a = v->loc[0];
      }
      a->kind = AK_INDIRECT;
      a->value = 0;
      a->flags = 0;
      split = a->reg == R_IX || a->reg == R_IY;
      break;
    case AK_IMMEDIATE: {
      const LocMask m = group_union(pref->group);
      const bool direct_allowed = !pref->group || (m & bit(BIT_DIRECT));
      const bool general = (m & (kWordPlusByteRegs | bit(R_IY) | bit(R_IX))) != 0;
      if (!direct_allowed && ((pref->flags & 2) || !general)) {
        RegRef* ref = nullptr;
        const int16_t p = pointer_register_for(pref);
        if (p == R_NONE) fail("do_indirection_P19", "no pointer register");
        get_reg_P20(p, &ref, nullptr);
        emit(op::LD, static_reg(p), *a);
        a->kind = AK_INDIRECT;
        a->reg = p;
        a->value = 0;
        a->expr = nullptr;
        a->flags = 0;
        v->loc_ref[0] = ref;
      } else {
        a->kind = AK_DIRECT;
        a->flags = (a->expr ? VK_RELOC : VK_CONST) | SIZE_16;
        split = true;
      }
      break;
    }
    case AK_FRAME_ADDR: {
      const int32_t o = a->value;
      if (is_out_of_IX_range_P03(o, pref->parst, 0) || codegen_state().fp_reg == R_NO_REG || !pref_wants_index_P04(pref)) {
        RegRef* ref = nullptr;
        get_reg_P20(R_HL, &ref, nullptr);
        emit(op::LD, kOpHL, sp_offset_of(*a));
        emit(op::ADD, kOpHL, kOpSP);
        a->kind = AK_INDIRECT;
        a->reg = R_HL;
        a->value = 0;
        a->flags = 0;
        v->loc_ref[0] = ref;
      } else {
        a->kind = AK_INDIRECT;
        a->reg = static_cast<int16_t>(codegen_state().fp_reg);
        a->flags = 0x22000;
        split = true;
      }
      break;
    }
    default: fail("do_indirection_P19", "bad EA", a->kind);
  }
  v->parst = pref->parst;
  v->parts = 1;
  if (split && bits > 16) {
    if (!v->loc[1]) v->loc[1] = new_asm_rec_P30();
    copy_asm_rec_P30(v->loc[1], a);
    v->loc[1]->value += 2;
    if (a->var_byte)
      v->loc[1]->var_byte = get_variable_byte_P04(static_cast<VariableByte*>(const_cast<void*>(a->var_byte)), 2);
    v->loc_ref[1] = nullptr;
    v->parts = 2;
  }
  pref->usage = 1;
  return v;
}

Voper* move_to_logical_zero(Pref* pref, Voper* v) {
  asm_rec* a = v->loc[0];
  if (a->kind == AK_IMMEDIATE && is_pure_const(a->flags) && (v->parts == 1 || is_pure_const(v->loc[1]->flags))) {
    const bool zero = a->value == 0 && (v->parts == 1 || v->loc[1]->value == 0);
    v->test_condition = zero ? 11 : 10;
    return v;
  }
  // The bytes are ORed in A: a register of the alternate set, or an index
  // register whose halves cannot be named, is copied to the main set first.
  const auto unreachable_bytes = [](int16_t r) {
    return (r >= R_BC_ALT && r <= R_E_ALT) ||
           ((r == R_IX || r == R_IY) && !(encoder_state().z80_ext_flags & EXT_UNDOCUMENTED));
  };
  if (a->kind != AK_REG || (v->parts == 1 && unreachable_bytes(a->reg))) {
    Pref data = *pref;
    data.usage = 1;
    // A 24-bit value (a banked code pointer) read from memory comes as the
    // banked call takes it, its bank byte in A.
    const int size = parst_size_bits(v->parst);
    data.group = a->kind == AK_REG ? const_group(size == 8 ? grp_A : grp_r16)
                 : size == 24      ? const_group(grp_HL_A)
                                   : nullptr;
    data.flags = 0;
    v = move_to_data(&data, v);
    a = v->loc[0];
  }
  const int bits = parst_size_bits(v->parst);
  if (bits == 8) {
    emit(op::TEST, static_reg(a->reg));
  } else {
    RegRef* ref = nullptr;
    const bool own_a = a->reg != R_A && !(v->parts > 1 && v->loc[1]->reg == R_A);
    if (own_a) get_reg_P20(R_A, &ref, nullptr);
    if (v->parts > 1 && v->loc[1]->reg == R_A) {  // a 24-bit value with its high byte in A
      emit(op::OR, kOpA, static_reg(low_P50(a->reg)));
      emit(op::OR, kOpA, static_reg(high_P50(a->reg)));
    } else if (v->parst == 8) {  // a float is zero when its upper 16 bits are
      emit(op::LD, kOpA, static_reg(low_P50(v->loc[1]->reg)));
      emit(op::OR, kOpA, static_reg(high_P50(v->loc[1]->reg)));
    } else {
      emit(op::LD, kOpA, static_reg(low_P50(a->reg)));
      emit(op::OR, kOpA, static_reg(high_P50(a->reg)));
      if (v->parts > 1) {
        const int16_t r1 = v->loc[1]->reg;
        if (sizeof_reg_P20(r1) == 8) {
          emit(op::OR, kOpA, static_reg(r1));
        } else {
          emit(op::OR, kOpA, static_reg(low_P50(r1)));
          emit(op::OR, kOpA, static_reg(high_P50(r1)));
        }
      }
    }
    if (own_a) release_reg_P20(&ref);
  }
  v->test_condition = CC_NZ;
  return v;
}

}  // namespace codegen
