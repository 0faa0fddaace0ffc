// The register model: sizes and relations of register numbers, the masks,
// and the constant and run-time groups.
#include "codegen_fixture.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/target_option.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

// Checks the register helpers by feeding them register numbers, location masks and groups and
// comparing the results with hand-written ones. Masks are built with regs(), where bit n stands
// for location n, so registers and indirect locations share one mask. Refused input is checked by
// its message, whose text ends in a number. Groups come from const_group() or from the helpers
// themselves, and the last test restarts the run with an option letter, so a group's contents hold
// only for the run in which they were read.
class CodegenRegisters : public CodegenRun {};

constexpr LocMask regs(std::initializer_list<int> rs) {
  LocMask m = 0;
  for (int r : rs) m |= bit(r);
  return m;
}

TEST_F(CodegenRegisters, SizesAndRefusedNumbers) {
  const int sizes[][2] = {{R_HL, 16}, {R_A, 8}, {R_IXL, 8}, {R_BCHL, 32}, {R_BCDE, 32}, {R_BC_ALT, 16},
                          {R_E_ALT, 8}, {27, 16}, {28, 8}, {29, 8}};
  for (auto [r, size] : sizes) EXPECT_EQ(sizeof_reg_P20(r), size) << r;
  // Refused numbers are not all past the end: 25 and 26 lie just below 27 to 29, which do have
  // sizes.
  for (int r : {25, 26, 30, 31, 32})
    EXPECT_EQ(failure([&] { sizeof_reg_P20(r); }), "sizeof_reg_P20: illegal reg " + std::to_string(r));
}

TEST_F(CodegenRegisters, Relations) {
  EXPECT_EQ(reg_parent_P20(R_L), R_HL);
  EXPECT_EQ(reg_parent_P20(R_IYL), R_IY);
  EXPECT_EQ(reg_parent_P20(R_C_ALT), R_BC_ALT);
  EXPECT_EQ(failure([&] { reg_parent_P20(R_A); }), "reg_parent_P20: illegal reg 15");
  int16_t high = 0, low = 0;
  // The halves come back through pointers, high first, whereas order_register_pair_P20 below works
  // on (low, high).
  reg_children_P20(R_DEHL, &high, &low);
  EXPECT_EQ(high, R_DE);
  EXPECT_EQ(low, R_HL);
  EXPECT_EQ(failure([&] { reg_children_P20(R_IX, &high, &low); }), "reg_children_P20: no child 10");
  EXPECT_EQ(other_reg_half_P20(R_D), R_E);
  // The low word is the first argument: DE then BC gives BCDE, while BC then HL is refused.
  // is_32bit_pair_P20 takes the same order but answers false for a swapped pair instead of
  // failing.
  EXPECT_EQ(pair_reg_P20(R_DE, R_BC), R_BCDE);
  EXPECT_EQ(failure([&] { pair_reg_P20(R_BC, R_HL); }), "pair_reg_P20: illegal regs 1");
  EXPECT_TRUE(is_32bit_pair_P20(R_HL, R_DE));
  EXPECT_FALSE(is_32bit_pair_P20(R_DE, R_HL));
  // Pairs come out (low, high) whichever way they go in.
  const int16_t orders[][4] = {{R_BC, R_HL, R_HL, R_BC}, {R_BC, R_DE, R_DE, R_BC}, {R_HL, R_DE, R_HL, R_DE},
                               {R_E, R_HL, R_HL, R_E}, {R_HL, R_E, R_HL, R_E}};
  for (auto [a0, b0, a1, b1] : orders) {
    int16_t a = a0, b = b0;
    order_register_pair_P20(&a, &b);
    EXPECT_EQ(a, a1) << a0 << "," << b0;
    EXPECT_EQ(b, b1) << a0 << "," << b0;
  }
  int16_t ix = R_IX, hl = R_HL;
  EXPECT_EQ(failure([&] { order_register_pair_P20(&ix, &hl); }), "order_register_pair_P20: invalid 32-bit pair 10");
  EXPECT_EQ(reg_to_indreg_P20(R_BC, true), BIT_IND_BC);
  EXPECT_EQ(indreg_to_reg_P20(BIT_IND_IY, true), R_IY);
  // The flag decides whether a conversion happens: with false A comes back unchanged, with true
  // the same register is refused.
  EXPECT_EQ(reg_to_indreg_P20(R_A, false), R_A);
  EXPECT_EQ(failure([&] { reg_to_indreg_P20(R_A, true); }), "reg_to_indreg_P20: bad reg 15");
  EXPECT_EQ(unprim_model_reg_P20(R_E_ALT), R_E);
  EXPECT_EQ(unprim_model_reg_P20(R_AF_ALT), R_AF);
  EXPECT_EQ(failure([&] { unprim_model_reg_P20(R_A); }), "unprim_reg_P20: not prim reg 15");
  EXPECT_TRUE(is_reg_member_P20(R_H, R_HL));
  EXPECT_FALSE(is_reg_member_P20(R_IXH, R_IX));  // a byte is never a member of an index register
  EXPECT_TRUE(is_reg_member_P20(R_DE, R_BCDE));
  EXPECT_EQ(failure([&] { is_reg_member_P20(R_BCHL, R_BCHL); }), "is_reg_member_P20: invalid size 16");
  // Only one register is returned even when several bits are set. A wins over BC and DE, DE over
  // BC, and C over IX; an empty mask has no answer and fails.
  EXPECT_EQ(pick_most_general_reg_mask_P20(regs({R_BC, R_DE, R_A})), R_A);
  EXPECT_EQ(pick_most_general_reg_mask_P20(regs({R_BC, R_DE})), R_DE);
  EXPECT_EQ(pick_most_general_reg_mask_P20(regs({R_C, R_IX})), R_C);
  EXPECT_EQ(failure([&] { pick_most_general_reg_mask_P20(0); }), "pick_most_general_reg_mask_P20: no reg 0");
}

