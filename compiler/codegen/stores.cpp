// Stores. The return value goes to the registers of the calling
// convention; an assignment writes the value's bytes, lowest address first,
// in the Z80 form the destination allows, reusing one register for
// repeated constant bytes. A volatile destination and an SFR are written
// exactly as the source says: every byte once, never a wider transient
// write.
#include "compiler/codegen/stores.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/calls.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/compound_asg.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/loads.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

void emit(int16_t opcode, const asm_rec& a) { emit_instr_P50(opcode, &a, nullptr); }
void emit(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }

// The operand of byte i of a memory destination.
asm_rec byte_of(const asm_rec& d, int i) {
  asm_rec b = d;
  b.value += i;
  if (d.var_byte)
    b.var_byte = get_variable_byte_P04(static_cast<VariableByte*>(const_cast<void*>(d.var_byte)), i);
  return b;
}

// Byte i of an object reached through HL stepped i times: the operand stays
// (HL), the variable byte it names moves on, so that the register-content
// and dead-store passes see which byte each access touches.
asm_rec stepped_byte_of(const asm_rec& d, int i) {
  asm_rec b = byte_of(d, i);
  b.value = d.value;
  return b;
}

// Which bytes of a constant come from one scratch register (bit i: byte i),
// and the byte it holds; 0 when every byte is stored as an immediate.
uint32_t scratch_bytes(const uint8_t* b, int n, uint8_t* value) {
  auto zeros = [&] {
    uint32_t m = 0;
    for (int i = 0; i < n; ++i)
      if (b[i] == 0) m |= 1u << i;
    return m;
  };
  const int zero_count = __builtin_popcount(zeros());
  *value = 0;
  switch (n) {
    case 2: return b[0] == 0 && b[1] == 0 ? 3u : 0u;
    case 3:
      if (zero_count > 1) return zeros();
      if (b[0] == b[1] && b[1] == b[2]) {
        *value = b[0];
        return 7u;
      }
      return 0;
    case 4: {
      if (zero_count >= 2) return zeros();
      static constexpr uint32_t kSets[] = {0xF, 0x7, 0xB, 0xD, 0xE};
      for (uint32_t set : kSets) {
        int first = -1;
        bool same = true;
        for (int i = 0; i < 4; ++i) {
          if (!(set & (1u << i))) continue;
          if (first < 0) first = i;
          else same &= b[i] == b[first];
        }
        if (same) {
          *value = b[first];
          return set;
        }
      }
      return 0;
    }
    default: return 0;
  }
}

// A constant into (IX+d), (IY+d) or (HL), byte by byte.
void store_constant_bytes(const asm_rec& d, const Voper* source, int bits, const Voper* destination) {
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) fail("store_P05", "illegal parst size (I)", bits);
  const int n = bits / 8;
  uint8_t b[4] = {};
  const uint32_t low = static_cast<uint32_t>(source->loc[0]->value);
  const uint32_t high = source->parts > 1 ? static_cast<uint32_t>(source->loc[1]->value) : 0;
  const uint32_t all = bits > 16 ? (low & 0xFFFF) | (high << 16) : low;
  for (int i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(all >> (8 * i));
  uint8_t common = 0;
  const uint32_t from_scratch = scratch_bytes(b, n, &common);
  ScratchRegister s;
  if (from_scratch) {
    if (common == 0) {
      s.take(R_A);
      emit(op::XOR, kOpA, kOpA);
    } else {
      const int16_t r = find_free_reg_P20(bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A),
                                          kTempLevel, true);
      s.take(r == R_NONE ? static_cast<int16_t>(R_A) : r);
      emit(op::LD, static_reg(s.reg), const_op_P50(common, 8));
    }
  }
  const bool through_hl = d.kind == AK_INDIRECT && d.reg == R_HL;
  int steps = 0;
  for (int i = 0; i < n; ++i) {
    const asm_rec at = through_hl ? stepped_byte_of(d, i) : byte_of(d, i);
    if (from_scratch & (1u << i)) emit(op::LD, at, static_reg(s.reg));
    else emit(op::LD, at, const_op_P50(b[i], 8));
    if (through_hl && i + 1 < n) {
      emit(op::INC, kOpHL);
      ++steps;
    }
  }
  if (through_hl && destination && destination->refs > 1)
    for (int i = 0; i < steps; ++i) emit(op::DEC, kOpHL);
  if (from_scratch) s.give_back();
}

