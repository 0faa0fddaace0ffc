// Tag numbers of the object records the assembler writes, and of the
// record forms the listing's code column must step over although the
// assembler never writes them (a module can carry them through the same
// staging calls from other writers).
#pragma once

#include <cstdint>

namespace assembler::object {

enum Tag : std::uint8_t {
  t_beg_lib = 0,
  t_beg_pgm = 1,
  t_rel_p8 = 22,        // first 8-bit relocation form
  t_sfe_fi_8_last = 31, // last 8-bit relocation form
  t_rel_p16 = 32,       // first 16-bit relocation form
  t_16_last = 39,
  t_rel_32 = 50,        // 32-bit relocation forms 50 to 53
  t_32_last = 53,
  t_abs_8 = 54,
  t_abs_16 = 55,
  t_abs_32 = 56,
  t_org_abs = 58,
  t_org_rel = 59,
  t_error = 60,
  t_end_abs = 61,
  t_end_rel = 62,
  t_end = 63,
  t_src_stat = 71,
  t_type = 74,
  t_seg = 75,
  t_symbol_def = 76,
  t_macro = 78,
  t_aux = 83,
  t_aux_1 = 84,
  t_pop_8 = 90,
  t_pop_16 = 91,
  t_pop_32 = 92,
  t_push_ext = 93,
  t_push_rel = 94,
  t_push_sfb = 95,
  t_push_sfe = 96,
  t_push_abs = 97,
  t_push_pcr = 98,
  t_plus = 99,
  t_minus = 100,
  t_mul = 101,
  t_div = 102,
  t_mod = 103,
  t_and = 104,
  t_ior = 105,
  t_xor = 106,
  t_neg = 107,
  t_not = 108,
  t_lsl = 109,
  t_lsr = 110,
  t_swap = 111,
  t_copy = 112,
  t_load_ind = 113,
  t_store_ind = 114,
  t_check = 115,
  t_abs_block = 116,
  t_prm_arg_bl51 = 122,
  t_ref_fn51 = 123,
  t_push_ifn51 = 124,
  t_GT = 130,
  t_UGT = 131,
  t_GE = 132,
  t_LT = 134,
  t_ULT = 135,
  t_LE = 136,
  t_EQ = 138,
  t_NE = 139,
  t_BNOT = 140,
  t_LAND = 142,
  t_LOR = 143,
  t_LXOR = 144,
  t_QUEST = 145,
  t_get_byte = 153,
  t_LWRD = 154,
  t_HWRD = 155,
  t_delete_tos = 156,
  t_stack_error = 157,
  t_check2 = 158,
  t_rel_24 = 159,  // 24-bit relocation forms 159 to 162
  t_24_last = 162,
  t_abs_24 = 163,
  t_pop_24 = 164,
  t_DATE = 169,
  t_SHR = 170,
  t_SHL = 171,
  t_ref_fnt = 174,
};

// The three type records every module with declarations or segments
// carries: {index, value}.
struct TypeRecordEntry {
  std::uint16_t index;
  std::uint16_t value;
};
inline constexpr TypeRecordEntry kTypeRecords[] = {{100, 1}, {101, 3}, {102, 7}};
inline constexpr std::uint8_t kTypeRecordByte = 36;
inline constexpr std::uint32_t kTypeRecordSize = 32768;

}  // namespace assembler::object
