// The target description record and the target's behaviour hooks. The
// front end is target-neutral: type sizes, pointer kinds, memory attributes,
// keyword texts, assembler directives and which target options exist all
// come from here. The record also carries the run's option state and a few
// working fields (message inserts, back-end message position, list file)
// so that target code can reach them. Field order and widths follow the
// record's definition; a text is a pointer to a zero-terminated text and the
// keyword text "xxx" means the keyword does not exist.
#pragma once

#include <cstdint>
#include <cstdio>

namespace compiler {

struct CfeData {
  const char* revision;
  const char* family;
  std::int16_t processor_id;
  const char* envpar;
  const char* asm_file_ext;
  const char* obj_file_ext;
  const char* notice_year;
  std::int16_t partner_notice_1;
  std::int16_t partner_notice_2;
  std::int16_t partner_notice_3;
  std::int16_t variable_int;
  std::int16_t variable_double;
  const char* processor_list;
  const char* model_list;
  std::int16_t default_model;
  std::int16_t gen_static;
  std::int16_t stack_check_option;
  std::int32_t align_option;
  const char* ALIGN_OPTION;
  const char* align_option_default;
  std::int16_t align_min;
  std::int16_t align_max;
  std::int16_t align_default;
  std::int32_t h_option_value;
  const char* h_option_text;
  std::int32_t stack_max;
  std::int32_t stack_max_default;
  std::int16_t STACK_MAX;
  std::int32_t stack_opt_size;
  std::int16_t STACK_OPT;
  std::int16_t wrkseg_size;
  std::int16_t wrkseg_default;
  std::int16_t wrkseg_max;
  const char* wrkseg_text;
  std::int16_t WRKSEG;
  const char* GENERIC_u_OPTION;
  const char* generic_option_2;
  // A run without arguments fills the record only up to here.
  std::int16_t char_size;
  std::int16_t short_size;
  std::int16_t int_size;
  std::int16_t long_size;
  std::int16_t float_size;
  std::int16_t double_size;
  std::int16_t ldouble_size;
  std::int16_t return_size;
  std::int16_t addr_size;
  std::int16_t push_min;
  std::int16_t index_type;
  const char* jmp_buf_size;
  const char* fill_byte;
  const char* fill_word;
  const char* fill_long;
  const char* fill_address;
  std::int16_t static_align;
  std::int16_t align_size;
  char relocation_char;
  char comment_char;
  char lsymprefix;
  const char* string_directive;
  const char* res_space;
  std::int16_t debug_auto_class;
  std::int16_t debug_register_class;
  std::int16_t stack_align;
  std::int16_t left_align;
  std::int16_t reversed_order;
  std::int16_t switch_table_cost[3];
  std::int16_t switch_value_cost[3];
  std::int16_t switch_case_cost[3];
  std::int16_t case_lab_size;
  std::int16_t case_only_vswitch;
  std::int16_t case_only_sswitch;
  std::int16_t case_only_case_switch;
  std::int16_t log_type;
  const char* byte3_operator;
  std::int16_t byte3_fpointer;
  const char* byte3_text;
  std::int16_t optional_large_return;
  const char* data_memory_keywords[8];
  const char* code_memory_keywords[8];
  std::int16_t dptr_size[8];
  std::int16_t cptr_size[8];
  std::int16_t dptr_index[8];
  std::int16_t zvect_len;
  std::int16_t size_t_type;
  std::int32_t attr_iram_object;
  std::int32_t attr_no_init_object;
  const char* function_keywords[4];
  const char* function_keywords_2[4];
  const char* bit_keyword;
  const char* sfr_keyword;
  const char* word_sfr_keyword;
  std::int16_t bit_needs_address;
  std::int16_t bit_sfr_flags;
  const char* iram_keyword;
  std::int16_t kw97_pragma;
  std::int32_t kw97_pragma_value;
  const char* no_init_keyword;
  std::int32_t stack_check;
  std::int16_t interrupt_func_option;
  const char* interrupt_keyword;
  const char* using_option;
  const char* monitor_keyword;
  const char* trap_keyword;
  const char* flist_list;
  std::int16_t flist_banking;
  std::int16_t promable_forced;
  std::int16_t frame_mode;
  std::int32_t memory_model;
  std::int32_t processor_option;
  std::int32_t promable;
  std::int32_t warnings_on;
  std::int16_t warnings_status;
  std::int32_t global_typecheck;
  std::int32_t type_info;
  std::int32_t kr_depreciate;
  std::int32_t strings_in_data;
  std::int32_t strings_in_data_now;
  std::int32_t static_autos;
  std::int32_t plain_char_signed;
  std::int32_t int_is_long;
  std::int32_t double_is_64;
  std::int32_t opt_speed;
  std::int32_t opt_size;
  std::int32_t opt_given;
  std::int32_t opt_level;
  std::int32_t opt_digit_a;
  std::int32_t opt_digit_c;
  std::uint32_t opt_upper_mask;
  std::uint32_t opt_lower_mask;
  std::int32_t debug_flags;
  std::int32_t nested_comments;
  std::int32_t cpp_comments;
  std::int16_t sfr_ptr_type;
  const char* check_library;
  std::int16_t flist_mode;
  std::int16_t flist_attribute;
  std::int16_t flist_entry_size;
  std::int32_t msg_number;
  const char* msg_text;
  std::int32_t intrinsics_registered;
  std::int32_t current_line;
  const char* current_file;
  const char* source_file_name;
  std::FILE* list_file;
  std::int32_t attr_dyn_data_default;
  std::int32_t attr_stat_data_default;
  std::int32_t attr_code_default;
  std::int32_t attr_const_data_default;
  std::int32_t attr_string_literal;
  std::int32_t attr_ptr_default;
  std::int32_t attr_custom_data_default;
  std::int32_t attr_custom_const_default;
  std::int32_t attr_interrupt_func;
  std::int32_t gen_asm_text;
  std::int32_t pcrel_correction;
  std::int32_t default_pointer_parst;
  std::int32_t aux_flags;
  std::int16_t ptr_size_defined;
  std::int16_t defined_ptr_size;
  std::int16_t cpu_model_code;
  const char* statement_keyword;
  std::int16_t bit_rewrite;
  std::int16_t bit_field_rewrite;
  std::int16_t bit_test;
  std::int16_t add_of_negation;
  std::int16_t stats_flags;
  std::uint32_t feature_bits;
  std::int32_t attr_static_overlay_functions[4];
  const char* static_overlay_define_string;
  std::int32_t narrow_to_bit;
};

// The target's hooks; an empty member means the front end's own behaviour.
// Record arguments of later stages are passed as untyped pointers until
// their records exist. The optimizer's hook record has its own home.
struct CfeBehaviour {
  int (*code_pointer_check)(void* pointer_node, void* function_type);
  int (*const_placement_check)(std::int32_t attribute);
  int (*change_memory_attributes)(void* qualifier_node, int* segment);
  int (*allocate_user_seg)(const char* name);
  int (*declaration_check)(void* am);
  std::int16_t (*register_area_attribute)();
  int (*hidden_return_type)(int* pointer_kind, int* parst);
  int (*bit_address)(std::int32_t* address, int bit, void* am, int* store);
  int (*sfr_address_check)(std::int32_t* address);
  int (*bit_address_check)(int bit_object, void* located, std::int32_t bit_base);
  int (*dump_reladr)(int size, void* target);
  void* (*dump_rel_obj_special)(void* services);
  std::int16_t (*memory_configuration)();
  void (*adjust_cfe_data)(CfeData* record);
  void (*sfr_ptr_hook)(void* cvm);
  int (*generic_u_option)(const char* argument);
  int (*h_option)(const char* argument);
  int (*generic_option_2)(const char* argument);
  void (*module_declarations_start)(void* module_start);
  int (*vector_check)(std::int32_t* vector);
  int (*do_ptr_const_cast)(int from_parst, int to_parst, std::int32_t* value);
  int (*copy_expression_check)(void* cvm);
  int (*check_function_fdeffs)(std::uint32_t* earlier_bits, std::uint32_t later_bits);
  const char* (*memory_model_lines)();
};

}  // namespace compiler
