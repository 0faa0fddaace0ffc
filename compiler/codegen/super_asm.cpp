/*
 * Prepares the code generator for a module and drives the passes that run once instructions exist.
 * Set-up turns the optimisation level into pass flags and two optional hooks, lets an environment
 * variable take some of them away, then registers the library names and fills the hook table. One
 * of those hooks is post_optimize_graph_P50, which sweeps a table of passes over a function's
 * graph. That table lives in codegen_state(), so set_post_pass_P50 can replace a row after set-up.
 * At module level post_opt_P50 merges function tails, factors common chains and then generates the
 * module code.
 */
#include "compiler/codegen/super_asm.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/codegen/branch_passes.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/cross_jump.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/factoring.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/codegen/library_table.h"
#include "compiler/codegen/live_dead.h"
#include "compiler/codegen/liveness.h"
#include "compiler/codegen/peephole.h"
#include "compiler/codegen/reg_info.h"
#include "compiler/codegen/reg_tracking.h"
#include "compiler/codegen/target_hooks.h"
#include "compiler/codegen/target_passes.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

constexpr const char* kVersion = "4.06";
constexpr const char* kEdition = "A";

// pass_flags by optimisation level 0-9.
constexpr uint32_t kLevelPassFlags[10] = {0, 0, 0, 0, 0x200, 0x200, 0x700, 0x10780, 0x107E0, 0x107FE};

// What each bit of the pass-switch variable switches off.
struct SwitchBit {
  // Tested against the number read from the environment variable, not against pass_flags.
  uint32_t bit;
  uint32_t clears;  // pass_flags bits
  bool tail_call_hook;
  bool jump_target_hook;
};
// Two rows, 0x80 and 0x800, clear the same flag 0x10000. The last two clear no flag and only
// remove a hook.
constexpr SwitchBit kSwitchBits[] = {
    {0x1, 0x200, false, false},    {0x4, 0x100, false, false},   {0x8, 0x400, false, false},
    {0x10, 0x80, false, false},    {0x20, 0x40, false, false},   {0x40, 0x20, false, false},
    {0x80, 0x10000, false, false}, {0x100, 0x10, false, false},  {0x200, 0x8, false, false},
    {0x400, 0x4, false, false},    {0x800, 0x10000, false, false}, {0x1000, 0x2, false, false},
    {0x2000, 0, false, true},      {0x4000, 0, true, false},
};

// The per-function passes; each returns non-zero when it changed the graph.
// A row without a pass of its own reports no change.
int no_change(FlowGraph*) { return 0; }
using Pass = int (*)(FlowGraph*);
using PassRow = PostPassRow;
// Row order is the order within a sweep. run_bit identifies a row in the run mask and in
// set_post_pass_P50, so the bits must stay distinct.
constexpr std::array<PassRow, 9> kPasses = {{
    {0x1, remove_labels_P63},
    {0x2, remove_dead_code_P63},
    {0x4, cross_jump_P63},
    {0x8, peephole_P55},
    {0x10, remove_unneeded_branches_P63},
    {0x20, optimize_register_info_P62},
    {0x40, optimize_with_liveness_P54},
    {0x80, remove_exx_pairs_P51},
    {0x100, remove_dead_instructions_P64},
}};
// Picks out the row that gets one extra run after the sweeps have ended.
constexpr uint32_t kPeepholeBit = 0x8;


// Printing the template through "%s" keeps its own %s for the second snprintf, and the fixed
// indexes 5 and 7 rely on that. The four characters of the version fill the four @ places exactly;
// a longer one would overwrite the text behind them. Model 0 on a processor other than 1 gives
// ?CLZ80L_4_06_L00.
void build_model_symbol(int processor, int model) {
  char tmpl[32];
  std::snprintf(tmpl, sizeof tmpl, "%s", "?CL%s@_@@@@_L00");
  if (model != 0 && model != 1) internal_error_M30("init_super_asm_P50", "Unknown memory model", model, 0);
  tmpl[5] = model == 0 ? 'L' : 'B';
  for (int i = 0; kVersion[i]; ++i) tmpl[7 + i] = kVersion[i] == '.' ? '_' : kVersion[i];
  char* symbol = codegen_state().model_symbol;
  std::snprintf(symbol, sizeof codegen_state().model_symbol, tmpl, processor == 1 ? "64180" : "Z80");
}

// Gives __UCXZ80_V4_06A_WA. Only the first point is replaced, which is enough for a version with
// one point.
void build_switch_variable_name() {
  char* name = codegen_state().switch_variable;
  std::snprintf(name, sizeof codegen_state().switch_variable, "__UCXZ80_V%s%s_WA", kVersion, kEdition);
  if (char* point = std::strchr(name, '.')) *point = '_';
}

// The variable can only take passes and hooks away, so flags and hooks must be set before this
// runs. The number is decimal: 24 is 0x8 + 0x10 and clears 0x400 and 0x80, turning level 7's
// 0x10780 into 0x10300. Text that does not start with a number reads as 0 and changes nothing.
void apply_switch_variable(GraphSettings& s) {
  const char* text = std::getenv(codegen_state().switch_variable);
  if (!text) return;
  const long value = std::strtol(text, nullptr, 10);
  for (const SwitchBit& b : kSwitchBits) {
    if (!(value & b.bit)) continue;
    s.pass_flags &= ~b.clears;
    if (b.tail_call_hook) s.hook_tail_call = nullptr;
    if (b.jump_target_hook) s.hook_jump_target_label = nullptr;
  }
}

