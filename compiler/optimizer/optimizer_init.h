// The global optimizer's entry points: the module set-up that registers it
// with the back-end pass, the per-function driver with its pass pipeline,
// the function-information records and the constant-conversion walk.
#pragma once

#include <cstdint>

#include "compiler/frontend/function_records.h"

namespace optimizer {

using compiler::CvmRecord;
using compiler::FuncInfo;

// Registers " GL1.06V" and fills global_X00's optimizer members.
void optimizer_init_X00();

// The pass-selection words of the current function: bit n of opt_flags is
// the letter 'A'+n, of opt_flags2 the letter 'a'+n.
struct OptimizerFlags {
  std::uint32_t opt_flags = 0;
  std::uint32_t opt_flags2 = 0;
  int level = 0;
};
OptimizerFlags& optimizer_flags();

inline constexpr std::uint32_t letter(char c) {
  return c >= 'a' ? 1u << (c - 'a') : 1u << (c - 'A');
}

// The defaults of a level are the XOR of the table entries up to it, so an
// explicitly given letter toggles its default.
inline constexpr std::uint32_t level_flags[10] = {0, 0, 0, 0x90107, 0x28, 0x1000, 0x4000, 0, 0, 0x28000};
inline constexpr std::uint32_t level_flags2[10] = {0, 0, 0, 0x804, 0x21002, 0, 0, 0, 0x8, 0};

// The words of a function compiled at the level with the given letters.
OptimizerFlags function_flags(int level, std::uint32_t upper, std::uint32_t lower, bool speed, bool size);

// What the pipeline's gates read besides the letters.
struct PipelineTarget {
  std::uint16_t target_options = 0;
  bool accepts_cvm = false;
  bool profit_hook = false;
};
// Bit n set: the pass of row n (1..12) of the pipeline table runs. A pure function of its inputs.
std::uint32_t pipeline_passes(const OptimizerFlags& flags, const PipelineTarget& target);

void optimize_function_X00(CvmRecord* enter);
void run_passes_X00(CvmRecord* enter);

// Function information and parameter mapping.
FuncInfo* get_func_info_rec(compiler::FunctionDescriptor* function, int pointer_parst);
FuncInfo* setup_function_info_X21(CvmRecord* enter);
void map_call_parameters_X21(CvmRecord* call);
CvmRecord* get_fake_param_X21(FuncInfo* info, int argument);
int count_fixed_params_X21(FuncInfo* info);
void check_setjmp_X21(FuncInfo* info);

// Constant conversions and pointer-offset parsts.
void fold_constant_casts_X30(CvmRecord* first);
int set_offset_parst_X30(CvmRecord* record, int parst);

// The passes of the pipeline built so far.
void fix_float_parameters_X01(CvmRecord* first);
void count_address_loads_X07(CvmRecord* first);
void sum_statement_costs_X01(CvmRecord* first);

}  // namespace optimizer
