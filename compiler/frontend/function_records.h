// The records the front end's back-end pass, the optimizer and the code
// generator share for every function: the function-entry record (op -144)
// and what its value becomes, the function-information record (FuncInfo)
// with its parameter records, the address record of the address loads, and
// the two hook records global_X00 and regvar_X00. The header holds types
// only, so every stage can include it without linking the front end.
//
// Hand-off: after the optimizer's optimize_function the entry record's
// value is the FuncInfo of the function (never the function am again); the
// function am is FuncInfo::function_am. Every call record (-134) gets its
// own FuncInfo in value once map_call_parameters has run.
#pragma once

#include <cstdint>

#include "compiler/frontend/cvm.h"

namespace codegen {
struct RegDesc;
struct RegClassCost;
struct RegvarUse;
}  // namespace codegen

namespace compiler {

struct Am;
struct FunctionDescriptor;
struct LocalRecord;

// The ops of the statement trees that every stage names.
enum TreeOp : std::int32_t {
  kOpLineMarker = -126,
  kOpCall = -134,
  kOpJump = -135,
  kOpJumpIfZero = -136,
  kOpJumpIfNotZero = -137,
  kOpFunctionEnter = -144,
  kOpReturn = -145,
  kOpFunctionEnd = -146,
  kOpConversion = -170,
  kOpConstant = -178,
  kOpStaticAddress = -179,
  kOpFrameAddress = -182,
  kOpArgument = -186,
  kOpStructArgument = -187,
  kOpDiscard = -190,
  kOpLoadIndirect = -193,
  kOpStore = -194,
  kOpPointerAdd = -204,
  kOpPointerSubtract = -205,
  kOpQmarkIfZero = -229,     // ?: whose condition jumps on zero to the second value
  kOpQmarkIfNotZero = -230,  // ?: whose condition jumps on non-zero
  kOpControlExpression = -232,
  kOpSequence = -234,
};

// A load (-193) or a field's load (-181) whose object is volatile, however
// its address is reached, carries kRecordVolatile: the read is an effect of
// its own.
inline bool is_volatile_load(const CvmRecord* r) {
  return (r->op == kOpLoadIndirect || r->op == -181) && (r->flags & kRecordVolatile) != 0;
}

// The operand of an address load (-179 static, -182 frame) in the tree form.
struct AddressRecord {
  std::int32_t load_count;
  std::uint16_t word;
  std::uint16_t mark;
  Am* am;
  std::uint32_t kind;  // AddressKind bits
  std::int32_t reg_count;     // of a register variable
  std::int32_t reg_number;
  std::int32_t reg_number_2;
  std::int32_t size;    // of a structure or array object
  std::int32_t extent;  // the optimizer's size word of label ams
};

enum AddressKind : std::uint32_t {
  kAddressParameterArg = 0x1,  // in a call's parameter record: a variadic argument
  kAddressInRegister = 0x800,
  kAddressTaken = 0x8000,
  kAddressStructure = 0x8100,
  kAddressArray = 0x8200,
  kAddressParameter = 0x10000,  // a parameter; it also has a frame copy
};

// The function-information record of the function being compiled (value
// of its -144 record) and of every call (value of the -134 record).
struct FuncInfo {
  FunctionDescriptor* function_type;
  // The register-variable pass's lists of the function being compiled.
  void* locals_sizes;
  void* params_sizes;
  void* locals_tree;
  void* params_tree;
  void* candidates;
  LocalRecord* frame_list;  // the function's local objects, newest first
  void* class_entries;
  void* assignments;
  // Parameter records: CVM records -186 {parst, aux = argument number} or
  // -187 {parst = argument number, aux = size}, value = an AddressRecord;
  // linked by next in declaration order (a call's in chain order).
  CvmRecord* params;
  Am* function_am;  // the function, or the callee of a direct call; null for an indirect call
  std::int32_t frame_size;
  std::uint16_t vector;  // copied from the function descriptor
  std::uint16_t bank;
  std::uint32_t function_flags;  // the descriptor's flags word
  std::uint16_t flags;           // FuncInfoFlag bits
  std::uint16_t pointer_parst;   // code pointer parst 24..31
  std::uint16_t result_parst;
  std::uint16_t temp_count;
  CvmRecord* scope_cvm;  // the -123 record, or null
  std::int32_t max_scope;
  std::int32_t opt_level;
};

enum FuncInfoFlag : std::uint16_t {
  kFuncInfoCompiled = 0x4,       // the function being compiled, not a call
  kFuncInfoHiddenResult = 0x8,   // a hidden result address is argument 0
  kFuncInfoAllInRegisters = 0x10,
  kFuncInfoEllipsis = 0x20,
  kFuncInfoSetjmp = 0x40,
};

// The -144 record before the optimizer: value = the function's am.
inline Am* function_entry_am(const CvmRecord* enter) { return reinterpret_cast<Am*>(enter->value); }
// The -144 record (and a mapped call) after the optimizer: value = FuncInfo.
inline FuncInfo* function_info(const CvmRecord* record) { return reinterpret_cast<FuncInfo*>(record->value); }
inline AddressRecord* address_record(const CvmRecord* load) { return reinterpret_cast<AddressRecord*>(load->value); }

// global_X00: the hooks of the back-end pass, in member order; an empty
// member is skipped.
struct GlobalHooks {
  void (*post_opt)(CvmRecord* module_end);
  void (*optimize_function)(CvmRecord* enter);
  void (*module_start)();
  void (*module_end)();
  void (*function_done)(CvmRecord* enter);
  void (*call_hook)(CvmRecord* call, CvmRecord* enter);
  int (*argument_order_filter)(CvmRecord* call);
  void (*map_call_parameters)(CvmRecord* call);
};

// One parameter that arrives in a register, as the function entry
// describes it in regvar_X00.reg_param_desc for the register distribution.
struct RegParamDesc {
  std::uint32_t register_kind;  // bit n: the parameter arrives in register n
  std::uint16_t register_count;
  std::int16_t costs[7];        // the initial cost per register class
  Am* am;                       // the parameter
};

// regvar_X00: the code generator's register services, cost model, hooks
// and option bits, in member order; the code generator fills them and the
// optimizer calls them.
struct RegvarHooks {
  void (*update_cost)(codegen::RegvarUse* use);
  int (*get_reg)(codegen::RegDesc** out, std::uint32_t class_mask);
  int (*get_parent_reg)(codegen::RegDesc** d, std::uint32_t class_mask, int n);
  int (*get_part_reg)(codegen::RegDesc** d, std::uint32_t class_mask, int n);
  void (*release_reg)(codegen::RegDesc* d);
  std::uint32_t (*class_mask)(codegen::RegDesc* d);
  int (*find_free_part_reg)(codegen::RegDesc** d, std::uint32_t class_mask);
  int (*is_reg_free)(codegen::RegDesc* d);
  int (*take_reg)(codegen::RegDesc* d);
  int (*reg_priority)(codegen::RegDesc* d);
  const codegen::RegClassCost* cost_table;  // seven rows, one per class
  void* reg_param_desc;                     // the parameters that arrive in registers
  CvmRecord* reg_var_list;                  // the register variables chosen for the function
  std::uint16_t reg_param_desc_count;       // 0..2
  void (*clear_param_word_a)(FuncInfo* info, CvmRecord* param, void* candidate);
  void (*clear_param_word_b)(FuncInfo* info, CvmRecord* param, void* candidate);
  void (*function_info_hook)(FuncInfo* info);
  void (*function_info_hook_2)(FuncInfo* info);
  int (*optimizer_query)(FuncInfo* info, CvmRecord* argument, CvmRecord* before);
  std::int16_t (*accepts_cvm)(CvmRecord* cvm);
  int (*intrinsic_effects)(CvmRecord* call);
  // What keeping the expression's value in a temporary is worth: given
  // its first occurrence and the number of occurrences; 0 = not worth it.
  int (*profit_hook)(CvmRecord* occurrence, int count);
  FuncInfo* current_function;
  void (*after_optimize)(CvmRecord* enter);
  int (*allow_narrowing)(CvmRecord* tree, void* ignored, std::int16_t size);
  int (*allow_narrowing_range)(CvmRecord* tree, std::uint32_t from, std::uint32_t to);
  int (*accepts_and_mask)(CvmRecord* cvm);
  std::uint16_t target_options;  // RegvarOption bits
  // The descriptor of register `number` (null when there is none), free
  // or not; the distribution finds a register parameter's arrival
  // register through it.
  int (*find_reg)(codegen::RegDesc** out, int number);
};

enum RegvarOption : std::uint16_t {
  kTargetWidensCompound = 0x0001,
  kTargetRebuildsQmark = 0x0004,
  kTargetNarrowing = 0x8000,
};

// The code generator's function generation: the entry record (its value a
// FuncInfo) and the function-end record of the function's trees.
using GenerateFunction = void (*)(CvmRecord* enter, CvmRecord* end);

}  // namespace compiler
