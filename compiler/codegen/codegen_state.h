// The code generator's module state: everything a compile run changes, in
// one record that init_target_P00 rebuilds, because the library compiles
// many files in one process.
#pragma once

#include <cstdint>

namespace codegen {

struct FlowGraph;

struct CodegenState {
  FlowGraph* current_graph = nullptr;
  void* current_cvm = nullptr;
  int32_t generation_variant = 0;
  int32_t de_regvars_allowed = 1;
  int32_t iy_regvars_allowed = 1;
  int32_t cvm_depth = 0;
  // Instruction building.
  char model_symbol[32] = {};
  int32_t level_pass_flags = 0;  // pass_flags after the level defaults and the switch variable
};

CodegenState& codegen_state();
void reset_codegen_state();

}  // namespace codegen