// The value from registers into (nn): a byte always through A, and a
// 24-bit value's high byte by itself, so that no other byte is touched.
void store_addr(const asm_rec& d, const Voper* source, int bits) {
  const asm_rec* p0 = source->loc[0];
  const asm_rec* p1 = source->parts > 1 ? source->loc[1] : nullptr;
  auto byte_through_a = [&](const asm_rec& at, int16_t r) {
    if (r == R_A) {
      emit(op::LD, at, kOpA);
      return;
    }
    if (!(r >= R_B && r <= R_L)) fail("store_addr - P05", "illegal reg", r);
    ScratchRegister a;
    a.take(R_A);
    emit(op::LD, kOpA, static_reg(r));
    emit(op::LD, at, kOpA);
    a.give_back();
  };
  switch (bits) {
    case 8: byte_through_a(d, p0->reg); return;
    case 16: emit(op::LD, d, static_reg(p0->reg)); return;
    case 24:
      byte_through_a(byte_of(d, 2), p1->reg);
      emit(op::LD, d, static_reg(p0->reg));
      return;
    case 32:
      emit(op::LD, d, static_reg(p0->reg));
      emit(op::LD, byte_of(d, 2), static_reg(p1->reg));
      return;
    default: fail("store_addr - P05", "illegal parst size", bits);
  }
}

// The value from registers into (IX+d), (IY+d) or (HL), lowest byte first.
void store_bytes(const asm_rec& d, const Voper* source, int bits, const Voper* destination) {
  int16_t regs[4] = {R_NONE, R_NONE, R_NONE, R_NONE};
  const int16_t r0 = source->loc[0]->reg;
  if (bits == 8) {
    regs[0] = r0;
  } else {
    regs[0] = low_P50(r0);
    regs[1] = high_P50(r0);
  }
  if (source->parts > 1) {
    const int16_t r1 = source->loc[1]->reg;
    if (sizeof_reg_P20(r1) == 8) {
      regs[2] = r1;
    } else {
      regs[2] = low_P50(r1);
      regs[3] = high_P50(r1);
    }
  }
  const int n = bits / 8;
  // Through HL, DE or BC the pointer is stepped; DE and BC store from A.
  const bool stepped = d.kind == AK_INDIRECT && (d.reg == R_HL || d.reg == R_DE || d.reg == R_BC);
  const bool from_a = stepped && d.reg != R_HL;
  ScratchRegister a;
  const bool scratch = from_a && !(n == 1 && regs[0] == R_A);
  if (scratch) a.take(R_A);
  const asm_rec pointer = static_reg(d.reg);
  int steps = 0;
  for (int i = 0; i < n; ++i) {
    const asm_rec at = stepped ? stepped_byte_of(d, i) : byte_of(d, i);
    if (from_a && regs[i] != R_A) {
      emit(op::LD, kOpA, static_reg(regs[i]));
      emit(op::LD, at, kOpA);
    } else {
      emit(op::LD, at, static_reg(regs[i]));
    }
    if (stepped && i + 1 < n) {
      emit(op::INC, pointer);
      ++steps;
    }
  }
  if (stepped && destination && destination->refs > 1)
    for (int i = 0; i < steps; ++i) emit(op::DEC, pointer);
  if (scratch) a.give_back();
}

ConstGroup value_registers(int bits) {
  switch (bits) {
    case 8: return grp_A;
    case 16: return grp_r16;
    case 24: return grp_HL_C;
    case 32: return grp_r32;
    default: fail("store_P05", "illegal parst size (d)", bits);
  }
}

bool is_alternate_reg(int r) { return r >= R_BC_ALT && r <= R_E_ALT; }