void register_library() {
  const FrontEndServices& fe = front_end();
  for (int row = 0; row < kLibraryRows; ++row) {
    const LibraryRow& r = kLibraryTable[row];
    if (!r.name && r.code == 0) break;
    // A row's code must equal its index; row 0 is exempt. The table ends early at a row with
    // neither name nor code.
    if (row != 0 && r.code != row) internal_error_M30("init_super_asm_P50", "illegal index", r.code, row);
    fe.fill_xl_entry(r.name, r.code);
  }
  // The model symbol is registered along with the library names, so build_model_symbol must have
  // run before.
  fe.fill_xl_entry(codegen_state().model_symbol, 0);
}

void install_hooks(GraphSettings& s) {
  s.hook_post_optimize = post_optimize_graph_P50;
  s.hook_invert_conditional = invert_conditional_P53;
  s.hook_make_return = make_return_P53;
  s.hook_call_to_jump = call_to_jump_P53;
  s.hook_make_call = make_call_P53;
  s.hook_locate_patch_graph = locate_patch_graph_P53;
  s.hook_make_jump = make_jump_P53;
  s.hook_set_destination = set_destination_P53;
  s.hook_interferes_with_branch = interfer_with_branch_P53;
  s.hook_new_graph_record = new_jump_info_P51;
  s.hook_free_graph_record = free_jump_info_P51;
  s.hook_size_graph = size_graph_P51;
  s.hook_size_node = size_node_P51;
  s.hook_same_instr = is_same_instr_P51;
  s.hook_instr_hash = instr_hash_P51;
  s.hook_special_call = is_special_call_node_P51;
  s.hook_chain_member = chain_member_P51;
  s.hook_discard_user_node = discard_user_node_P51;
  s.hook_forget_push_pairs = forget_push_pairs_P51;
  s.emit_switch_table = gen_switch_table_P51;
  install_reg_tracking_hooks_P52(s);
  install_liveness_hooks_P54(s);
}

}  // namespace

const char* pass_switch_variable_name() { return codegen_state().switch_variable; }
const char* model_symbol() { return codegen_state().model_symbol; }

void init_super_asm_P50(int processor) {
  // Starts from a fresh copy of the table, so replacements made by set_post_pass_P50 before this
  // call are lost.
  codegen_state().passes = kPasses;
  const int model = front_end().words->memory_model;
  encoder_state().processor = processor;
  encoder_state().memory_model = model;
  build_model_symbol(processor, model);
  reg_info_state().offset_facts_enabled = true;  // memory facts carry offsets
  GraphSettings& s = graph_settings_P60();
  int level = front_end().words->opt_level;
  // The clamp keeps the index inside the ten entries of kLevelPassFlags.
  if (level < 0) level = 0;
  if (level > 9) level = 9;
  s.pass_flags = kLevelPassFlags[level];
  s.hook_tail_call = level >= 8 ? tail_call_P53 : nullptr;
  s.hook_jump_target_label = level == 9 ? jump_label_of_P53 : nullptr;
  build_switch_variable_name();
  apply_switch_variable(s);
  // Recorded after the switch variable was applied, so it holds the reduced flags.
  codegen_state().level_pass_flags = s.pass_flags;
  register_library();
  install_hooks(s);
  s.mode_flags |= 0x10;
  init_P60();
}

void reset_super_asm_P50() {}

// Below level 9 there is one sweep, then the rearrangement, then one more sweep. Level 9 repeats
// sweeps until nothing changes, both before and after the rearrangement. The result is that of the
// closing peephole run alone, not whether the sweeps changed anything.
int post_optimize_graph_P50(FlowGraph* graph) {
  codegen_state().current_graph = graph;
  fold_pushed_constants_P51(graph);
  const bool level9 = front_end().words->opt_level >= 9;
  uint32_t run = 0xFFFF;
  int budget = 1;
  bool after_rearrangement = false;
  codegen_state().first_sweep = true;
  for (;;) {
    uint32_t changed = 0;
    for (const PassRow& p : codegen_state().passes)
      if ((run & p.run_bit) && p.pass(graph)) changed |= p.run_bit;
    codegen_state().first_sweep = false;
    // The next sweep repeats just the passes that reported a change, plus label removal.
    run = changed | 0x1;
    // The sweep after the rearrangement ran with all bits set; this adds the register-information
    // pass to the one that follows it, even if that pass reported no change.
    if (after_rearrangement) {
      run |= 0x20;
      after_rearrangement = false;
    }
    if (!level9) --budget;
    GraphRecord* record = graph->graph_record;
    // GR_REARRANGED makes this happen once per graph record. A graph without a record skips it and
    // leaves the loop below.
    if ((changed == 0 || budget <= 0) && record && !(record->flags & GR_REARRANGED)) {
      record->flags |= GR_REARRANGED;
      record->flags &= ~GR_NO_EXX;
      expand_graph_forms_P51(graph);
      rearrange_code_P51(graph);
      run = 0xFFFF;
      after_rearrangement = true;
      if (!level9) budget = 1;
      continue;
    }
    if (changed == 0 || budget <= 0) break;
  }
  for (const PassRow& p : codegen_state().passes)
    if (p.run_bit == kPeepholeBit) return p.pass(graph);
  return 0;
}

// A run_bit that matches no row has no effect.
void set_post_pass_P50(uint32_t run_bit, int (*pass)(FlowGraph*)) {
  for (PassRow& p : codegen_state().passes)
    if (p.run_bit == run_bit) p.pass = pass ? pass : no_change;
}

void post_opt_P50() {
  if (!(graph_settings_P60().pass_flags & PF_MODULE_END)) return;
  // Merging repeats until a round reports no merge, since one merge can make further tails equal.
  while (merge_function_tails_P63()) {
  }
  factor_common_chains_P63();
  generate_module_code_P61();
}

}  // namespace codegen
