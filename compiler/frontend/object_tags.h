// The tags of the object records the compiler writes. The numbers are the
// object format's; the compiler writes one stream of them per module.
#pragma once

#include <cstdint>

namespace compiler::object {

enum Tag : std::uint8_t {
  t_beg_lib = 0x00,
  t_beg_pgm = 0x01,
  t_rel_p8 = 0x16,
  t_ext_p8 = 0x17,
  t_rel_n8 = 0x1A,
  t_ext_n8 = 0x1B,
  t_rel_fi_8 = 0x1E,
  t_ext_fi_8 = 0x1F,
  t_rel_p16 = 0x20,
  t_ext_p16 = 0x21,
  t_rel_n16 = 0x24,
  t_ext_n16 = 0x25,
  t_ext_ppcrel = 0x2B,
  t_ext_npcrel = 0x2F,
  t_rel_32 = 0x32,
  t_ext_32 = 0x33,
  t_abs_8 = 0x36,
  t_abs_16 = 0x37,
  t_abs_32 = 0x38,
  t_abs_var = 0x39,
  t_org_rel = 0x3B,
  t_end = 0x3F,
  t_file = 0x46,
  t_src_stat = 0x47,
  t_block_begin = 0x48,
  t_block_end = 0x49,
  t_type = 0x4A,
  t_seg = 0x4B,
  t_symbol_def = 0x4C,
  t_macro = 0x4E,
  t_size_type = 0x4F,
  t_func_begin = 0x50,
  t_debug = 0x52,
  t_aux = 0x53,
  t_aux_1 = 0x54,
  t_pop_8 = 0x5A,
  t_pop_16 = 0x5B,
  t_pop_32 = 0x5C,
  t_push_ext = 0x5D,
  t_push_rel = 0x5E,
  t_push_abs = 0x61,
  t_push_pcr = 0x62,
  t_minus = 0x64,
  t_div = 0x66,
  t_rel_24 = 0x9F,
  t_ext_24 = 0xA0,
  t_abs_24 = 0xA3,
  t_pop_24 = 0xA4,
  t_symbol_def1 = 0xA6,
  t_func_begin1 = 0xA7,
  t_block_begin1 = 0xA8,
};

// The byte the compiler writes after a module's end record.
inline constexpr std::uint8_t kFileEnd = 0xFF;

}  // namespace compiler::object
