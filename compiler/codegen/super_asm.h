// The module set-up of instruction building (processor, memory model,
// run-time-model symbol, the passes by level and the pass-switch variable,
// the run-time library registration, the graph hooks) and the post-pass
// drivers of a function and of the module's end.
#pragma once

#include <cstdint>

namespace codegen {

struct FlowGraph;

void init_super_asm_P50(int processor);
void reset_super_asm_P50();
int post_optimize_graph_P50(FlowGraph* graph);
void post_opt_P50();

// Puts a pass in the post-pass driver's row of that run-mask bit (0x1
// remove_labels ... 0x100 remove_dead_instructions) for this run; null puts
// back the pass that reports no change.
void set_post_pass_P50(uint32_t run_bit, int (*pass)(FlowGraph*));

// The name of the pass-switch variable and the run-time-model symbol.
const char* pass_switch_variable_name();
const char* model_symbol();

}  // namespace codegen
