// The function being generated: what the code generator reads of its entry
// record, the current function record that the entry fills and every
// routine reads (frame sizes, register parameters, masks), and the frame
// state that the entry and the exit share.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/codegen/front_end.h"
#include "compiler/codegen/registers.h"

namespace codegen {

struct FlowNode;
struct RegRef;
struct Voper;

// Information flags of a function (the function-information record).
constexpr uint32_t FI_MONITOR = 0x8, FI_INTERRUPT = 0x10, FI_VECTOR = 0x20, FI_USING = 0x40,
                   FI_NO_LAYOUT = 0x100, FI_BANK_REACHABLE = 0x400, FI_C_TASK = 0x100000,
                   FI_VERSION_3 = 0x200000, FI_REALLY_NON_BANKED = 0x400000;
// Interrupt modifier bits.
constexpr int16_t IM_ALTERNATE_SET = 0x1, IM_NMI = 0x2, IM_PLAIN_RET = 0x8;
// Offset words of locals start here; parameters have negative ones.
constexpr int32_t kLocalBase = 100000000;

// A variable that lives in a register for the whole function.
struct RegisterVariable {
  const void* am;
  int16_t reg;
};

struct CurrentFunction {
  const FunctionFacts* info = nullptr;
  const FunctionVariable* vars = nullptr;
  int32_t var_count = 0;
  void* regvar_list = nullptr;
  int32_t frame_size = 0;  // F
  Cvm* enter_cvm = nullptr;
  int32_t has_params = 0;
  const void* return_label = nullptr;
  int32_t single_variant = 0;
  int32_t int_kind = 0;
  uint16_t returns_left = 0;
  int16_t fn_kind = 0;
  int16_t int_modifiers = 0;
  int32_t parm_area_init = 0;  // P
  int32_t parm_area = 0;       // R
  int32_t ret_addr_size = 2;   // A
  int16_t saved_by_entry = 0;
  LocMask no_save_regs = 0;
  LocMask prologue_kills = 0;
  LocMask parm_regs = 0;
  int16_t has_calls = 0;
  FlowNode* frame_point = nullptr;
  FunctionVariable hidden_result = {};  // the result address of a struct function
  FunctionFacts facts = {};             // what the entry record said
  compiler::RegParamDesc reg_param_desc[2] = {};  // the parameters that arrive in registers
  std::vector<RegisterVariable> regvars;          // in the order of the optimizer's list
};

// The state the entry and the exit of one attempt share, and the module's
// banked and non-banked flags.
struct FrameState {
  CurrentFunction records[2];
  int current = 0;
  FlowNode* epilogue_point = nullptr;
  FlowNode* save_point = nullptr;
  RegRef* fp_lock = nullptr;
  FlowNode* parm_push[2] = {};  // PUSH DE, PUSH BC of the inline prologue
  const void* pushed_parm[2] = {};
  FlowNode* frame_size_word = nullptr;
  struct LabelChange {
    const void* label;
    int change;
  };
  std::vector<LabelChange> label_log;
  bool module_has_banked = false;
  bool module_has_non_banked = false;
};

FrameState& frame_state();
CurrentFunction& current_function();

}  // namespace codegen
