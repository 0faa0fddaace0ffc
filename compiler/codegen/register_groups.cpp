// The constant register groups, one row per group: its alternatives in
// order of preference, and the alternatives it has instead while the
// alternate register set is in use ("-ua").
#include <array>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/registers.h"
#include "compiler/encoder/encoder_state.h"

namespace codegen {

namespace {

// One name per mask bit, so that a row below reads as a union of places. Bits from 32 upward
// (direct, immediate, pushed, port, register variable) are not registers and need the full 64-bit
// mask; a cast to 32 bits drops them.
constexpr LocMask kHL = bit(R_HL), kBC = bit(R_BC), kDE = bit(R_DE), kB = bit(R_B), kC = bit(R_C), kD = bit(R_D),
                  kE = bit(R_E), kH = bit(R_H), kL = bit(R_L), kA = bit(R_A), kIYH = bit(R_IYH), kIYL = bit(R_IYL),
                  kIXH = bit(R_IXH), kIXL = bit(R_IXL), kP16 = bit(R_BCHL), kP17 = bit(R_DEHL), kP18 = bit(R_BCDE),
                  kBC_ALT = bit(R_BC_ALT), kDE_ALT = bit(R_DE_ALT), kB_ALT = bit(R_B_ALT), kC_ALT = bit(R_C_ALT),
                  kD_ALT = bit(R_D_ALT), kE_ALT = bit(R_E_ALT), kIND_HL = bit(BIT_IND_HL), kIND_IX = bit(BIT_IND_IX),
                  kIND_IY = bit(BIT_IND_IY), kADDR = bit(BIT_DIRECT), kIMM = bit(BIT_IMMEDIATE),
                  kPUSHED = bit(BIT_PUSHED), kPORT = bit(BIT_PORT), kRV = bit(BIT_REGVAR);

// One table row. Unused alternatives stay zero at the end of the array, and the group's count is
// derived from that, so no count is written by hand.
struct GroupRow {
  ConstGroup id;
  std::array<LocMask, 3> alts;
  std::array<LocMask, 3> with_alternates;  // all zero: the same as alts
};

// Places inside one mask rank equally; rank exists just between masks. So grp_imm_or_HL offers an
// immediate first and HL second, while grp_HL_imm offers both at once. The rows may stand in any
// sequence because they are stored by id.
constexpr GroupRow kGroups[] = {
    {grp_r16_A, {kHL|kBC|kDE|kA}, {}},
    {grp_r8a_iHL_imm_or_idx, {kB|kC|kD|kE|kH|kL|kA|kIND_HL|kIMM, kIND_IX|kIND_IY}, {}},
    {grp_r16_iHL_imm_or_idx, {kHL|kBC|kDE|kIND_HL|kIMM, kIND_IX|kIND_IY}, {}},
    {grp_iHL_rv, {kIND_HL|kRV}, {}},
    {grp_addr_imm_pushed_or_idx, {kADDR|kIMM|kPUSHED, kIND_IX|kIND_IY}, {}},
    {grp_imm_or_HL, {kIMM, kHL}, {}},
    {grp_B, {kB}, {}},
    {grp_iHL, {kIND_HL}, {}},
    {grp_imm, {kIMM}, {}},
    {grp_HL, {kHL}, {}},
    {grp_iHL_port_rv, {kIND_HL|kPORT|kRV}, {}},
    {grp_E, {kE}, {}},
    {grp_BC_DE, {kBC|kDE}, {}},
    {grp_r8a_r16_r32_addr_imm, {kHL|kBC|kDE|kB|kC|kD|kE|kH|kL|kA|kP16|kP17|kP18|kADDR|kIMM}, {}},
    {grp_r8_iHL_imm_or_idx, {kB|kC|kD|kE|kH|kL|kIND_HL|kIMM, kIND_IX|kIND_IY}, {}},
    {grp_iHL_addr_port_rv_or_idx, {kIND_HL|kADDR|kPORT|kRV, kIND_IX|kIND_IY}, {}},
    {grp_P16_P17, {kP16|kP17}, {}},
    {grp_iHL_or_idx, {kIND_HL, kIND_IX|kIND_IY}, {}},
    {grp_r8a_iHL_or_idx, {kB|kC|kD|kE|kH|kL|kA|kIND_HL, kIND_IX|kIND_IY}, {kB|kC|kD|kE|kH|kL|kA|kIND_HL, kB_ALT|kC_ALT|kD_ALT|kE_ALT|kIND_IX|kIND_IY}},
    {grp_r16, {kHL|kBC|kDE}, {}},
    {grp_BC_DE_imm_or_idx, {kBC|kDE|kIMM, kIND_IX|kIND_IY}, {}},
    {grp_DE_C, {kDE|kC}, {}},
    {grp_r16_iHL_or_idx, {kHL|kBC|kDE|kIND_HL, kIND_IX|kIND_IY}, {kHL|kBC|kDE|kIND_HL, kBC_ALT|kDE_ALT|kIND_IX|kIND_IY}},
    {grp_P17_addr_imm_pushed_or_idx, {kP17|kADDR|kIMM|kPUSHED, kIND_IX|kIND_IY}, {}},
    {grp_C, {kC}, {}},
    {grp_iHL_rv_or_idx, {kIND_HL|kRV, kIND_IX|kIND_IY}, {}},
    {grp_addr, {kADDR}, {}},
    {grp_HL_C, {kHL|kC}, {}},
    {grp_iHL_addr_port_or_idx, {kIND_HL|kADDR|kPORT, kIND_IX|kIND_IY}, {}},
    {grp_A_or_r8, {kA, kB|kC|kD|kE|kH|kL}, {}},
    {grp_rv, {kRV}, {}},
    {grp_BC, {kBC}, {}},
    {grp_HL_A, {kHL|kA}, {}},
    {grp_P17, {kP17}, {}},
    {grp_r32_or_pushed, {kP16|kP17|kP18, kPUSHED}, {}},
    {grp_r8a, {kB|kC|kD|kE|kH|kL|kA}, {}},
    {grp_r32, {kP16|kP17|kP18}, {}},
    {grp_r32_iHL_or_idx, {kP16|kP17|kP18|kIND_HL, kIND_IX|kIND_IY}, {}},
    {grp_imm_or_HL_A, {kIMM, kHL|kA}, {}},
    {grp_A_or_r8_iHL_imm_or_idx, {kA, kB|kC|kD|kE|kH|kL|kIND_HL|kIMM, kIND_IX|kIND_IY}, {}},
    {grp_P17_addr_imm_or_idx, {kP17|kADDR|kIMM, kIND_IX|kIND_IY}, {}},
    {grp_L_imm, {kL|kIMM}, {}},
    {grp_C_imm, {kC|kIMM}, {}},
    {grp_DE, {kDE}, {}},
    {grp_r8_ixh_iHL_imm_or_idx, {kB|kC|kD|kE|kH|kL|kIYH|kIYL|kIXH|kIXL|kIND_HL|kIMM, kIND_IX|kIND_IY}, {}},
    {grp_B_A, {kB|kA}, {}},
    {grp_iHL_addr_rv_or_idx, {kIND_HL|kADDR|kRV, kIND_IX|kIND_IY}, {}},
    {grp_P16, {kP16}, {}},
    {grp_HL_imm, {kHL|kIMM}, {}},
    {grp_iHL_addr_or_idx, {kIND_HL|kADDR, kIND_IX|kIND_IY}, {}},
    {grp_L, {kL}, {}},
    {grp_A, {kA}, {}},
    {grp_P18, {kP18}, {}},
    {grp_HL_or_BC_DE, {kHL, kBC|kDE}, {}},
    {grp_P16_or_pushed, {kP16, kPUSHED}, {}},
    {grp_empty, {}, {}},
    {grp_C_E_L_imm, {kC|kE|kL|kIMM}, {}},
    {grp_iHL_port, {kIND_HL|kPORT}, {}},
    {grp_C_E_L, {kC|kE|kL}, {}},
    {grp_P17_or_pushed, {kP17, kPUSHED}, {}},
    {grp_pushed, {kPUSHED}, {}},
    {grp_r16_or_idx, {kHL|kBC|kDE, kIND_IX|kIND_IY}, {}},
    {grp_P18_or_pushed, {kP18, kPUSHED}, {}},
};
// Compares the number of rows with the enum. The ids themselves must be distinct, since a repeated
// one would fill the same slot twice and leave another group unset.
static_assert(std::size(kGroups) == kConstGroups);

}  // namespace

// Rewrites the shared groups in place from the table and the encoder's extension flags, so those
// flags must be set before it runs and a change to them needs another run.
void init_reg_groups_P20() {
  const bool alternates = (encoder_state().z80_ext_flags & EXT_ALTERNATE) != 0;
  // The halves of IX and IY can be encoded only with undocumented
  // instructions: without them no group offers them to a temporary.
  const LocMask halves = (encoder_state().z80_ext_flags & EXT_UNDOCUMENTED) ? 0 : kIYH | kIYL | kIXH | kIXL;
  // Each slot is cleared first, so nothing of an earlier run survives in the unused alternatives
  // or in the link.
  for (const GroupRow& row : kGroups) {
    RegGroup& g = codegen_state().registers.const_groups[row.id];
    g = {};
    // The first alternate mask decides for the whole row: a row with its own alternates must have
    // a nonzero first entry, and then replaces all three masks, not just the ones that differ.
    const bool own = alternates && row.with_alternates[0] != 0;
    const std::array<LocMask, 3>& alts = own ? row.with_alternates : row.alts;
    // The count is one past the last nonzero mask of the row, taken before the IX and IY halves
    // are removed: two masks give 2, grp_empty gives 0. A mask made of halves alone would
    // therefore stay as an empty alternative; the one row that names halves also holds other
    // places.
    for (int i = 0; i < 3; ++i) {
      g.alt[i] = alts[i] & ~halves;
      if (alts[i]) g.count = i + 1;
    }
  }
}

// Hands out the shared entry itself, not a copy. A caller must not change it or pass it to
// free_group_P20, which would put it on the free list for new_group_P20 to clear and reuse.
RegGroup* const_group(ConstGroup g) { return &codegen_state().registers.const_groups[g]; }

}  // namespace codegen
