// Loads. A leaf of an expression becomes a voper whose operand reaches the
// value: an immediate, a direct address, (fp+d) in the frame, a port, or a
// pointer pair; the register parameters' vopers are found again by their
// object.
#include "compiler/codegen/loads.h"

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/compare.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/operands.h"

#include <cstdlib>

namespace codegen {

namespace {

// The bank byte of a relocatable address: 8 bits, part selector 16 (bits
// 16-23 of the address).
constexpr uint32_t kRelocBankByte = 0x21010;
constexpr int32_t kCall = -134;

[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

int parts_of(int16_t parst) {
  const int bits = parst_size_bits(parst);
  if (bits < 0) return -1;
  return bits > 16 ? 2 : 1;
}

// The second part of a memory operand: two bytes further.
void add_high_part(Voper* v) {
  asm_rec* a = v->loc[0];
  if (!v->loc[1]) v->loc[1] = new_asm_rec_P30();
  copy_asm_rec_P30(v->loc[1], a);
  v->loc[1]->value = a->value + 2;
  if (a->var_byte)
    v->loc[1]->var_byte = get_variable_byte_P04(static_cast<VariableByte*>(const_cast<void*>(a->var_byte)), 2);
  v->loc_ref[1] = nullptr;
  v->parts = 2;
}

bool group_allows(const Pref& pref, int place) {
  if (!pref.group) return false;
  return group_has_bit_P20(place, pref.group);
}

// A cache voper found again (a register parameter): its use counts come
// from the address record; a wanted parst of another size takes a copy.
Voper* cached(const void* object, const Cvm* cvm, int16_t wanted) {
  Voper* v = load_var_voper_P20(object, cvm);
  if (!v) return nullptr;
  const bool at_home = v->loc[0]->kind == AK_NONE && v->home[0];
  // A home in a frame without a frame pointer is no operand: the object is
  // read through its address, as an uncached one is.
  const asm_rec* place = at_home ? v->home[0] : v->loc[0];
  if (place->kind == AK_INDIRECT && place->reg == R_NO_REG) {
    --v->refs;
    return nullptr;
  }
  if (at_home) copy_asm_recs_P30(v->loc, v->home, v->parts);
  if (parst_size_bits(wanted) != parst_size_bits(v->parst)) {
    Voper* t = new_temp_voper_P20();
    copy_voper_attrs_P20(t, v);
    copy_asm_recs_P30(t->loc, v->home, 2);
    t->variable = nullptr;
    --v->refs;
    t->parst = wanted;
    t->parts = parts_of(wanted);
    return t;
  }
  return v;
}

// A load of a variable that lives in a register: its voper, made at the
// function's entry, is the value (usage 5) or the place (usage 5 with
// pref flag 2, which a register variable offers in its own register).
Voper* load_register_variable(const Cvm* cvm, const AddressRecord& record, const Pref& pref) {
  constexpr const char* kLoad = "gen_CVM_load_rel_addr_P04";
  if (record.reg_count != 1) fail(kLoad, "bad # of registers", record.reg_count);
  if (pref.usage != 5 && pref.usage != 4) fail(kLoad, "regvar need indirection", pref.usage);
  Voper* v = load_var_voper_P20(record.am, cvm);
  if (!v) fail(kLoad, "no register variable", record.reg_number);
  if (v->flags & VF_PUSHED_ASIDE) restart_P20(v->home[0] ? v->home[0]->reg : record.reg_number);
  if (!v->home[0] || v->home[0]->kind != AK_REG || v->home[0]->reg != record.reg_number || !v->home_ref)
    fail(kLoad, "incorrect register variable", v->home[0] ? v->home[0]->reg : -1, record.reg_number);
  if (v->loc[0]->kind == AK_NONE) point_home(v);
  // A variable of the alternate set is changed in its own registers: a
  // main-set copy left by an earlier read is no place to write, and would
  // be taken for a temporary that may be pushed aside.
  const int16_t home = v->home[0]->reg;
  if ((pref.flags & 2) && home >= R_HL_ALT && home <= R_L_ALT && v->loc[0]->reg != home) uncache_voper_P20(v);
  Pref p = pref;
  if (pref.usage == 5) {
    if (parst_size_bits(pref.parst) != parst_size_bits(v->parst)) fail(kLoad, "regvar size mismatch", pref.parst, v->parst);
    p.usage = 1;
    p.flags &= ~uint32_t{1};
  }
  return move_or_release(v, p);
}

}  // namespace

Voper* alias_voper_P04(Voper* v) {
  require_frame_pointer(v->home[0]);
  Voper* a = new_temp_voper_P20();
  copy_voper_attrs_P20(a, v);
  copy_asm_recs_P30(a->loc, v->home, v->parts);
  a->flags |= VF_ALIAS;
  ++v->uses_left;
  ++v->alias_count;
  --v->refs;
  return a;
}

bool is_address_operand_P04(const Cvm* cvm) {
  if (!cvm) return false;
  if (cvm->op == -179 || cvm->op == -182) return true;
  if (cvm->op != -204 && cvm->op != -205) return false;
  const Cvm* l = cvm_left(cvm);
  const Cvm* r = cvm_right(cvm);
  return l && r &&
         (((l->op == -179 || l->op == -182) && r->op == -178) || ((r->op == -179 || r->op == -182) && l->op == -178));
}

Voper* gen_CVM_load_const_P04(Cvm* cvm, const Pref& pref) {
  const int16_t parst = static_cast<int16_t>(cvm->parst);
  const uint32_t value = static_cast<uint32_t>(cvm->value);
  Voper* v = new_temp_voper_P20();
  v->parst = parst;
  switch (parst) {
    case 1: case 2: *v->loc[0] = const_op_P50(static_cast<int32_t>(value & 0xFF), 8); break;
    case 3: case 4: case 16: case 24: *v->loc[0] = const_op_P50(static_cast<int32_t>(value & 0xFFFF), 16); break;
    case 5: case 6:
      *v->loc[0] = const_op_P50(static_cast<int32_t>(value & 0xFFFF), 16);
      *v->loc[1] = const_op_P50(static_cast<int32_t>(value >> 16), 16);
      v->parts = 2;
      break;
    case 25:
      *v->loc[0] = const_op_P50(static_cast<int32_t>(value & 0xFFFF), 16);
      *v->loc[1] = const_op_P50(static_cast<int32_t>((value >> 16) & 0xFF), 8);
      v->parts = 2;
      break;
    case 8: {
      const uint32_t bits = static_cast<uint32_t>(cvm_load_const_data_P08(cvm));
      *v->loc[0] = const_op_P50(static_cast<int32_t>(bits & 0xFFFF), 16);
      *v->loc[1] = const_op_P50(static_cast<int32_t>(bits >> 16), 16);
      v->parts = 2;
      break;
    }
    default: fail("gen_CVM_load_const_P04", "bad parst", parst);
  }
  // Memory at a constant address (a device's register) may change by
  // itself: each read through it is kept, as for a volatile object.
  if (pref.usage == 5) v->flags |= VF_VOLATILE;
  return move_or_release(v, pref);
}

Voper* gen_CVM_load_dir_addr_P04(Cvm* cvm, const Pref& pref) {
  const auto* record = static_cast<const AddressRecord*>(cvm_pointer(cvm));
  const void* object = record ? record->am : nullptr;
  if (!object) fail("gen_CVM_load_dir_addr_P04", "null amp");
  const ObjectInfo info = front_end().object_info(object);
  const int16_t wanted = pref.usage == 5 ? pref.parst : static_cast<int16_t>(cvm->parst);
  if (is_sfr_object_P04(object) || info.is_sfr) {
    if (pref.usage != 5) fail("gen_CVM_load_dir_addr_P04", "cannot take address of SFR");
    if (info.value < 0 || info.value > 255) {
      front_end().report_error_text(154, "SFR out of range (negative or >255)");
      front_end().fatal_abort();
      std::abort();
    }
    Voper* v = new_temp_voper_P20();
    v->parst = wanted;
    v->flags |= VF_VOLATILE;
    asm_rec* a = v->loc[0];
    a->kind = AK_PORT;
    a->value = info.value;
    a->flags = VK_CONST | SIZE_8;
    a->expr = object;
    Pref p = pref;
    p.usage = 1;
    return move_or_release(v, p);
  }
  if (pref.usage != 5 || ((pref.flags & 2) && !group_allows(pref, BIT_DIRECT))) {
    // The address itself.
    Voper* v = new_temp_voper_P20();
    v->parst = static_cast<int16_t>(cvm->parst);
    asm_rec* a = v->loc[0];
    a->kind = AK_IMMEDIATE;
    a->value = 0;
    a->expr = object;
    a->flags = VK_RELOC | SIZE_16;
    if (v->parst == 25) {
      // A banked address: the 16-bit address and its bank byte (bits 16-23).
      copy_asm_rec_P30(v->loc[1], a);
      v->loc[1]->flags = kRelocBankByte;
      a->flags2 |= FLAG2_LWRD;
      v->parts = 2;
    }
    return move_or_release(v, pref);
  }
  if (Voper* c = cached(object, cvm, wanted)) {
    Pref p = pref;
    p.usage = 1;
    return move_or_release(c, p);
  }
  if (parts_of(wanted) < 0) fail("gen_CVM_load_dir_addr_P04", "illegal parst", wanted);
  new_variable_rec_P04(object, false);
  Voper* v = new_temp_voper_P20();
  v->parst = wanted;
  if (info.is_volatile) v->flags |= VF_VOLATILE;
  asm_rec* a = v->loc[0];
  a->kind = AK_DIRECT;
  a->value = 0;
  a->expr = object;
  a->flags = VK_RELOC | SIZE_16;
  a->var_byte = find_variable_byte_P04(object, 0);
  if (parts_of(wanted) == 2) add_high_part(v);
  Pref p = pref;
  p.usage = 1;
  return move_or_release(v, p);
}

Voper* gen_CVM_load_rel_addr_P04(Cvm* cvm, const Pref& pref) {
  const auto* record = static_cast<const AddressRecord*>(cvm_pointer(cvm));
  const void* object = record ? record->am : nullptr;
  if (!object) fail("gen_CVM_load_rel_addr_P04", "null amp");
  if (record->kind & compiler::kAddressInRegister) return load_register_variable(cvm, *record, pref);
  const ObjectInfo info = front_end().object_info(object);
  const int16_t wanted = pref.usage == 5 ? pref.parst : static_cast<int16_t>(cvm->parst);
  if (pref.usage == 5)
    if (Voper* c = cached(object, cvm, wanted)) {
      Pref p = pref;
      p.usage = 1;
      const bool in_register = c->loc[0]->kind == AK_REG;
      if (!(pref.flags & 2) || !c->home[0] || (in_register && group_allows(pref, c->loc[0]->reg)))
        return move_or_release(c, p);
      // The place is wanted, and not the register the value is also in.
      if (group_allows(pref, BIT_IND_IX)) return move_or_release(in_register ? alias_voper_P04(c) : c, p);
      // Nor can the home be named where it is wanted (a routine takes the
      // object's address in HL): a register copy is given up, and the
      // address is made as for an uncached object.
      --c->refs;
      uncache_voper_P20(c);
    }
  const int32_t d = frame_displacement_P03(info.value);
  const CurrentFunction& f = current_function();
  const bool mark_all = !inline_frame() || (f.single_variant && front_end().words->optimize_for_speed);
  const uint32_t mark = mark_all ? 0x10 : d > 0 ? 0x8 : 0;
  new_variable_rec_P04(object, true);
  Voper* v = new_temp_voper_P20();
  v->parst = wanted;
  if (info.is_volatile) v->flags |= VF_VOLATILE;
  asm_rec* a = v->loc[0];
  a->expr = object;
  a->value = d;
  a->flags2 = mark;
  a->var_byte = find_variable_byte_P04(object, 0);
  const bool unreachable = codegen_state().fp_reg == R_NO_REG || is_out_of_IX_range_P03(d, wanted, 0);
  if (pref.usage != 5 || unreachable || ((pref.flags & 2) && !group_allows(pref, BIT_IND_IX))) {
    a->kind = AK_FRAME_ADDR;
    a->flags = VK_CONST | SIZE_16;
    v->parst = 16;
    return move_or_release(v, pref);  // usage 5 turns the address into (HL) or (fp+d)
  }
  if (parts_of(wanted) < 0) fail("gen_CVM_load_rel_addr_P04", "illegal parst", wanted);
  a->kind = AK_INDIRECT;
  a->reg = static_cast<int16_t>(codegen_state().fp_reg);
  a->flags = 0x22000;
  if (parts_of(wanted) == 2) add_high_part(v);
  Pref p = pref;
  p.usage = 1;
  return move_or_release(v, p);
}

namespace {

// The address names a volatile object or an SFR (through offsets and
// indexes, not through a load).
bool names_volatile_object(const Cvm* a) {
  if (!a) return false;
  if (a->op == -204 || a->op == -205) return names_volatile_object(cvm_left(a)) || names_volatile_object(cvm_right(a));
  if (a->op != -179 && a->op != -182) return false;
  const auto* record = static_cast<const AddressRecord*>(cvm_pointer(a));
  if (!record || !record->am || (record->kind & compiler::kAddressInRegister)) return false;
  const ObjectInfo info = front_end().object_info(record->am);
  return info.is_volatile || info.is_sfr;
}

// The address is the value of a pointer variable (or of an element of an
// array of pointers) that points to a volatile object, perhaps offset.
bool through_volatile_pointer(const Cvm* base) {
  if (!base || base->op != -193) return false;
  const Cvm* a = cvm_left(base);
  while (a && (a->op == -204 || a->op == -205)) a = cvm_left(a);
  if (!a || (a->op != -179 && a->op != -182)) return false;
  const auto* record = static_cast<const AddressRecord*>(cvm_pointer(a));
  return record && record->am && front_end().object_info(record->am).points_to_volatile;
}

}  // namespace

bool is_volatile_place_P04(const Cvm* address) {
  const Cvm* base = address;
  while (base && (base->op == -204 || base->op == -205)) base = cvm_left(base);
  return (base && base->op == -178) || names_volatile_object(address) || through_volatile_pointer(base);
}

bool is_kept_read_P04(const Cvm* load) {
  return compiler::is_volatile_load(load) || is_volatile_place_P04(cvm_left(load));
}

Voper* gen_CVM_load_ind_P04(Cvm* cvm, const Pref& pref) {
  Cvm* address = cvm_left(cvm);
  const int16_t parst = static_cast<int16_t>(cvm->parst);
  Pref inner = pref;
  inner.usage = 5;
  inner.parst = parst;
  inner.flags &= ~uint32_t{2};
  if (pref.usage != 1) inner.group = nullptr;
  RegGroup* index_group = nullptr;
  if (pref.usage == 5) {
    // A pointer read through a pointer: the pointer value into a pair
    // first. A pointer variable held in IY or IX stays there, to be
    // followed as (IY+0) or (IX+0).
    if (is_regvar_ptr_load_P04(address) && pref_wants_index_P04(&pref)) index_group = new_index_pointer_group();
    inner.group = index_group ? index_group : const_group(grp_r16);
    inner.parst = 16;
  }
  // A kept read comes to the wanted registers here, with the marks that
  // keep it.
  const bool kept = pref.usage == 1 && is_kept_read_P04(cvm);
  if (kept) inner.group = nullptr;
  Voper* v = execute_cvm_P20(address, inner);
  if (kept && v) v->flags |= VF_VOLATILE;
  if (index_group) {
    free_group_P20(index_group);
    if (is_index_pointer(v)) {
      Pref p = pref;
      p.usage = 1;
      return move_or_release(index_register_place(v, pref.parst, 0), p);
    }
  }
  return move_or_release(v, pref);
}

Voper* gen_CVM_block_copy_P04(Cvm* cvm, const Pref& pref) {
  const int32_t n = cvm->aux;
  Pref to;
  init_pref_P20(&to, const_group(grp_DE), 1, 16);
  to.flags = 1;
  Pref from;
  init_pref_P20(&from, const_group(grp_HL), 1, 16);
  from.flags = 1;
  Voper* destination = nullptr;
  Voper* source = nullptr;
  if (cvm_right(cvm) && cvm_right(cvm)->op == kCall) {
    // A struct result: the call needs DE for the result area's address, so
    // it comes first and its result is kept while the destination is found.
    source = execute_cvm_P20(cvm_right(cvm), from);
    destination = second_operand_P21(&source, &from, cvm_left(cvm), &to);
  } else {
    // The destination waits in DE while the source is found, which may
    // need DE itself (an element of an array of structs whose size is no
    // power of two: the index is multiplied by a run-time routine).
    destination = execute_cvm_P20(cvm_left(cvm), to);
    source = second_operand_P21(&destination, &to, cvm_right(cvm), &from);
  }
  source = result_to_pref(source, from);
  destination = result_to_pref(destination, to);
  RegRef* bc = nullptr;
  get_reg_P20(R_BC, &bc, nullptr);
  const asm_rec count = const_op_P50(n, 16);
  emit_instr_P50(op::LD, &kOpBC, &count);
  if (pref.usage != 4) {
    emit_instr_P50(op::PUSH, &kOpDE, nullptr);
    codegen_state().spill.push_depth += 2;
  }
  emit_instr_P50(op::LDIR, nullptr, nullptr);
  release_reg_P20(&bc);
  uncache_regs_P20(bit(R_BC) | bit(R_DE) | bit(R_HL));
  invalidate_voper_P20(source);
  release_voper_P20(source);
  if (pref.usage == 4) {
    invalidate_voper_P20(destination);
    release_voper_P20(destination);
    return nullptr;
  }
  release_vop_regs_P20(destination);
  destination->loc[0]->kind = AK_PUSHED_BIT;
  destination->parts = 1;
  return move_or_release(destination, pref);
}

}  // namespace codegen
