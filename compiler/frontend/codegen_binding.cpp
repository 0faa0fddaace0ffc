// The code generator bound to this front end: its output services are the
// object writer's, its labels, CVM walk, memory and diagnostics the back
// end's, and what it reads of functions and objects comes from the am and
// type records. The module set-up registers the run-time library; each
// function's trees go to the code generator's driver.
#include <algorithm>
#include <cstring>
#include <vector>

#include "compiler/codegen/driver.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/intrinsics.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/super_asm.h"
#include "compiler/encoder/front_end_output.h"
#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/diagnostics.h"
#include "runtime/soft_float.h"
#include "compiler/frontend/function_records.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"
#include "compiler/frontend/types.h"
#include "compiler/optimizer/register_distribution.h"

namespace compiler {
namespace {

struct CodegenBinding {
  codegen::FrontEndWords words;
  codegen::GlobalHooks global = {};
  codegen::RegvarHooks regvar = {};
  codegen::TargetHookSlots hooks = {};
  std::vector<codegen::FunctionVariable> vars;  // of the function being generated
  const FuncInfo* info = nullptr;               // of the function being generated
};

CodegenBinding& binding() {
  static CodegenBinding b;
  return b;
}

Am* am_of(const void* p) { return static_cast<Am*>(const_cast<void*>(p)); }

// ---- output ----

void dump_rel_object(const void* expr, std::uint32_t kind_word, std::int32_t value) {
  dump_rel_object_M30(am_of(expr), kind_word, value);
}
void put_asm_char(char c) { put_asm_char_M30(c); }
const char* get_am_name(const void* am) { return get_am_name_M30(static_cast<const Am*>(am)); }
void internal_error(const char* function, const char* diagnostic, std::int32_t p0, std::int32_t p1) {
  internal_error_M30(function, diagnostic, p0, p1);
}

// ---- labels and the CVM walk ----

const void* new_label(int a, int b) { return new_label_M30(a, b); }

codegen::LabelInfo label_info(const void* p) {
  const Am* am = static_cast<const Am*>(p);
  const CvmRecord* defining = am->label_cvm;
  const std::int16_t state = defining != nullptr && defining->word == 0 ? 0 : -1;
  return {am->scope_level, am->label_number, am->ref_count, defining, state};
}
std::uint32_t float_to_ieee_single(const void* real) {
  float_record image = *static_cast<const float_record*>(real);
  return float_to_ieee_single_G03(&image);
}
void set_label_ref_count(const void* am, std::int32_t count) { am_of(am)->ref_count = count; }
void set_am_value(const void* am, std::int32_t value) { am_of(am)->value = value; }
void insert_label_rec(const void* am) { insert_label_rec_M30(am_of(am)); }
codegen::Cvm* next_cvm(codegen::Cvm* cvm) { return next_CVM_M26(cvm); }
void* get_current_cvm() { return get_current_CVM_M30(); }
void set_current_cvm(void* cvm) { set_current_CVM_M30(static_cast<CvmRecord*>(cvm)); }
void make_cvm_op(std::int32_t op, std::int32_t size, std::int32_t value, const void* am, void* extra) {
  make_CVM_op_M30(op, size, value, am_of(am), extra);
}

// ---- what the code generator reads of ams ----

const FunctionDescriptor* descriptor_of(const Am* am) {
  const Type* t = am != nullptr ? unqualified_type(am->type) : nullptr;
  return t != nullptr && t->kind == kFunction ? descriptor(t) : nullptr;
}

codegen::FunctionAmInfo function_info(const void* p) {
  const FunctionDescriptor* d = descriptor_of(static_cast<const Am*>(p));
  return d != nullptr ? codegen::FunctionAmInfo{d->code_memory, d->flags} : codegen::FunctionAmInfo{0, 0};
}

codegen::ObjectInfo object_info(const void* p) {
  const Am* am = static_cast<const Am*>(p);
  codegen::ObjectInfo o = {};
  const Type* type = am->type;
  const Type* plain = unqualified_type(type);
  if (plain != nullptr) {
    const int kind = reduce_parst_M30(plain->kind);
    o.parst = static_cast<std::int16_t>(kind < 32 || kind == kUnion || kind == kStruct ? kind : 0);
    o.byte_size = type_size(plain);
  }
  o.kind = static_cast<std::int32_t>(am->storage_class);
  o.value = am->value;
  o.flags = am->use_count;
  o.is_volatile = is_volatile_type(type);
  o.points_to_volatile = points_to_volatile(type);
  o.is_sfr = is_sfr_type_M30(type) != 0;
  o.address_taken = (am->use_count & 0x8000) != 0;
  return o;
}

void mark_object_tracked(const void*) {}

void report_error(int number) { report_error_M30(number); }
void report_error_text(int, const char* text) { target_error_M30(text, false); }
void fatal_abort() { fatal_abort_M30(); }
void* allocate(std::size_t bytes) { return arena_alloc_M00(bytes); }

const void* library_symbol(int code) {
  LibraryRoutine* routine = library_symbol_M30(code);
  return routine != nullptr ? routine->am : nullptr;
}

const void* ref_library_symbol(int code) {
  LibraryRoutine* routine = ref_library_symbol_M30(code);
  return routine != nullptr ? routine->am : nullptr;
}

void set_code_segment_name(const char* name) {
  if (std::strcmp(get_code_segment_name_M30(), "CODE") == 0) set_code_segment_name_M30(name);
}

// The entry record's FuncInfo and descriptor as the frame code reads them:
// the parameters first, in declaration order (their offset words negative
// and falling), then the locals. The frame list holds both; the hidden
// result address is the descriptor's and no parameter.
bool is_frame_object(const LocalRecord* l) { return l->storage_class == 0 || l->storage_class == 3; }

std::int16_t reduced_parst(const Am* am) {
  const Type* t = unqualified_type(am->type);
  return static_cast<std::int16_t>(t != nullptr ? reduce_parst_M30(t->kind) : 0);
}

codegen::FunctionFacts function_facts(const codegen::Cvm* enter) {
  FuncInfo* info = function_info(enter);
  // Every attempt at the function starts from the front end's frame.
  optimizer::restore_locals_layout_X00(info);
  const FunctionDescriptor* d = info->function_type;
  const Am* hidden = d != nullptr ? d->hidden_return : nullptr;
  CodegenBinding& b = binding();
  b.info = info;
  b.vars.clear();
  for (const LocalRecord* l = info->frame_list; l != nullptr; l = l->next) {
    const Am* am = static_cast<const Am*>(l->object);
    if (!is_frame_object(l) || am == nullptr || am == hidden || am->value >= 0) continue;
    const std::int16_t parst = reduced_parst(am);
    const bool aggregate = parst == kUnion || parst == kStruct || parst == kArray;
    b.vars.push_back({am, am->value, aggregate ? 0 : 1, parst});
  }
  std::stable_sort(b.vars.begin(), b.vars.end(), [](const codegen::FunctionVariable& x,
                                                    const codegen::FunctionVariable& y) { return x.offset > y.offset; });
  for (const LocalRecord* l = info->frame_list; l != nullptr; l = l->next) {
    const Am* am = static_cast<const Am*>(l->object);
    if (!is_frame_object(l) || am == nullptr || am == hidden || am->value < 0) continue;
    b.vars.push_back({am, am->value, 0, reduced_parst(am)});
  }
  codegen::FunctionFacts f = {};
  f.name = info->function_am != nullptr ? get_am_name_M30(info->function_am) : "";
  f.frame_size = info->frame_size;
  f.has_params = 0;
  for (const codegen::FunctionVariable& v : b.vars)
    if (v.offset < 100000000) f.has_params = 1;
  f.return_label = d != nullptr ? d->exit_label : nullptr;
  f.return_count = d != nullptr ? d->return_count : 0;
  f.attr = d != nullptr ? d->code_memory : 0;
  f.flags = info->function_flags;
  f.using_value = d != nullptr ? d->bank : 0;
  f.is_static = info->function_am != nullptr && info->function_am->storage_class == kStatic;
  f.has_ellipsis = (info->flags & kFuncInfoEllipsis) != 0;
  const int result = reduce_parst_M30(info->result_parst);
  f.result_parst = static_cast<std::int16_t>(result == kVoid ? 0 : result);
  f.result_pointer_am = d != nullptr ? d->hidden_return : nullptr;
  // The result area's address arrives as the first parameter.
  if ((result == kStruct || result == kUnion) && f.result_pointer_am != nullptr) f.has_params = 1;
  f.vars = b.vars.data();
  f.var_count = static_cast<std::int32_t>(b.vars.size());
  return f;
}

// A frame object's debugger place: its local record says register and
// names the register's debugger code, or says auto and gives its place in
// the frame, or says that no place holds it (kind and storage class 7).
constexpr int kOptimizedAway = 7;

void set_variable_location(const void* am, std::int32_t kind, std::int32_t location) {
  const FuncInfo* info = binding().info;
  const FunctionDescriptor* d = info != nullptr ? info->function_type : nullptr;
  for (auto* l = d != nullptr ? static_cast<LocalRecord*>(d->locals) : nullptr; l != nullptr; l = l->next) {
    if (l->object != am || !is_frame_object(l)) continue;
    l->storage_class = kind == 3 ? static_cast<int>(kRegister) : kind == kOptimizedAway ? kOptimizedAway : static_cast<int>(kAuto);
    l->value = kind == kOptimizedAway ? 0 : location;
  }
}

// A call's FuncInfo (mapped by the optimizer) with its callee's descriptor.
codegen::FunctionFacts callee_facts(const codegen::Cvm* call) {
  const FuncInfo* info = function_info(call);
  codegen::FunctionFacts f = {};
  if (info == nullptr) return f;
  const FunctionDescriptor* d = info->function_type;
  const Am* am = info->function_am;
  f.name = am != nullptr ? get_am_name_M30(am) : "";
  f.attr = d != nullptr ? d->code_memory : 0;
  f.flags = info->function_flags;
  f.is_static = am != nullptr && am->storage_class == kStatic;
  f.has_ellipsis = (info->flags & kFuncInfoEllipsis) != 0;
  const int result = reduce_parst_M30(info->result_parst);
  f.result_parst = static_cast<std::int16_t>(result == kVoid ? 0 : result);
  f.result_pointer_am = d != nullptr ? d->hidden_return : nullptr;
  return f;
}

void post_opt(CvmRecord*) { codegen::post_opt_P50(); }

// The code generator's descriptor of a register number.
int find_register(codegen::RegDesc** out, int number) {
  *out = codegen::find_reg_or_null(number);
  return *out != nullptr ? number : 0;
}

// The optimizer's choice of register variables for the function being
// generated: the entry's register parameters go to the distribution, its
// reg_var_list comes back to the code generator. The new frame size is
// the answer.
std::int32_t distribute_registers(codegen::Cvm* enter, bool layout_locals, bool large_frame) {
  FuncInfo* info = function_info(enter);
  RegvarHooks& r = regvar_X00();
  CodegenBinding& b = binding();
  r.reg_param_desc = const_cast<RegParamDesc*>(b.regvar.reg_param_desc);
  r.reg_param_desc_count = b.regvar.reg_param_count;
  if (info == nullptr) {
    b.regvar.regvar_list = nullptr;
    return 0;
  }
  optimizer::start_register_distribution_X00(info);
  optimizer::distribute_registers_X00(info);
  if (layout_locals) optimizer::layout_locals_X00(info, large_frame ? 1 : 0);
  b.regvar.regvar_list = r.reg_var_list;
  return info->frame_size;
}

// The services the code generator calls back; they hold no run state.
void bind_services() {
  CodegenBinding& b = binding();
  codegen::bind_front_end_output({dump_rel_object, reserve_code_space_M30, put_asm_string_M30, put_asm_char,
                                  put_asm_number_M30, get_am_name, internal_error});
  codegen::FrontEndServices s = {};
  s.words = &b.words;
  s.global = &b.global;
  s.regvar = &b.regvar;
  s.hooks = &b.hooks;
  s.allocate = allocate;
  s.new_label = new_label;
  s.label_info = label_info;
  s.set_label_ref_count = set_label_ref_count;
  s.set_am_value = set_am_value;
  s.insert_label_rec = insert_label_rec;
  s.end_machine_rec = end_machine_rec_M30;
  s.next_cvm = next_cvm;
  s.get_current_cvm = get_current_cvm;
  s.set_current_cvm = set_current_cvm;
  s.fill_xl_entry = fill_xl_entry_M30;
  s.function_info = function_info;
  s.make_cvm_op = make_cvm_op;
  s.object_info = object_info;
  s.mark_object_tracked = mark_object_tracked;
  s.report_error = report_error;
  s.fatal_abort = fatal_abort;
  s.report_error_text = report_error_text;
  s.function_facts = function_facts;
  s.set_variable_location = set_variable_location;
  s.library_symbol = library_symbol;
  s.ref_library_symbol = ref_library_symbol;
  s.set_code_segment_name = set_code_segment_name;
  s.callee_facts = callee_facts;
  s.float_to_ieee_single = float_to_ieee_single;
  s.distribute_registers = distribute_registers;
  codegen::bind_front_end(s);
}

}  // namespace

void register_intrinsics() {
  CfeData& c = run().cfe;
  CodegenBinding& b = binding();
  b.words = codegen::FrontEndWords();
  b.words.processor_option = c.processor_option;
  codegen::FrontEndServices s = {};
  s.words = &b.words;
  s.add_keyword = add_keyword_M07;
  codegen::bind_front_end(s);
  codegen::init_intrinsics_P40();
  c.intrinsics_registered = b.words.intrinsics_available;
  // Without a pragma that says otherwise, the names are expanded in line.
  if (c.intrinsics_registered) run().pragmas.function_flags |= 0x10000;
}

void init_library_table() {
  CfeData& c = run().cfe;
  CodegenBinding& b = binding();
  b.words = codegen::FrontEndWords();
  b.words.opt_level = c.opt_level;
  b.words.optimize_for_speed = c.opt_speed != 0 ? 1 : 0;
  b.words.memory_model = c.memory_model;
  b.words.processor_option = c.processor_option;
  b.words.target_flags = c.aux_flags;
  bind_services();
  codegen::init_target_P00();
  c.aux_flags = b.words.target_flags;
  object_writer().global.post_opt = post_opt;
  bind_register_hooks_P00();
  // The optimizer's register distribution reaches the code generator's
  // register services and cost model through regvar_X00.
  RegvarHooks& r = regvar_X00();
  r.update_cost = b.regvar.update_cost;
  r.get_reg = b.regvar.get_reg;
  r.get_parent_reg = b.regvar.get_parent_reg;
  r.get_part_reg = b.regvar.get_part_reg;
  r.release_reg = b.regvar.release_xmodule_reg;
  r.class_mask = b.regvar.reg_class_mask;
  r.find_free_part_reg = b.regvar.find_free_part_reg;
  r.is_reg_free = b.regvar.is_reg_free;
  r.take_reg = b.regvar.take_reg;
  r.reg_priority = b.regvar.reg_number;
  r.cost_table = b.regvar.class_costs;
  r.find_reg = find_register;
}

void gen_function_code_P00(CvmRecord* enter, CvmRecord* end) { codegen::gen_function_code_P00(enter, end); }

bool generates_op_P00(std::int32_t op) {
  const codegen::CvmRoutine r = codegen::cvm_routine(op);
  return r != nullptr && r != codegen::gen_CVM_error_P19 && r != codegen::gen_CVM_unimplemented_P20;
}

// The vector entries are laid out before the back end's set-up, and even
// when the module has errors, so the services are bound here as well.
int gen_vector_entry_P00(Am* function_am) {
  bind_services();
  return codegen::gen_vector_entry_P00(function_am);
}

}  // namespace compiler
