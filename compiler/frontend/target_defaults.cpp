// The front end's defaults of the target description record. The target's
// own entries (revision, notice year, its option) come after these.
#include "compiler/frontend/target_record.h"

namespace compiler {
namespace {

void identity_and_options(CfeData& r) {
  r.revision = nullptr;
  r.family = "Z80/64180";
  r.processor_id = 23;
  r.envpar = "RORU80";
  r.asm_file_ext = "s01";
  r.obj_file_ext = "r01";
  r.notice_year = "1998";
  r.partner_notice_1 = 0;
  r.partner_notice_2 = 0;
  r.partner_notice_3 = 0;
  r.variable_int = 0;
  r.variable_double = 0;
  r.processor_list = "0Z80,164180";
  r.model_list = "llarge,bbanked";
  r.default_model = 0;
  r.gen_static = 1;
  r.stack_check_option = 0;
  r.align_option = -1;
  r.ALIGN_OPTION = nullptr;
  r.align_option_default = nullptr;
  r.align_min = 0;
  r.align_max = 0;
  r.align_default = 0;
  r.h_option_value = 0;
  r.h_option_text = nullptr;
  r.stack_max = 0;
  r.stack_max_default = 0;
  r.STACK_MAX = 0;
  r.stack_opt_size = 0;
  r.STACK_OPT = 1;
  r.wrkseg_size = 0;
  r.wrkseg_default = 0;
  r.wrkseg_max = 0;
  r.wrkseg_text = "\tDS\t";
  r.WRKSEG = 0;
  r.GENERIC_u_OPTION = nullptr;
  r.generic_option_2 = nullptr;
}

void description(CfeData& r) {
  r.char_size = 1;
  r.short_size = 2;
  r.int_size = 2;
  r.long_size = 4;
  r.float_size = 4;
  r.double_size = 4;
  r.ldouble_size = 4;
  r.return_size = 4;
  r.addr_size = 2;
  r.push_min = 2;
  r.index_type = 3;
  r.jmp_buf_size = "11";
  r.fill_byte = "DEFB";
  r.fill_word = "DEFW";
  r.fill_long = "DEFD";
  r.fill_address = "DEFA";
  r.static_align = 0;
  r.align_size = 1;
  r.relocation_char = '$';
  r.comment_char = ';';
  r.lsymprefix = '?';
  r.string_directive = "DEFB";
  r.res_space = "DEFS";
  r.debug_auto_class = 2;
  r.debug_register_class = 6;
  r.stack_align = 2;
  r.left_align = 1;
  r.reversed_order = 1;
  for (int i = 0; i < 3; ++i) r.switch_table_cost[i] = 2;
  r.switch_value_cost[0] = 3;
  r.switch_value_cost[1] = 4;
  r.switch_value_cost[2] = 6;
  r.switch_case_cost[0] = 4;
  r.switch_case_cost[1] = 8;
  r.switch_case_cost[2] = 14;
  r.case_lab_size = 2;
  r.case_only_vswitch = 0;
  r.case_only_sswitch = 0;
  r.case_only_case_switch = 0;
  r.log_type = 2;
  r.byte3_operator = nullptr;
  r.byte3_fpointer = 0;
  r.byte3_text = "BYTE3 ";
  r.optional_large_return = 0;
  for (int i = 0; i < 8; ++i) {
    r.data_memory_keywords[i] = "xxx";
    r.code_memory_keywords[i] = "xxx";
    r.dptr_size[i] = 0;
    r.cptr_size[i] = 0;
    r.dptr_index[i] = 13;
  }
  r.code_memory_keywords[0] = "non_banked";
  r.code_memory_keywords[1] = "banked";
  r.dptr_size[0] = 2;
  r.cptr_size[0] = 2;
  r.cptr_size[1] = 3;
  r.dptr_index[0] = 3;
  r.zvect_len = 0;
  r.size_t_type = 4;
  r.attr_iram_object = 0x110;
  r.attr_no_init_object = 0x110;
  r.function_keywords[0] = "C_task";
  r.function_keywords[1] = "__version_3";
  r.function_keywords[2] = "__really_non_banked";
  r.function_keywords[3] = "xxx";
  for (int i = 0; i < 4; ++i) r.function_keywords_2[i] = "xxx";
  r.bit_keyword = "xxx";
  r.sfr_keyword = "sfr";
  r.word_sfr_keyword = "xxx";
  r.bit_needs_address = 0;
  r.bit_sfr_flags = 2;
  r.iram_keyword = "iram";
  r.kw97_pragma = 1;
  r.kw97_pragma_value = 0;
  r.no_init_keyword = "no_init";
  r.interrupt_func_option = 0;
  r.interrupt_keyword = "interrupt";
  r.using_option = "using";
  r.monitor_keyword = "monitor";
  r.trap_keyword = "xxx";
  r.flist_list = nullptr;
  r.flist_banking = 0;
  r.promable_forced = 0;
  r.frame_mode = 0;
  r.memory_model = -1;
  r.processor_option = 0;
  r.promable = 0;
  r.warnings_on = 1;
  r.warnings_status = 0;
  r.global_typecheck = 0;
  r.type_info = 0;
  r.kr_depreciate = 0;
  r.strings_in_data = 0;
  r.strings_in_data_now = 0;
  r.static_autos = 0;
  r.plain_char_signed = 0;
  r.opt_speed = 0;
  r.opt_size = 0;
  r.opt_given = 0;
  r.opt_level = 3;
  r.opt_digit_a = 0;
  r.opt_digit_c = 0;
  r.opt_upper_mask = 0;
  r.opt_lower_mask = 0;
  r.debug_flags = 0;
  r.nested_comments = 0;
  r.cpp_comments = 0;
  r.sfr_ptr_type = -1;
  r.check_library = nullptr;
  r.flist_mode = 0;
  r.flist_attribute = 0;
  r.flist_entry_size = 0;
  r.msg_number = 0;
  r.msg_text = nullptr;
  r.intrinsics_registered = 0;
  r.current_line = 0;
  r.current_file = nullptr;
  r.source_file_name = nullptr;
  r.list_file = nullptr;
  r.attr_dyn_data_default = 0x110;
  r.attr_stat_data_default = 0x110;
  r.attr_code_default = 0x210;
  r.attr_const_data_default = 0;
  r.attr_string_literal = 0;
  r.attr_ptr_default = 0x110;
  r.attr_custom_data_default = 0;
  r.attr_custom_const_default = 0;
  r.attr_interrupt_func = 0x210;
  r.gen_asm_text = 0;
  r.pcrel_correction = 0;
  r.default_pointer_parst = 16;
  r.aux_flags = 0;
  r.ptr_size_defined = 0;
  r.defined_ptr_size = 0;
  r.cpu_model_code = 0;
  r.statement_keyword = "xxx";
  r.bit_rewrite = 0;
  r.bit_field_rewrite = 0;
  r.bit_test = 1;
  r.add_of_negation = 1;
  r.stats_flags = 0;
  for (int i = 0; i < 4; ++i) r.attr_static_overlay_functions[i] = 0;
  r.static_overlay_define_string = nullptr;
  r.narrow_to_bit = 1;
}

}  // namespace

void default_cfe_data_M00(CfeData* record, int no_arguments) {
  identity_and_options(*record);
  // These four are set even for a run without arguments.
  record->feature_bits = 0xFFFFFFFFu;
  record->stack_check = 0;
  record->int_is_long = 0;
  record->double_is_64 = 0;
  if (no_arguments) return;
  description(*record);
}

}  // namespace compiler