// x = value for a register variable x: the value is made where it can be
// read from (a register or a constant) and copied into x's register.
Voper* store_register_variable(Cvm* cvm, const Pref& pref) {
  constexpr const char* kStore = "gen_CVM_store_ind_P05";
  const int16_t parst = static_cast<int16_t>(cvm->parst);
  const int bits = parst_size_bits(parst);
  if (bits != 8 && bits != 16) fail(kStore, "bad parst", parst);
  const auto* record = static_cast<const AddressRecord*>(cvm_pointer(cvm_left(cvm)));
  const auto reg = static_cast<int16_t>(record->reg_number);
  RegGroup* value_group = new_group_P20();
  value_group->alt[0] = registers_of_size(bits) | bit(BIT_IMMEDIATE);
  if (bits == 16) value_group->alt[0] |= bit(R_IX) | bit(R_IY);
  // The other register variables keep their registers.
  value_group->alt[0] &= ~affected_registers_P20(codegen_state().alloc.regvar_mask & ~bit(reg));
  // A byte for an index half comes from a register that it can be
  // copied from directly.
  if (reg == R_IXH || reg == R_IXL || reg == R_IYH || reg == R_IYL)
    value_group->alt[0] &= ~(bit(R_H) | bit(R_L));
  value_group->count = 1;
  Pref vp;
  init_pref_P20(&vp, value_group, 1, parst);
  RegGroup* place = new_group_P20();
  place->alt[0] = bit(BIT_REGVAR) | bit(reg);
  place->count = 1;
  Pref dp;
  init_pref_P20(&dp, place, 5, parst);
  dp.flags = 2;
  Voper* source = execute_cvm_P20(cvm_right(cvm), vp);
  Voper* destination = second_operand_P21(&source, &vp, cvm_left(cvm), &dp);
  free_group_P20(place);
  free_group_P20(value_group);
  if (!destination->home[0] || destination->home[0]->kind != AK_REG || destination->home[0]->reg != reg)
    fail(kStore, "regvar mismatch", destination->home[0] ? destination->home[0]->reg : -1, reg);
  const asm_rec* s = source->loc[0];
  if (source == destination || (s->kind == AK_REG && s->reg == reg && source->variable == destination->variable)) {
    // x = x: nothing moves.
    release_voper_P20(destination);
  } else {
    spill_other_references_P20(destination, kStore);
    release_vop_regs_P20(destination);
    if (s->kind == AK_IMMEDIATE) {
      const bool alternate = is_alternate_reg(reg);
      if (alternate) emit_instr_P50(op::EXX, nullptr, nullptr);
      emit(op::LD, static_reg(alternate ? unprim_reg_P20(reg) : reg), *s);
      if (alternate) emit_instr_P50(op::EXX, nullptr, nullptr);
    } else if (s->kind == AK_REG) {
      move_into_regvar_P01(reg, s->reg, bits);
    } else {
      fail(kStore, "bad source EA", s->kind);
    }
    // Copies of the old value in that register are gone.
    for (Voper *o = find_next_voper_P30(nullptr), *next = nullptr; o; o = next) {
      next = find_next_voper_P30(o);
      if (o != destination && o != source && o->home[0] &&
          (affected_registers_P20(voper_reg_mask_P20(o)) & affected_registers_P20(bit(reg))))
        uncache_voper_P20(o);
    }
    point_home(destination);
    destination->flags |= VF_ASSIGNED;
    release_voper_P20(destination);
  }
  if (pref.usage == 4) {
    release_voper_P20(source);
    return nullptr;
  }
  Pref p = pref;
  return move_to_pref_P19(&p, source);
}

}  // namespace

Voper* gen_CVM_store_fret_P05(Cvm* cvm, const Pref& pref) {
  const int16_t parst = static_cast<int16_t>(cvm->parst);
  ConstGroup g = grp_HL;
  uint32_t regs = 0;
  switch (parst) {
    case 1: case 2: {
      const bool in_l = is_banked_function_P03(*current_function().info);
      g = in_l ? grp_L : grp_A;
      regs = in_l ? 1u << R_L : 1u << R_A;
      break;
    }
    case 3: case 4: case 16: case 24: g = grp_HL; regs = 1u << R_HL; break;
    case 5: case 6: case 8: g = grp_P16; regs = (1u << R_HL) | (1u << R_BC); break;
    case 25: g = grp_HL_C; regs = (1u << R_HL) | (1u << R_C); break;
    default: fail("gen_CVM_store_fret_P05", "illegal parst", parst);
  }
  Voper* v = execute_cvm_with_pref_P20(cvm_left(cvm), pref, parst, 1, const_group(g));
  if (GraphRecord* r = codegen_state().current_graph->graph_record) r->register_use |= regs;
  if (v) release_voper_P20(v);
  return nullptr;
}

