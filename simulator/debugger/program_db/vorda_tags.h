// The record tags of the Vorda format that the loader reads.
#pragma once

#include <cstdint>

namespace rimz80::vorda {

inline constexpr uint8_t t_beg_lib = 0x00;
inline constexpr uint8_t t_beg_pgm = 0x01;
inline constexpr uint8_t t_abs_var = 0x39;
inline constexpr uint8_t t_end_abs = 0x3D;
inline constexpr uint8_t t_end = 0x3F;
inline constexpr uint8_t t_file = 0x46;
inline constexpr uint8_t t_src_stat = 0x47;
inline constexpr uint8_t t_block_begin = 0x48;
inline constexpr uint8_t t_block_end = 0x49;
inline constexpr uint8_t t_type = 0x4A;
inline constexpr uint8_t t_symbol_def = 0x4C;
inline constexpr uint8_t t_beg_file = 0x4D;
inline constexpr uint8_t t_macro = 0x4E;
inline constexpr uint8_t t_size_type = 0x4F;
inline constexpr uint8_t t_func_begin = 0x50;
inline constexpr uint8_t t_org = 0x51;
inline constexpr uint8_t t_debug = 0x52;
inline constexpr uint8_t t_aux = 0x53;
inline constexpr uint8_t t_aux_1 = 0x54;
inline constexpr uint8_t t_beg_file1 = 0xA5;
inline constexpr uint8_t t_symbol_def1 = 0xA6;
inline constexpr uint8_t t_func_begin1 = 0xA7;
inline constexpr uint8_t t_block_begin1 = 0xA8;
inline constexpr uint8_t t_file_ref = 0xB9;
inline constexpr uint8_t t_new_file = 0xBA;
inline constexpr uint8_t t_version = 0xBD;
inline constexpr uint8_t t_grp = 0xBE;
inline constexpr uint8_t t_grp_ref = 0xBF;
inline constexpr uint8_t t_seg_info = 0xC0;
inline constexpr uint8_t t_def_ptr_types = 0xC1;
inline constexpr uint8_t t_sub_def_obj_attr = 0xC3;
inline constexpr uint8_t t_mem_info = 0xC6;
inline constexpr uint8_t t_key_value = 0xC9;
inline constexpr uint8_t t_scoped_name = 0xCD;
inline constexpr uint8_t t_symbol_def2 = 0xCE;
inline constexpr uint8_t t_source_range = 0xCF;
inline constexpr uint8_t t_block_begin3 = 0xD0;
inline constexpr uint8_t t_vorda_eof = 0xFF;

}  // namespace rimz80::vorda
