// The code generator's module state: everything a compile run changes, in
// one record that init_target_P00 rebuilds, because the library compiles
// many files in one process.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/live_dead.h"
#include "compiler/codegen/allocation.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/reg_info.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"

namespace compiler {
struct CvmRecord;
}

namespace codegen {

using Cvm = compiler::CvmRecord;
struct Pref;
using CvmRoutine = Voper* (*)(Cvm* cvm, const Pref& pref);
using MoveToPrefFn = Voper* (*)(Voper* v, Pref* pref);
constexpr int kCvmSlots = 107;

// A row of the per-function post-pass driver: its run-mask bit and pass.
struct PostPassRow {
  uint32_t run_bit;
  int (*pass)(FlowGraph* graph);
};

struct RegisterModelState {
  std::array<RegGroup, kConstGroups> const_groups = {};
  RegGroup* free_groups = nullptr;
};

// The instruction records that module-end collection shares, one per form.
constexpr int kSharedInstrs = 19;

// A switch test chain under way: where its value is kept from test to test.
struct CaseChainState {
  const void* chain;  // the chain's shared record
  int16_t low, high;  // the value's registers (high: of a 32-bit value's high word)
  int bits;
  bool flipped;       // the sign bit was flipped for unsigned tests
};

struct CodegenState {
  FlowGraph* current_graph = nullptr;
  void* current_cvm = nullptr;
  int32_t generation_variant = 0;
  // The lowest stack address the recursive descent through an expression
  // may reach on the compiling thread; 0 when unknown.
  uintptr_t stack_floor = 0;
  int32_t de_regvars_allowed = 1;
  int32_t iy_regvars_allowed = 1;
  int32_t cvm_depth = 0;
  // Set when the arguments of a call with its result in HL were removed
  // through DE; the expression statement then frees HL.
  bool cleanup_used_de = false;
  std::vector<CaseChainState> case_chains;
  // Instruction building.
  char model_symbol[32] = {};  // the run-time-model symbol
  int32_t level_pass_flags = 0;  // pass_flags after the level defaults and the switch variable
  FlowNode* patch_node = nullptr;  // remembered by start_patch_P50
  bool first_sweep = false;      // the post-pass driver's first sweep is running
  // Set by the function entry: the register that holds the frame pointer
  // (255: none) and whether the function is generated in one variant only.
  int32_t fp_reg = 255;
  bool single_variant = false;
  // The flow graphs' free lists, queue, memory and settings.
  GraphModuleState graphs;
  // The routine of each dispatched CVM operation, and the passes.
  std::array<CvmRoutine, kCvmSlots> dispatch = {};
  std::array<PostPassRow, 9> passes = {};
  char switch_variable[32] = {};
  RegisterModelState registers;
  std::array<instr_rec*, kSharedInstrs> shared_instrs = {};
  bool ignore_var_bytes = false;  // while function tails are merged
  // Above 0 while make_vop_temp_P20 copies a voper whose registers another
  // reader still holds: the copy may not exchange DE and HL.
  int32_t exchanges_barred = 0;
  VoperLists vopers;
  VariableState variables;
  RegDescState descs;
  AllocState alloc;
  SpillState spill;
  RegInfoState reg_info;
  LiveState live;
  MoveToPrefFn move_to_pref = nullptr;  // installed by the operand placement
  FrameState frame;  // the function being generated
};

CodegenState& codegen_state();
void reset_codegen_state();

}  // namespace codegen