TEST_F(CodegenRegisters, PartAndOverlapMasks) {
  EXPECT_EQ(all_part_regs_P20(R_HL), regs({R_HL, R_H, R_L, R_BCHL, R_DEHL}));
  EXPECT_EQ(all_part_regs_P20(R_E), regs({R_DE, R_D, R_E, R_DEHL, R_BCDE}));
  // HL and E above are part of their own results, but a 32-bit pair is left out of its own: BCHL
  // yields its words and bytes plus DEHL and BCDE, which share HL and BC with it.
  EXPECT_EQ(all_part_regs_P20(R_BCHL), regs({R_HL, R_BC, R_B, R_C, R_H, R_L, R_DEHL, R_BCDE}));
  EXPECT_EQ(all_part_regs_P20(R_D_ALT), bit(R_D_ALT));
  EXPECT_EQ(part_regs_P20(R_BCDE), regs({R_BC, R_DE}));
  EXPECT_EQ(failure([&] { all_part_regs_P20(R_SP); }), "all_part_regs_P20: illegal reg 27");
  // L adds its parent HL but not its sibling H, IX adds both of its halves, and A adds nothing.
  EXPECT_EQ(affected_registers_P20(regs({R_L, R_A, R_IX})), regs({R_L, R_HL, R_A, R_IX, R_IXH, R_IXL}));
  EXPECT_EQ(affected_registers_P20(bit(BIT_IND_HL) | bit(BIT_DIRECT)), bit(BIT_IND_HL) | bit(BIT_DIRECT));
  EXPECT_EQ(affected_registers_P20(bit(R_BCHL)), bit(R_BCHL));  // pairs pass through
  EXPECT_EQ(indirect_to_base_mask_P20(bit(BIT_IND_DE) | bit(BIT_IND_IX) | bit(R_A)), regs({R_DE, R_IX, R_A}));
  EXPECT_EQ(split_pair_mask_P20(regs({R_BCDE, R_A})), regs({R_BC, R_DE, R_A}));
  EXPECT_EQ(byte_halves_mask_P20(regs({R_HL, R_DE}), true), regs({R_H, R_D}));
  EXPECT_EQ(word_regs_for_P20(bit(R_B)), bit(R_HL));
  EXPECT_EQ(word_regs_for_P20(bit(R_DE)), regs({R_HL, R_BC, R_DE}));
}

