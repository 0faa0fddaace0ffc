// The per-function driver and the pass pipeline. Each pass of the pipeline
// is a row of one table: its gate and its pass; a pass that a later part
// of the optimizer builds is an empty member until it lands.
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/run_context.h"
#include "compiler/optimizer/function_model.h"
#include "compiler/optimizer/hook_passes.h"
#include "compiler/optimizer/narrowing.h"
#include "compiler/optimizer/optimizer_init.h"
#include "compiler/optimizer/tree_utils.h"

namespace optimizer {
namespace {

using compiler::RegvarHooks;

// Overwritten by optimize_function_X00 for each function before its passes run.
OptimizerFlags g_flags;

enum Gate {
  kAlways,
  kLetterI,
  kLetterQ,
  kRebuildQmark,
  kNarrowing,
  kAcceptsCvm,
  kLetterB,
  kProfit,
};

struct PipelineRow {
  int number;
  Gate gate;
  void (*pass)(CvmRecord* first);
};

// Table order is run order: row 3 shrinks ?: records before row 4 turns them into statements.
// Numbers must stay unique and below 32, since each is a bit of a 32-bit mask.
constexpr PipelineRow kPipeline[] = {
    {1, kAlways, fix_float_parameters_X01},
    {2, kLetterI, remove_dummy_statements_X03},
    {3, kLetterQ, shrink_qmarks_X03},
    {4, kRebuildQmark, rebuild_qmark_X30},
    {5, kNarrowing, narrow_integers_mode0_X31},
    {6, kAcceptsCvm, expand_bit_fields_X30},
    {7, kNarrowing, narrow_integers_mode1_X31},
    {8, kLetterB, block_passes_X06},
    {9, kAcceptsCvm, expand_read_modify_write_X30},
    {10, kProfit, expression_temporaries_X30},
    {11, kAlways, count_address_loads_X07},
    {12, kAlways, sum_statement_costs_X01},
};

bool open(Gate gate, const OptimizerFlags& f, const PipelineTarget& t) {
  switch (gate) {
    case kAlways: return true;
    case kLetterI: return (f.opt_flags & letter('I')) != 0;
    case kLetterQ: return (f.opt_flags & letter('Q')) != 0;
    case kRebuildQmark: return (t.target_options & compiler::kTargetRebuildsQmark) != 0;
    case kNarrowing: return (t.target_options & compiler::kTargetNarrowing) != 0 && (f.opt_flags & letter('I')) != 0;
    case kAcceptsCvm: return t.accepts_cvm;
    case kLetterB: return (f.opt_flags & letter('B')) != 0;
    // No level's default words contain 'e', so this row needs the letter given explicitly as well
    // as the target's hook.
    case kProfit: return (f.opt_flags2 & letter('e')) != 0 && t.profit_hook;
  }
  return false;
}

}  // namespace

OptimizerFlags& optimizer_flags() { return g_flags; }

OptimizerFlags function_flags(int level, std::uint32_t upper, std::uint32_t lower, bool speed, bool size) {
  OptimizerFlags f{upper, lower, level};
  // A level below 0 takes no defaults and one above 9 takes those of 9, while f.level keeps the
  // number given. At level 3 the upper word's defaults are 0x90107; an explicit 'I' (0x100) makes
  // that 0x90007, which closes rows 2, 5 and 7.
  for (int i = level < 0 ? -1 : level > 9 ? 9 : level; i >= 0; --i) {
    f.opt_flags ^= level_flags[i];
    f.opt_flags2 ^= level_flags2[i];
  }
  // Set after the XOR, so speed and size can only turn their letters on, not toggle them off.
  if (speed) f.opt_flags |= letter('S');
  if (size) f.opt_flags |= letter('Z');
  return f;
}

// Rows 1, 11 and 12 have no condition, so the smallest result is 0x1802; bit 0 stays clear.
std::uint32_t pipeline_passes(const OptimizerFlags& flags, const PipelineTarget& target) {
  std::uint32_t rows = 0;
  for (const PipelineRow& s : kPipeline)
    if (open(s.gate, flags, target)) rows |= 1u << s.number;
  return rows;
}

void optimize_function_X00(CvmRecord* enter) {
  const compiler::CfeData& c = compiler::run().cfe;
  g_flags = function_flags(c.opt_level, c.opt_upper_mask, c.opt_lower_mask, c.opt_speed != 0, c.opt_size != 0);
  FuncInfo* info = setup_function_info_X21(enter);
  info->opt_level = g_flags.level;
  fold_constant_casts_X30(enter->next);
  run_passes_X00(enter);
  if (RegvarHooks& r = compiler::regvar_X00(); r.after_optimize != nullptr) r.after_optimize(enter);
}

void run_passes_X00(CvmRecord* enter) {
  const RegvarHooks& r = compiler::regvar_X00();
  const PipelineTarget target{r.target_options, r.accepts_cvm != nullptr, r.profit_hook != nullptr};
  // The mask is settled before the first pass, so a pass that changed the flags would not open or
  // close a later row.
  const std::uint32_t rows = pipeline_passes(g_flags, target);
  // enter->next is read afresh for each row, because a pass may insert statements ahead of the
  // first one or delete it.
  for (const PipelineRow& s : kPipeline)
    if ((rows & (1u << s.number)) != 0 && s.pass != nullptr) s.pass(enter->next);
}

}  // namespace optimizer
