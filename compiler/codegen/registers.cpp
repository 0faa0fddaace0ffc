// Register sizes and relations, the mask helpers and the run-time groups.
// Every relation is a fixed table; an argument outside it is an internal
// error, because a caller that asks it has lost track of its registers.
#include "compiler/codegen/registers.h"

#include <array>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"

namespace codegen {

namespace {

// Builds a mask at compile time, so the register sets below cost nothing at run time.
constexpr LocMask regs(std::initializer_list<int> rs) {
  LocMask m = 0;
  for (int r : rs) m |= bit(r);
  return m;
}

// Size in bits by register number; 0: "illegal reg".
constexpr std::array<int8_t, 32> kSizes = {16, 16, 16, 8, 8, 8, 8, 8, 8, 16, 16, 8, 8, 8, 8, 8,
                                           32, 32, 32, 16, 16, 8, 8, 8, 8, 0, 0, 16, 8, 8, 0, 0};

// Each set holds everything that overlaps one word register: the word, its halves and, for HL, BC
// and DE, the two 32-bit pairs that contain it.
constexpr LocMask kHLSet = regs({R_HL, R_H, R_L, R_BCHL, R_DEHL});
constexpr LocMask kBCSet = regs({R_BC, R_B, R_C, R_BCHL, R_BCDE});
constexpr LocMask kDESet = regs({R_DE, R_D, R_E, R_DEHL, R_BCDE});
constexpr LocMask kIYSet = regs({R_IY, R_IYH, R_IYL});
constexpr LocMask kIXSet = regs({R_IX, R_IXH, R_IXL});

// Being noreturn, it lets the default branches below end without a value.
[[noreturn]] void fail(const char* function, const char* text, int p0, int p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

}  // namespace

// The range is tested before the table is read. Numbers 16 to 18 are the 32-bit pairs and give 32;
// 25, 26, 30 and 31 have no size and fail.
int sizeof_reg_P20(int r) {
  if (r < 0 || r >= 32 || kSizes[r] == 0) fail("sizeof_reg_P20", "illegal reg", r);
  return kSizes[r];
}

// Goes from a byte to its word, one step. A has no parent and fails like the words do, so callers
// exclude it first, as affected_registers_P20 does.
int16_t reg_parent_P20(int r) {
  switch (r) {
    case R_B: case R_C: return R_BC;
    case R_D: case R_E: return R_DE;
    case R_H: case R_L: return R_HL;
    case R_IYH: case R_IYL: return R_IY;
    case R_IXH: case R_IXL: return R_IX;
    case R_B_ALT: case R_C_ALT: return R_BC_ALT;
    case R_D_ALT: case R_E_ALT: return R_DE_ALT;
    default: fail("reg_parent_P20", "illegal reg", r);
  }
}

// Splits one level: BCHL gives BC and HL, not four bytes. IX and IY are refused here although they
// have halves in part_regs_P20.
void reg_children_P20(int r, int16_t* high, int16_t* low) {
  switch (r) {
    case R_HL: *high = R_H, *low = R_L; return;
    case R_BC: *high = R_B, *low = R_C; return;
    case R_DE: *high = R_D, *low = R_E; return;
    case R_BCHL: *high = R_BC, *low = R_HL; return;
    case R_DEHL: *high = R_DE, *low = R_HL; return;
    case R_BCDE: *high = R_BC, *low = R_DE; return;
    default: fail("reg_children_P20", "no child", r);
  }
}

int16_t other_reg_half_P20(int r) {
  switch (r) {
    case R_B: return R_C;
    case R_C: return R_B;
    case R_D: return R_E;
    case R_E: return R_D;
    case R_H: return R_L;
    case R_L: return R_H;
    default: fail("other_reg_half_P20", "bad reg", r);
  }
}

// The question form of pair_reg_P20: it accepts the same three combinations but answers false
// where that one fails. HL can only be the low word and BC only the high word.
bool is_32bit_pair_P20(int low, int high) {
  return (low == R_HL && (high == R_BC || high == R_DE)) || (low == R_DE && high == R_BC);
}

int16_t pair_reg_P20(int low, int high) {
  if (low == R_HL && high == R_BC) return R_BCHL;
  if (low == R_HL && high == R_DE) return R_DEHL;
  if (low == R_DE && high == R_BC) return R_BCDE;
  fail("pair_reg_P20", "illegal regs", low, high);
}

// Afterwards a holds the low word and b the high one, as pair_reg_P20 expects: a = BC, b = HL
// becomes a = HL, b = BC. With a byte among the two, it is the byte that ends up in b.
void order_register_pair_P20(int16_t* a, int16_t* b) {
  if (sizeof_reg_P20(*b) == 8) return;
  if (sizeof_reg_P20(*a) == 8) return std::swap(*a, *b);
  auto word = [](int r) { return r == R_HL || r == R_BC || r == R_DE; };
  if (!word(*a) || !word(*b)) fail("order_register_pair_P20", "invalid 32-bit pair", *a, *b);
  if (*b == R_HL || (*b == R_DE && *a == R_BC)) std::swap(*a, *b);
}

// Without check, a number that is no base register comes back unchanged, so the caller must be
// able to tell a place bit from a register number itself.
int16_t reg_to_indreg_P20(int r, bool check) {
  switch (r) {
    case R_HL: return BIT_IND_HL;
    case R_BC: return BIT_IND_BC;
    case R_DE: return BIT_IND_DE;
    case R_IY: return BIT_IND_IY;
    case R_IX: return BIT_IND_IX;
    default:
      if (check) fail("reg_to_indreg_P20", "bad reg", r);
      return static_cast<int16_t>(r);
  }
}

int16_t indreg_to_reg_P20(int x, bool check) {
  switch (x) {
    case BIT_IND_HL: return R_HL;
    case BIT_IND_DE: return R_DE;
    case BIT_IND_BC: return R_BC;
    case BIT_IND_IX: return R_IX;
    case BIT_IND_IY: return R_IY;
    default:
      if (check) fail("indreg_to_reg_P20", "bad reg", x);
      return static_cast<int16_t>(x);
  }
}

// The primed numbers from R_HL_ALT to R_L_ALT run in the same order as the plain ones from 0, so a
// subtraction maps them. AF lies outside that run and has its own case.
int16_t unprim_model_reg_P20(int r) {
  if (r >= R_HL_ALT && r <= R_L_ALT) return static_cast<int16_t>(r - R_HL_ALT);
  if (r == R_AF_ALT) return R_AF;
  fail("unprim_reg_P20", "not prim reg", r);
}

// Direct parts only: a 32-bit pair gives its two words without their bytes. Registers without
// parts, A and the single bytes included, are an internal error.
LocMask part_regs_P20(int r) {
  switch (r) {
    case R_HL: return regs({R_H, R_L});
    case R_BC: return regs({R_B, R_C});
    case R_DE: return regs({R_D, R_E});
    case R_IY: return regs({R_IYH, R_IYL});
    case R_IX: return regs({R_IXH, R_IXL});
    case R_BCHL: return regs({R_HL, R_BC});
    case R_DEHL: return regs({R_HL, R_DE});
    case R_BCDE: return regs({R_BC, R_DE});
    case R_BC_ALT: return regs({R_B_ALT, R_C_ALT});
    case R_DE_ALT: return regs({R_D_ALT, R_E_ALT});
    default: internal_error_P20("part_regs_P20", "illegal reg", r, 0);
  }
}

// Everything whose content overlaps r. For a word or byte the set includes r itself; for a 32-bit
// pair it leaves r out but keeps the other two pairs, since each shares a word with it: BCHL gives
// HL, H, L, BC, B, C, DEHL and BCDE.
LocMask all_part_regs_P20(int r) {
  switch (r) {
    case R_HL: case R_H: case R_L: return kHLSet;
    case R_BC: case R_B: case R_C: return kBCSet;
    case R_DE: case R_D: case R_E: return kDESet;
    case R_IY: case R_IYH: case R_IYL: return kIYSet;
    case R_IX: case R_IXH: case R_IXL: return kIXSet;
    case R_A: case R_BC_ALT: case R_DE_ALT: case R_B_ALT: case R_C_ALT: case R_D_ALT: case R_E_ALT: return bit(r);
    case R_BCHL: return (kHLSet | kBCSet) & ~bit(R_BCHL);
    case R_DEHL: return (kHLSet | kDESet) & ~bit(R_DEHL);
    case R_BCDE: return (kBCSet | kDESet) & ~bit(R_BCDE);
    default: fail("all_part_regs_P20", "illegal reg", r);
  }
}

// Tests one level of containment, so HL is a member of BCHL but H is not. The container must have
// parts, or part_regs_P20 fails.
bool is_reg_member_P20(int r, int container) {
  const int size = sizeof_reg_P20(r);
  if (size != 8 && size != 16) fail("is_reg_member_P20", "invalid size", container, r);
  // The halves of IX and IY do not count as members, although part_regs_P20 lists them.
  if (size == 8 && (container == R_IY || container == R_IX)) return false;
  return (part_regs_P20(container) & bit(r)) != 0;
}

// A wins over everything, then the fixed order, then the lowest bit number: DE with B gives DE, B
// with C gives B. An empty mask is an internal error.
int16_t pick_most_general_reg_mask_P20(LocMask mask) {
  if (mask & bit(R_A)) return R_A;
  constexpr int16_t kOrder[] = {R_HL, R_BCHL, R_DEHL, R_DE, R_BC};
  for (int16_t r : kOrder)
    if (mask & bit(r)) return r;
  for (int16_t r = 0; r < 64; ++r)
    if (mask & bit(r)) return r;
  fail("pick_most_general_reg_mask_P20", "no reg", 0);
}

// Adds the word of each byte and the halves of each word. The 32-bit pairs, 16 to 18, are not in
// kRegistersProper and pass through unexpanded; split_pair_mask_P20 turns them into words.
LocMask affected_registers_P20(LocMask mask) {
  LocMask out = mask;
  for (int r = 0; r < 25; ++r) {
    // Membership is read from the incoming mask, not from out, so added registers are not expanded
    // in turn: B adds BC but not C.
    if (!(mask & bit(r)) || !(kRegistersProper & bit(r))) continue;
    const int size = sizeof_reg_P20(r);
    if (size == 32) fail("affected_registers_P20", "illegal size", size, r);
    if (size == 8 && r != R_A) out |= bit(reg_parent_P20(r));
    if (size == 16) out |= part_regs_P20(r);
  }
  return out;
}

LocMask indirect_to_base_mask_P20(LocMask mask) {
  constexpr std::pair<int, int> kBases[] = {
      {BIT_IND_HL, R_HL}, {BIT_IND_DE, R_DE}, {BIT_IND_BC, R_BC}, {BIT_IND_IX, R_IX}, {BIT_IND_IY, R_IY}};
  for (auto [place, base] : kBases)
    if (mask & bit(place)) mask |= bit(base);
  // The constant clears bits 25, 26, 28, 29 and 30, the five indirect places just translated. It
  // must change together with their enum.
  return mask & ~LocMask{0x76000000};
}

LocMask split_pair_mask_P20(LocMask mask) {
  if (mask & bit(R_BCHL)) mask = (mask & ~bit(R_BCHL)) | bit(R_HL) | bit(R_BC);
  if (mask & bit(R_DEHL)) mask = (mask & ~bit(R_DEHL)) | bit(R_HL) | bit(R_DE);
  if (mask & bit(R_BCDE)) mask = (mask & ~bit(R_BCDE)) | bit(R_BC) | bit(R_DE);
  return mask;
}

// Bits other than HL, BC and DE are dropped, so a caller that wants to keep them has to merge them
// back, as byte_half_group_P20 does.
LocMask byte_halves_mask_P20(LocMask mask, bool high) {
  LocMask out = 0;
  if (mask & bit(R_HL)) out |= bit(high ? R_H : R_L);
  if (mask & bit(R_BC)) out |= bit(high ? R_B : R_C);
  if (mask & bit(R_DE)) out |= bit(high ? R_D : R_E);
  return out;
}

// Any of bits 0 to 2 yields HL, BC and DE; bit 3 alone yields just HL; higher bits yield nothing.
LocMask word_regs_for_P20(LocMask mask) {
  LocMask out = 0;
  if (mask & 0xF) out |= bit(R_HL);
  if (mask & 0x7) out |= bit(R_BC) | bit(R_DE);
  return out;
}

// With no frame pointer the mask is bit 31, which has no register size, so the result is never
// empty. With IX it covers both IX and the place (IX).
LocMask fp_mask_P20() {
  const int fp = codegen_state().fp_reg;
  LocMask m = fp == R_NO_REG ? bit(31) : bit(fp & 31);
  if (fp == R_IY) m |= bit(BIT_IND_IY);
  if (fp == R_IX) m |= bit(BIT_IND_IX);
  return m;
}

// --- groups ---------------------------------------------------------------------------

RegGroup* new_group_P20() {
  // Takes from the free list first and allocates only when that is empty. The list head must move
  // on before the group is cleared, because clearing wipes its link.
  RegisterModelState& s = codegen_state().registers;
  RegGroup* g = s.free_groups;
  if (g)
    s.free_groups = g->link;
  else
    g = static_cast<RegGroup*>(front_end().allocate(sizeof(RegGroup)));
  *g = {};
  return g;
}

// Null is accepted. The group must come from new_group_P20 and be freed once: a second free would
// link it to itself and hand it out twice.
void free_group_P20(RegGroup* group) {
  if (!group) return;
  RegisterModelState& s = codegen_state().registers;
  group->link = s.free_groups;
  s.free_groups = group;
}

// The mask has 32 bits, so places such as immediate or pushed cannot be given here.
RegGroup* new_single_group_P20(uint32_t low_mask) {
  RegGroup* g = new_group_P20();
  g->alt[0] = low_mask;
  g->count = 1;
  return g;
}

uint32_t group_low_union_P20(const RegGroup* group) {
  uint32_t m = 0;
  for (int i = 0; i < group->count; ++i) m |= static_cast<uint32_t>(group->alt[i]);
  return m;
}

bool group_has_bit_P20(int n, const RegGroup* group) {
  for (int i = 0; i < group->count; ++i)
    if (group->alt[i] & bit(n)) return true;
  return false;
}

// For a register, overlap by word and half counts: B touches a group that offers BC, but not one
// that offers C alone. From 32 upward the bit itself must be present.
bool group_touches_reg_P20(int r, const RegGroup* group) {
  if (r >= 32) return group_has_bit_P20(r, group);
  const LocMask affected = affected_registers_P20(bit(r));
  for (int i = 0; i < group->count; ++i)
    if (static_cast<uint32_t>(group->alt[i]) & affected) return true;
  return false;
}

// Counts occurrences over all alternatives, so a register named in two of them counts twice and
// gives R_NO_REG. Places that are not registers are ignored: A together with an immediate still
// gives A.
int16_t single_reg_of_group_P20(const RegGroup* group) {
  int found = 0;
  int16_t reg = R_NO_REG;
  for (int i = 0; i < group->count; ++i)
    for (int16_t r = 0; r < 19; ++r)
      if ((kWordPlusByteRegs & bit(r)) && (group->alt[i] & bit(r))) ++found, reg = r;
  return found == 1 ? reg : R_NO_REG;
}

// The result is built aside, so out may be the input group. Alternatives left empty are closed up:
// HL, then BC or DE, cut to BC becomes the single alternative BC. No alternative left is an
// internal error.
RegGroup* restricted_group_reg_P20(const RegGroup* group, RegGroup* out, uint32_t mask) {
  RegGroup result = {};
  for (int i = 0; i < group->count; ++i)
    if (const uint32_t m = static_cast<uint32_t>(group->alt[i]) & mask) result.alt[result.count++] = m;
  if (result.count == 0) fail("restricted_group_reg_P20", "nothing left", static_cast<int32_t>(mask));
  // The link of the target is kept, since the copy below overwrites the whole struct.
  result.link = out->link;
  *out = result;
  return out;
}

// The tolerant form of the function above: a null group, or one that loses everything, yields the
// fallback alone. The result is a new group that the caller owns.
RegGroup* restrict_group_regs_P20(const RegGroup* group, uint32_t mask, uint32_t fallback) {
  RegGroup* g = new_group_P20();
  if (group)
    for (int i = 0; i < group->count; ++i)
      if (const uint32_t m = static_cast<uint32_t>(group->alt[i]) & mask) g->alt[g->count++] = m;
  if (g->count == 0) g->alt[g->count++] = fallback;
  return g;
}

RegGroup* group_for_reg_P20(const RegGroup* group, int r) {
  if (group && !group_has_bit_P20(r, group))
    for (int i = 0; i < group->count; ++i)
      if (const LocMask m = group->alt[i] & kWordPlusByteRegs) r = pick_most_general_reg_mask_P20(m);
  // Listed registers get a shared constant group and the rest a newly allocated one, so the result
  // is not uniformly the caller's to free or change.
  switch (r) {
    case R_HL: return const_group(grp_HL);
    case R_BC: return const_group(grp_BC);
    case R_DE: return const_group(grp_DE);
    case R_C: return const_group(grp_C);
    case R_E: return const_group(grp_E);
    case R_A: return const_group(grp_A);
    case R_BCHL: return const_group(grp_P16);
    case R_BCDE: return const_group(grp_P18);
    default: return new_single_group_P20(static_cast<uint32_t>(bit(r)));
  }
}

// Without exact, one alternative offering the pushed place is enough. With exact, each alternative
// must offer nothing else, and a group without alternatives gives 0.
int group_only_pushed_P20(const RegGroup* group, bool exact) {
  if (!exact) return group_has_bit_P20(BIT_PUSHED, group) ? 1 : 0;
  bool pushed = false;
  for (int i = 0; i < group->count; ++i) {
    if (group->alt[i] & ~bit(BIT_PUSHED)) return 0;
    pushed = pushed || (group->alt[i] & bit(BIT_PUSHED));
  }
  return pushed ? 1 : 0;
}

// Keeps the number and order of alternatives and swaps just the words for their halves: HL or an
// immediate becomes H or an immediate when high is set. The caller owns the new group.
RegGroup* byte_half_group_P20(const RegGroup* group, bool high) {
  constexpr LocMask kWords = bit(R_HL) | bit(R_BC) | bit(R_DE);
  RegGroup* g = new_group_P20();
  g->count = group->count;
  for (int i = 0; i < group->count; ++i)
    g->alt[i] = (group->alt[i] & ~kWords) | byte_halves_mask_P20(group->alt[i], high);
  return g;
}

}  // namespace codegen
