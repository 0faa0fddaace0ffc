// What the code generator uses of the compiler front end besides its output
// services (compiler/encoder/front_end_output.h): the module words it reads
// and writes, labels, the CVM insertion point, library entries, memory and
// the error reports. The compiler binds its own services; the code
// generator's test harness binds fakes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/frontend/cvm.h"
#include "compiler/frontend/function_records.h"

namespace codegen {

// The intermediate-code record is the front end's: one layout for the
// whole compiler. The code generator reads its fields through these names:
// an operator's operands are CVMs, `value` is the op's datum (a constant,
// or a pointer to an address record, line record, label am or floating
// value), `aux` the second number (a step, an offset, a source parst).
using Cvm = compiler::CvmRecord;
inline Cvm* cvm_left(const Cvm* c) { return static_cast<Cvm*>(c->left); }
inline Cvm* cvm_right(const Cvm* c) { return static_cast<Cvm*>(c->right); }
inline void* cvm_pointer(const Cvm* c) { return reinterpret_cast<void*>(c->value); }
inline int32_t cvm_constant(const Cvm* c) { return static_cast<int32_t>(c->value); }
inline void set_cvm_pointer(Cvm* c, const void* p) { c->value = reinterpret_cast<intptr_t>(p); }
constexpr int32_t kCvmLabel = -3, kCvmLineMarker = -126;

// The operand record of a direct-address (-179) or relative-address (-182)
// load is the front end's: its load count becomes a voper's uses_left, its
// 16-bit word uses_left_2.
using AddressRecord = compiler::AddressRecord;

// The line record of a line marker: the first two words of the front
// end's source-position record.
struct LineRecord {
  const char* file;
  intptr_t line;
};

// The front end's words of a compile run.
struct FrontEndWords {
  int32_t opt_level = 3;           // 0-9
  int32_t optimize_for_speed = 0;  // 1 after "-s", 0 after "-z"
  int32_t memory_model = 0;        // 0 large, 1 banked
  int32_t processor_option = 0;    // 1: HD64180
  int32_t asm_output_flag = 0;
  int32_t promable_option = 0;
  int32_t target_flags = 0;
  int32_t default_data_attrs[3] = {0, 0, 0};
  int32_t default_function_attr = 0;
  int32_t default_pointer_attr = 0;
  int32_t current_line = 0;
  const char* current_file = nullptr;
  int32_t intrinsics_available = 0;  // 1 once the intrinsic names are entered
};

// A label am as the flow graph reads it (the front end's record behind it).
struct LabelInfo {
  int32_t kind;                // -2 for a local label
  int32_t number;              // module-wide label number
  int32_t ref_count;
  const void* defining_cvm;    // null for labels the code generator made
  int16_t label_state;
};

// The optimizer's hook records, as far as the code generator fills them.
struct GlobalHooks {
  void (*post_opt)();
};
struct RegDesc;
struct RegClassCost;

// One use of a register-variable candidate as the optimizer asks about it:
// the CVM that loads the variable (its parent consumes the value), and the
// answer, the classes possible at this use and a cost per class (negative:
// a saving; 999: unusable; a cost not set keeps the optimizer's value).
struct RegvarUse {
  Cvm* use_cvm;
  uint32_t class_mask;
  int16_t cost[7];  // classes 1, 2, 4, 8, 16, 32, 64
};

// regvar_X00: the optimizer's register-variable record, as far as the code
// generator fills it (its services, its cost hook and table) and reads it.
struct RegvarHooks {
  void (*update_cost)(RegvarUse* use);
  int (*get_reg)(RegDesc** out, uint32_t class_mask);
  int (*get_parent_reg)(RegDesc** d, uint32_t class_mask, int n);
  int (*get_part_reg)(RegDesc** d, uint32_t class_mask, int n);
  void (*release_xmodule_reg)(RegDesc* d);
  uint32_t (*reg_class_mask)(RegDesc* d);
  int (*find_free_part_reg)(RegDesc** d, uint32_t class_mask);
  int (*is_reg_free)(RegDesc* d);
  int (*take_reg)(RegDesc* d);
  int (*reg_number)(RegDesc* d);
  const RegClassCost* class_costs;  // seven rows, one per class
  void* regvar_list;  // the register variables the optimizer chose
  // The parameters that arrive in registers, as the function entry
  // describes them to the distribution: reg_param_count entries.
  const compiler::RegParamDesc* reg_param_desc;
  uint16_t reg_param_count;
  void (*clear_param_word_a)(void* context, Cvm* cvm, void* record);
  void (*clear_param_word_b)(void* context, Cvm* cvm, void* record);
  void (*function_info_hook)();
  void (*function_info_hook_2)();
  int (*optimizer_query)();
  int (*allow_narrowing)(Cvm* tree, void* ignored, int16_t size);
  uint16_t target_options;  // bit 15: narrowing through allow_narrowing
  int (*intrinsic_effects)(Cvm* call);  // 1: an effect of its own; 2: may write memory
};
// The front end's hook slots that the code generator fills.
struct TargetHookSlots {
  int (*target_option)(const char* letters);
  // The modifier node's kind and the function type's memory attribute word.
  int (*function_modifier_conflict)(int32_t modifier_kind, uint32_t function_attr);
  int (*predefined_pointer_type)(int32_t* pointer_parst, int32_t* simple_type);
};

// What the code generator reads of a function am.
struct FunctionAmInfo {
  uint32_t type_attr;  // the function type's attribute word
  uint32_t flags;      // the function-information flags (0x10 "interrupt")
};

// What the code generator reads of a data object's am for its variable
// record: the type reduced to its basic parst (33 union, 34 struct, 0 no
// type or another code of 32 or more), its byte size, and its attributes.
struct ObjectInfo {
  int16_t parst;
  uint32_t byte_size;
  int32_t kind;     // the am's kind word: 0 a nameless object
  int32_t value;    // the am's value word: 100000000 and up for automatics
  uint16_t flags;   // the am's flag word; bit 15 marks a tracked aggregate
  bool is_volatile;
  bool is_sfr;
  bool is_struct_result;  // the hidden result-address parameter
  bool address_taken;     // a pointer to the object may exist
  bool points_to_volatile;  // a pointer, or an array of pointers, to a volatile object
};

// One entry of a function's variable list (parameters first, then locals):
// its am, offset word (locals from 100000000, parameters negative), kind
// word (0 frame, 1 parameter, 3 register) and reduced parst.
struct FunctionVariable {
  const void* am;
  int32_t offset;
  int32_t kind;
  int16_t parst;
};

// What the code generator reads of a function's entry record (-144).
struct FunctionFacts {
  const char* name;
  int32_t frame_size;    // bytes of locals
  int32_t has_params;
  const void* return_label;
  int32_t return_count;  // return statements of the function
  uint32_t attr;         // memory attribute word (0x210 non-banked, 0x220 banked)
  uint32_t flags;        // information flags: 0x8 monitor, 0x10 interrupt, ...
  int32_t using_value;   // the interrupt modifier bits given with "using"
  bool is_static;
  bool has_ellipsis;
  int16_t result_parst;  // reduced; 33 union, 34 struct, 0 void
  const void* result_pointer_am;  // the hidden result address of a struct result
  const FunctionVariable* vars;
  int32_t var_count;
};

struct FrontEndServices {
  FrontEndWords* words;
  GlobalHooks* global;
  RegvarHooks* regvar;
  TargetHookSlots* hooks;
  // Arena memory that lives for the whole compile; never freed.
  void* (*allocate)(size_t bytes);
  // A new label am: kind -2, value 0, the next label number, reference count 0.
  const void* (*new_label)(int a, int b);
  LabelInfo (*label_info)(const void* am);
  void (*set_label_ref_count)(const void* am, int32_t count);
  void (*set_am_value)(const void* am, int32_t value);
  void (*insert_label_rec)(const void* am);
  void (*end_machine_rec)();
  // The next CVM to translate (debug CVMs and removed labels skipped); null
  // after the module's last.
  Cvm* (*next_cvm)(Cvm* cvm);
  void* (*get_current_cvm)();
  void (*set_current_cvm)(void* cvm);
  // With a null name: allocates entries 0 to number.
  void (*fill_xl_entry)(const char* name, int number);
  FunctionAmInfo (*function_info)(const void* am);
  // Appends a CVM that carries output data (op -110 a byte, -107 an am's address).
  void (*make_cvm_op)(int32_t op, int32_t size, int32_t value, const void* am, void* extra);
  ObjectInfo (*object_info)(const void* am);
  void (*mark_object_tracked)(const void* am);  // sets bit 15 of the flag word
  void (*report_error)(int number);
  // Error 154 with the code generator's own text.
  void (*report_error_text)(int number, const char* text);
  FunctionFacts (*function_facts)(const Cvm* enter);
  // What a call (-134) knows of its callee: the name of one called
  // directly, its attribute word and information flags (0x2 declared with
  // a prototype), static, ellipsis and the result's reduced parst.
  FunctionFacts (*callee_facts)(const Cvm* call);
  // The am of a run-time library routine's symbol: made at its first use,
  // and by ref_library_symbol also marked as referenced by the module.
  const void* (*library_symbol)(int code);
  const void* (*ref_library_symbol)(int code);
  // Changes only the default code segment name.
  void (*set_code_segment_name)(const char* name);
  void (*fatal_abort)();
  // Enters a built-in function name with its number in the scanner's table.
  void (*add_keyword)(const char* name, int number);
  // The IEEE single-precision pattern of a float constant's internal value.
  uint32_t (*float_to_ieee_single)(const void* real);
  // The register distribution of the function being entered: chooses its
  // register variables (through the services, the cost hook and the
  // parameter descriptions of `regvar`) and, when asked, lays out the
  // locals that stay in the frame. Afterwards regvar->regvar_list holds
  // the chosen variables: copies of frame-address loads (-182) linked by
  // `next`, whose address records carry kAddressInRegister, a register
  // count of 1 and the register; a parameter also kAddressParameter.
  // Returns the frame size of the locals. Null: no register variables.
  int32_t (*distribute_registers)(Cvm* enter, bool layout_locals, bool large_frame);
  // The debugger's place of a variable of the function being generated:
  // kind 3, a register variable whose location is its register's debugger
  // code.
  void (*set_variable_location)(const void* am, int32_t kind, int32_t location);
};

void bind_front_end(const FrontEndServices& services);
const FrontEndServices& front_end();

}  // namespace codegen