Voper* gen_CVM_store_ind_P05(Cvm* cvm, const Pref& pref) {
  Cvm* address = cvm_left(cvm);
  Cvm* value = cvm_right(cvm);
  if (register_variable_record(address)) return store_register_variable(cvm, pref);
  const int16_t parst = static_cast<int16_t>(cvm->parst);
  const int bits = parst_size_bits(parst);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) fail("gen_CVM_store_ind_P05", "bad parst", parst);
  RegGroup* value_group = new_group_P20();
  value_group->alt[0] = registers_of_size(bits) | bit(BIT_IMMEDIATE);
  value_group->count = 1;
  Pref vp;
  init_pref_P20(&vp, value_group, 1, parst);
  RegGroup* place = new_group_P20();
  place->alt[0] = bit(BIT_IND_HL) | bit(BIT_DIRECT) | bit(BIT_PORT);
  place->alt[1] = bit(BIT_IND_IX) | bit(BIT_IND_IY);
  place->count = 2;
  Pref dp;
  init_pref_P20(&dp, place, 5, parst);
  dp.flags = 2 | (bits > 8 ? 1u : 0u);
  Voper* source = nullptr;
  Voper* destination = nullptr;
  if (is_address_operand_P04(address)) {
    // The destination needs no register unless it lies out of (fp+d)
    // reach, where HL addresses it: the value keeps away from HL.
    value_group->alt[0] &= ~(bit(R_HL) | bit(R_H) | bit(R_L) | bit(R_BCHL) | bit(R_DEHL));
    if (bits == 32) value_group->alt[0] |= bit(R_BCHL);
    source = execute_cvm_P20(value, vp);
    destination = second_operand_P21(&source, &vp, address, &dp);
  } else {
    destination = execute_cvm_P20(address, dp);
    RegGroup* avoid = restricted_group_vop_P20(value_group, destination, false);
    if (avoid) vp.group = avoid;
    source = second_operand_P21(&destination, &dp, value, &vp);
  }
  // A store into a variable whose value is also in a register goes to its
  // home, and the register copy is forgotten. A store through a pointer
  // that names no variable may change any object a callee could: their
  // register copies are forgotten as after a call.
  if (destination->flags & VF_ALIAS) {
    if (Voper* own = find_voper_of_var_P30(destination->variable)) {
      if (own != source) uncache_voper_P20(own);
      --own->alias_count;
    }
  } else if (!is_address_operand_P04(address)) {
    uncache_call_visible_vopers();
  }
  Voper* result = store_P05(destination, source, pref, parst);
  free_group_P20(place);
  free_group_P20(value_group);
  return result;
}

Voper* store_P05(Voper* destination, Voper* source, const Pref& pref, int16_t parst) {
  const int bits = parst_size_bits(parst);
  const asm_rec d = destination->home[0] ? *destination->home[0] : *destination->loc[0];
  require_frame_pointer(&d);
  asm_rec* s = source->loc[0];
  if (s->kind != AK_REG && s->kind != AK_IMMEDIATE) fail("store_P05", "bad source EA", s->kind);
  const bool memory_pointer = d.kind == AK_INDIRECT && (d.reg == R_IX || d.reg == R_IY || d.reg == R_HL);
  const bool volatile_store = (destination->flags & VF_VOLATILE) != 0;
  if (s->kind == AK_IMMEDIATE && is_pure_const(s->flags) && memory_pointer && !volatile_store) {
    store_constant_bytes(d, source, bits, destination);
  } else if (s->kind == AK_IMMEDIATE && is_pure_const(s->flags) && bits == 8 && d.kind == AK_DIRECT &&
             (s->value & 0xFF) == 0) {
    ScratchRegister a;
    a.take(R_A);
    emit(op::XOR, kOpA, kOpA);
    emit(op::LD, d, kOpA);
    a.give_back();
  } else {
    if (s->kind == AK_IMMEDIATE) {
      Pref into;
      init_pref_P20(&into, const_group(value_registers(bits)), 1, parst);
      if (d.kind == AK_PORT) init_pref_P20(&into, const_group(grp_A), 1, parst);
      // A 24-bit value stored through (HL) cannot be in HL: its word goes
      // through BC or DE, its third byte through another byte register.
      RegGroup* beside_hl = nullptr;
      if (bits == 24 && d.kind == AK_INDIRECT && d.reg == R_HL) {
        beside_hl = new_group_P20();
        beside_hl->alt[0] = bit(R_BC) | bit(R_DE) | bit(R_A) | bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E);
        beside_hl->count = 1;
        into.group = beside_hl;
      }
      source = move_to_data(&into, source);
      free_group_P20(beside_hl);
    }
    switch (d.kind) {
      case AK_DIRECT: store_addr(d, source, bits); break;
      case AK_INDIRECT:
        if (!memory_pointer && d.reg != R_DE && d.reg != R_BC) fail("store_P05", "bad reg ind", d.reg);
        store_bytes(d, source, bits, destination);
        break;
      case AK_PORT: {
        ScratchRegister a;
        const bool in_a = source->loc[0]->reg == R_A;
        if (!in_a) {
          a.take(R_A);
          emit(op::LD, kOpA, static_reg(source->loc[0]->reg));
        }
        out_to_port_P50(d);
        if (!in_a) a.give_back();
        break;
      }
      default: fail("store_P05", "bad destination EA", d.kind);
    }
  }
  invalidate_voper_P20(destination);
  release_voper_P20(destination);
  Pref p = pref;
  Voper* r = move_to_pref_P19(&p, source);
  if (pref.usage == 4 && r) {
    release_voper_P20(r);
    return nullptr;
  }
  return r;
}

}  // namespace codegen