TEST_F(CodegenRegisters, GroupForRegister) {
  // HL is not in {A} {B..L}: the last alternative with registers picks B.
  RegGroup* g = group_for_reg_P20(const_group(grp_A_or_r8), R_HL);
  EXPECT_EQ(g->count, 1);
  EXPECT_EQ(g->alt[0], bit(R_B));
  EXPECT_EQ(group_for_reg_P20(nullptr, R_BCHL), const_group(grp_P16));
  // This compares pointers: the shared constant group itself is returned, not a copy, so changing
  // the result would change the constant.
  EXPECT_EQ(group_for_reg_P20(const_group(grp_r16), R_DE), const_group(grp_DE));
  EXPECT_EQ(single_reg_of_group_P20(const_group(grp_P17_or_pushed)), R_DEHL);
  EXPECT_EQ(single_reg_of_group_P20(const_group(grp_HL_C)), R_NO_REG);
  // With false, a pushed alternative beside a register one still gives 1; with true, only the
  // group without a register alternative does.
  EXPECT_EQ(group_only_pushed_P20(const_group(grp_P16_or_pushed), false), 1);
  EXPECT_EQ(group_only_pushed_P20(const_group(grp_P16_or_pushed), true), 0);
  EXPECT_EQ(group_only_pushed_P20(const_group(grp_pushed), true), 1);
  EXPECT_EQ(const_group(grp_empty)->count, 0);
  EXPECT_TRUE(group_touches_reg_P20(R_L, const_group(grp_HL)));
  EXPECT_FALSE(group_touches_reg_P20(R_L, const_group(grp_BC_DE)));
  // Works alternative by alternative: HL, BC and DE become their low bytes, and the indirect index
  // locations stay as they are.
  RegGroup* halves = byte_half_group_P20(const_group(grp_r16_or_idx), false);
  EXPECT_EQ(halves->alt[0], regs({R_L, R_C, R_E}));
  EXPECT_EQ(halves->alt[1], bit(BIT_IND_IX) | bit(BIT_IND_IY));
  RegGroup* only_a = restrict_group_regs_P20(const_group(grp_HL_or_BC_DE), bit(R_A), bit(R_A));
  EXPECT_EQ(only_a->count, 1);
  EXPECT_EQ(only_a->alt[0], bit(R_A));
  RegGroup out = {};
  // 32768 is bit 15, the number of A, so the message reports the mask that left nothing over, not
  // a register.
  EXPECT_EQ(failure([&] { restricted_group_reg_P20(const_group(grp_HL), &out, bit(R_A)); }),
            "restricted_group_reg_P20: nothing left 32768");
  // Released groups are taken again.
  free_group_P20(halves);
  // The same address comes back, so a pointer kept after free_group_P20 would alias the next
  // group. The checks on halves therefore come before the release.
  EXPECT_EQ(new_group_P20(), halves);
}

TEST_F(CodegenRegisters, AlternateAlternativesFollowTheOption) {
  // Copied by value before the restart, since the contents of this group depend on the option
  // letters in force.
  const LocMask second = const_group(grp_r16_iHL_or_idx)->alt[1];
  EXPECT_EQ(second, bit(BIT_IND_IX) | bit(BIT_IND_IY));
  codegen::begin_codegen_run();
  harness::reset_fake_front_end();
  // The letter has to be parsed before init_target_P00 sets up the target, and the groups are read
  // only after both.
  ASSERT_EQ(target_option_P00("a"), 0);
  init_target_P00();
  const RegGroup* g = const_group(grp_r16_iHL_or_idx);
  EXPECT_EQ(g->alt[0], regs({R_HL, R_BC, R_DE, BIT_IND_HL}));
  EXPECT_EQ(g->alt[1], regs({R_BC_ALT, R_DE_ALT, BIT_IND_IX, BIT_IND_IY}));
  EXPECT_TRUE(group_has_bit_P20(R_E_ALT, const_group(grp_r8a_iHL_or_idx)));
  // A new run without the letter drops them again.
  start(3);
  EXPECT_FALSE(group_has_bit_P20(R_BC_ALT, const_group(grp_r16_iHL_or_idx)));
}

}  // namespace
