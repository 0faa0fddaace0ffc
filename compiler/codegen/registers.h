// The Z80 register model: register numbers with their sizes and relations,
// the 64-bit location masks, the register groups (ordered alternatives of
// masks) with the constant groups every CVM routine uses, and the group and
// mask helpers.
#pragma once

#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

// The allocator's meanings of numbers that operands use otherwise: the
// three 32-bit pairs (high word first in the name), and the mask bits of
// the register-indirect places.
enum : int16_t { R_BCHL = 16, R_DEHL = 17, R_BCDE = 18 };
enum : int { BIT_IND_HL = 25, BIT_IND_DE = 26, BIT_IND_BC = 28, BIT_IND_IX = 29, BIT_IND_IY = 30 };
// Places by operand kind, and the register-variable-as-it-is bit.
enum : int { BIT_DIRECT = 32, BIT_IMMEDIATE = 33, BIT_PUSHED = 34, BIT_FRAME_ADDR = 35, BIT_PORT = 36, BIT_REGVAR = 37 };
constexpr int16_t R_NO_REG = 255;

using LocMask = uint64_t;
constexpr LocMask bit(int n) { return LocMask{1} << n; }
constexpr LocMask kRegistersProper = 0x1f8ffff;
constexpr LocMask kWordPlusByteRegs = 0x781ff;  // HL BC DE B C D E H L A and the pairs

// A register group: up to five alternatives in order of preference.
struct RegGroup {
  LocMask alt[5];
  RegGroup* link;  // free list
  int32_t count;
};

int sizeof_reg_P20(int r);
int16_t reg_parent_P20(int r);
void reg_children_P20(int r, int16_t* high, int16_t* low);
int16_t other_reg_half_P20(int r);
int16_t pair_reg_P20(int low, int high);
bool is_32bit_pair_P20(int low, int high);
void order_register_pair_P20(int16_t* a, int16_t* b);
int16_t reg_to_indreg_P20(int r, bool check);
int16_t indreg_to_reg_P20(int x, bool check);
int16_t unprim_model_reg_P20(int r);  // the register model's checked form of unprim_reg_P20
bool is_reg_member_P20(int r, int container);
int16_t pick_most_general_reg_mask_P20(LocMask mask);
LocMask part_regs_P20(int r);
LocMask all_part_regs_P20(int r);

LocMask affected_registers_P20(LocMask mask);
LocMask indirect_to_base_mask_P20(LocMask mask);
LocMask split_pair_mask_P20(LocMask mask);
LocMask byte_halves_mask_P20(LocMask mask, bool high);
LocMask word_regs_for_P20(LocMask mask);
LocMask fp_mask_P20();

// --- groups --------------------------------------------------------------------------

RegGroup* new_group_P20();
void free_group_P20(RegGroup* group);
RegGroup* new_single_group_P20(uint32_t low_mask);
uint32_t group_low_union_P20(const RegGroup* group);
bool group_has_bit_P20(int n, const RegGroup* group);
bool group_touches_reg_P20(int r, const RegGroup* group);
int16_t single_reg_of_group_P20(const RegGroup* group);
RegGroup* restricted_group_reg_P20(const RegGroup* group, RegGroup* out, uint32_t mask);
RegGroup* restrict_group_regs_P20(const RegGroup* group, uint32_t mask, uint32_t fallback);
RegGroup* group_for_reg_P20(const RegGroup* group, int r);
int group_only_pushed_P20(const RegGroup* group, bool exact);
RegGroup* byte_half_group_P20(const RegGroup* group, bool high);

// The constant groups, rebuilt for each module; the alternate-register
// alternatives follow "-ua" of the run.
enum ConstGroup : int {
  grp_r16_A,
  grp_r8a_iHL_imm_or_idx,
  grp_r16_iHL_imm_or_idx,
  grp_iHL_rv,
  grp_addr_imm_pushed_or_idx,
  grp_imm_or_HL,
  grp_B,
  grp_iHL,
  grp_imm,
  grp_HL,
  grp_iHL_port_rv,
  grp_E,
  grp_BC_DE,
  grp_r8a_r16_r32_addr_imm,
  grp_r8_iHL_imm_or_idx,
  grp_iHL_addr_port_rv_or_idx,
  grp_P16_P17,
  grp_iHL_or_idx,
  grp_r8a_iHL_or_idx,
  grp_r16,
  grp_BC_DE_imm_or_idx,
  grp_DE_C,
  grp_r16_iHL_or_idx,
  grp_P17_addr_imm_pushed_or_idx,
  grp_C,
  grp_iHL_rv_or_idx,
  grp_addr,
  grp_HL_C,
  grp_iHL_addr_port_or_idx,
  grp_A_or_r8,
  grp_rv,
  grp_BC,
  grp_HL_A,
  grp_P17,
  grp_r32_or_pushed,
  grp_r8a,
  grp_r32,
  grp_r32_iHL_or_idx,
  grp_imm_or_HL_A,
  grp_A_or_r8_iHL_imm_or_idx,
  grp_P17_addr_imm_or_idx,
  grp_L_imm,
  grp_C_imm,
  grp_DE,
  grp_r8_ixh_iHL_imm_or_idx,
  grp_B_A,
  grp_iHL_addr_rv_or_idx,
  grp_P16,
  grp_HL_imm,
  grp_iHL_addr_or_idx,
  grp_L,
  grp_A,
  grp_P18,
  grp_HL_or_BC_DE,
  grp_P16_or_pushed,
  grp_empty,
  grp_C_E_L_imm,
  grp_iHL_port,
  grp_C_E_L,
  grp_P17_or_pushed,
  grp_pushed,
  grp_r16_or_idx,
  grp_P18_or_pushed,
  kConstGroups
};
void init_reg_groups_P20();
RegGroup* const_group(ConstGroup g);

}  // namespace codegen
