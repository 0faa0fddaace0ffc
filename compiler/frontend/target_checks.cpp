// The two checks of the target description record. A finding is a fault of
// the target's record, so each is an internal error that ends the run.
#include <cctype>
#include <cstring>
#include <string>

#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/target_record.h"

namespace compiler {
namespace {

constexpr const char* kCheck = "check_cfe_data - M00";
constexpr const char* kModify = "modify_cfe_data - M00";
// The extension variable's name must carry the target's own prefix.
constexpr const char* kEnvparPrefix = "ROR";

[[noreturn]] void check_failed(const char* diagnostic, int p0 = 0) {
  report_internal_error_M00(kCheck, diagnostic, p0, 0);
}

[[noreturn]] void modify_failed(const char* diagnostic, int p0 = 0) {
  report_internal_error_M00(kModify, diagnostic, p0, 0);
}

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool in_range(int value, int low, int high) { return value >= low && value <= high; }

bool one_of(int value, std::initializer_list<int> values) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

bool data_attribute(std::int32_t a) { return a >= 0x110 && a <= 0x180 && (a & 0xF) == 0; }
bool code_attribute(std::int32_t a) { return a >= 0x210 && a <= 0x280 && (a & 0xF) == 0; }

void need(bool ok, const char* field, int value) {
  if (!ok) modify_failed((std::string(field) + " no good").c_str(), value);
}

bool keyword_exists(const char* text) { return text != nullptr && std::strcmp(text, "xxx") != 0; }

void check_identity(const CfeData& r) {
  if (r.revision == nullptr) check_failed("No revision set");
  std::size_t length = std::strlen(r.revision);
  if (length < 2 || r.revision[1] != '.') check_failed("Revision wrong set");
  if (length < 5 || !std::isalpha(static_cast<unsigned char>(r.revision[4]))) check_failed("Revision not char last");
  if (r.processor_id == -1) check_failed("No processor id set");
  if (r.family == nullptr) check_failed("No family set");
  if (r.envpar == nullptr) check_failed("No envpar set");
  if (!starts_with(r.envpar, kEnvparPrefix)) check_failed("Envpar wrongly set");
  if (r.asm_file_ext == nullptr) check_failed("No asm_file_ext set");
  if (r.asm_file_ext[0] != 's') check_failed("Asm_file_ext wrongly set");
  if (r.obj_file_ext == nullptr) check_failed("No obj_file_ext set");
  if (r.obj_file_ext[0] != 'r') check_failed("Obj_file_ext wrongly set");
}

void derive_sizes(CfeData& r) {
  if (r.memory_model == -1) r.memory_model = r.default_model;
  if (r.variable_int)
    r.int_size = r.int_is_long ? r.long_size : r.short_size;
  else if (r.int_size == 0)
    r.int_size = r.short_size;
  if (r.int_size != r.short_size && r.int_size != r.long_size) modify_failed("int_size no good", r.int_size);
  if (r.variable_double) {
    r.double_size = static_cast<std::int16_t>(r.double_is_64 ? r.float_size * 2 : r.float_size);
    r.ldouble_size = r.double_size;
  } else {
    if (r.double_size == 0) r.double_size = static_cast<std::int16_t>(r.float_size * 2);
    if (r.ldouble_size == 0) r.ldouble_size = r.double_size;
  }
  if (r.double_size != 4 && r.double_size != 8) modify_failed("double_size no good", r.double_size);
  if (r.ldouble_size != 4 && r.ldouble_size != 8) modify_failed("ldouble_size no good", r.ldouble_size);
}

void check_ranges(const CfeData& r) {
  need(in_range(r.return_size, 2, 8), "return_size", r.return_size);
  need(in_range(r.addr_size, 2, 4), "addr_size", r.addr_size);
  if (r.addr_size == 3 && r.zvect_len == 0) modify_failed("addr_size==3 and zvect_len = 0", r.addr_size);
  need(in_range(r.push_min, 1, 8), "push_min", r.push_min);
  need(one_of(r.index_type, {3, 5, 11}), "index_type", r.index_type);
  if (r.jmp_buf_size == nullptr || std::strcmp(r.jmp_buf_size, "1") < 0) modify_failed("jmp_buf_size no good");
  if (r.fill_byte == nullptr) modify_failed("no fill byte");
  if (r.fill_word == nullptr) modify_failed("no fill word");
  if (r.fill_long == nullptr) modify_failed("no fill long");
  need(in_range(r.static_align, 0, 2), "static_align", r.static_align);
  need(one_of(r.align_size, {0, 1, 2, 4}), "align_size", r.align_size);
  need(one_of(r.stack_align, {0, 1, 2, 4, 8}), "stack_align", r.stack_align);
  need(in_range(r.case_lab_size, 1, 4), "case_lab_size", r.case_lab_size);
  need(in_range(r.log_type, 1, 12), "log_type", r.log_type);
  need(in_range(r.left_align, 0, 1), "left_align", r.left_align);
  need(in_range(r.reversed_order, 0, 1), "reversed_order", r.reversed_order);
  need(in_range(r.gen_static, 0, 1), "gen_static", r.gen_static);
  need(in_range(r.case_only_vswitch, 0, 1), "case_only_vswitch", r.case_only_vswitch);
  need(in_range(r.case_only_sswitch, 0, 1), "case_only_sswitch", r.case_only_sswitch);
  need(in_range(r.case_only_case_switch, 0, 1), "case_only_case_switch", r.case_only_case_switch);
  need(in_range(r.byte3_fpointer, 0, 1), "byte3_fpointer", r.byte3_fpointer);
  need(in_range(r.optional_large_return, 0, 1), "optional_large_return", r.optional_large_return);
  if (r.comment_char == 0) modify_failed("no comment_char");
  if (r.lsymprefix == 0) modify_failed("no lsymprefix");
  if (r.res_space == nullptr) modify_failed("no res_space");
}

void check_attributes(const CfeData& r) {
  need(data_attribute(r.attr_dyn_data_default), "attr_dyn_data_default", r.attr_dyn_data_default);
  need(data_attribute(r.attr_stat_data_default), "attr_stat_data_default", r.attr_stat_data_default);
  need(data_attribute(r.attr_ptr_default), "attr_ptr_default", r.attr_ptr_default);
  need(code_attribute(r.attr_code_default), "attr_code_default", r.attr_code_default);
  need(code_attribute(r.attr_interrupt_func), "attr_interrupt_func", r.attr_interrupt_func);
  need(r.attr_const_data_default == 0 || data_attribute(r.attr_const_data_default), "attr_const_data_default",
       r.attr_const_data_default);
  need(r.attr_custom_data_default == 0 || data_attribute(r.attr_custom_data_default), "attr_custom_data_default",
       r.attr_custom_data_default);
  need(r.attr_custom_const_default == 0 || data_attribute(r.attr_custom_const_default),
       "attr_custom_const_default", r.attr_custom_const_default);
}

void check_pointers(const CfeData& r) {
  if (r.dptr_size[0] == 0) modify_failed("You should set cfe_data_M00.dptr_size[0]");
  if (r.cptr_size[0] == 0) modify_failed("You should set cfe_data_M00.cptr_size[0]");
  if (r.size_t_type != 0 && (r.size_t_type & 1) != 0) modify_failed("cfe_data_M00.size_t_type no good", r.size_t_type);
  for (int i = 0; i < 8; ++i) {
    if (keyword_exists(r.data_memory_keywords[i])) {
      if (r.dptr_size[i] == 0) modify_failed("cfe_data_M00.dptr_size[i] not initialized", i);
      if (r.dptr_index[i] == 13) modify_failed("cfe_data_M00.dptr_index[i] not initialized", i);
    }
    if (keyword_exists(r.code_memory_keywords[i]) && r.cptr_size[i] == 0)
      modify_failed("cfe_data_M00.cptr_size[i] not initialized", i);
  }
  if (r.ptr_size_defined) modify_failed("cfe_data_M00.ptr_size_defined not allowed");
  if (r.flist_list != nullptr || r.flist_banking != 0) modify_failed("cfe_data_M00.flist_banking not allowed");
}

void check_options(CfeData& r) {
  if (keyword_exists(r.bit_keyword)) r.bit_sfr_flags |= 0x1;
  if (keyword_exists(r.sfr_keyword)) r.bit_sfr_flags |= 0x2;
  if (keyword_exists(r.word_sfr_keyword)) r.bit_sfr_flags |= 0x4;
  if (r.bit_needs_address) r.bit_sfr_flags |= 0x8;
  need(in_range(r.stack_check_option, 0, 1), "stack_check_option", r.stack_check_option);
  need(in_range(r.interrupt_func_option, -1, 1), "interrupt_func_option", r.interrupt_func_option);
  if (keyword_exists(r.using_option) && r.interrupt_func_option == -1 && !keyword_exists(r.trap_keyword))
    modify_failed("using_option without interrupt or trap");
  if (!in_range(r.align_option, -1, 1)) modify_failed("cfe_data_M00.align_option no good", r.align_option);
  if (r.ALIGN_OPTION != nullptr && r.align_size == 0) r.align_size = r.align_default;
  if ((r.align_option != -1 || r.ALIGN_OPTION != nullptr) && r.GENERIC_u_OPTION != nullptr)
    modify_failed("ALIGN_OPTION, and GENERIC_u_OPTION mixed");
  if ((r.WRKSEG != 0) + (r.STACK_OPT != 0) + (r.STACK_MAX != 0) > 1)
    modify_failed("WRKSEG, STACK_OPT, and STACK_MAX mixed");
  if (r.promable_forced) r.promable = 1;
  r.cpu_model_code = static_cast<std::int16_t>(r.processor_option * 16 + r.memory_model);
  bool any_overlay = false;
  for (int i = 0; i < 4; ++i) {
    std::int32_t a = r.attr_static_overlay_functions[i];
    if (a == 0) continue;
    any_overlay = true;
    if (!code_attribute(a)) modify_failed("attr_static_overlay_functions wrong", i);
  }
  if (any_overlay && r.static_overlay_define_string == nullptr) modify_failed("static_overlay_define_string not set");
}

}  // namespace

void check_cfe_data(CfeData* record, int no_arguments) {
  CfeData& r = *record;
  check_identity(r);
  if (r.int_size != 0) r.variable_int = 0;
  if (r.double_size != 0) r.variable_double = 0;
  if (r.variable_int && !r.variable_double) check_failed("CFE can't handle not variable double and variable int");
  int both = r.variable_double && r.variable_int ? 1 : 0;
  r.int_is_long = both;
  r.double_is_64 = both;
  if (no_arguments) return;
  if (!in_range(r.char_size, 1, 4)) check_failed("char_size no good", r.char_size);
  if (!in_range(r.short_size, 1, 4)) check_failed("short_size no good", r.short_size);
  if (!in_range(r.long_size, 1, 8)) check_failed("long_size no good", r.long_size);
  if (r.float_size != 4 && r.float_size != 8) check_failed("float_size no good", r.float_size);
}

void modify_cfe_data(CfeData* record) {
  CfeData& r = *record;
  derive_sizes(r);
  check_ranges(r);
  check_attributes(r);
  check_pointers(r);
  check_options(r);
}

}  // namespace compiler
