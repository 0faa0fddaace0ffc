// Register allocation: the best free register by priority, taking and
// releasing registers, the nesting of statement-level CVM expressions, and
// register variables that give way for one expression (saved by PUSH/POP
// around it) or for the whole function (a restart).
#pragma once

#include <cstdint>

#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/registers.h"

namespace codegen {

struct FlowNode;
struct Voper;
struct Pref;

struct AllocState {
  int32_t cvm_nest_count = 0;
  FlowNode* expression_mark = nullptr;
  LocMask spilled_regs_mask = 0;
  bool regs_short_flag = false;
  // Of the current function: registers that hold register variables now,
  // every register it used, and what its DE and IY register variables save.
  LocMask regvar_mask = 0;
  LocMask used_regs = 0;
  int32_t de_regvar_profit = 0;
  int32_t iy_regvar_profit = 0;
};

// Codes a restart carries: the register family that must lose its
// register variables.
constexpr int kRestartDE = 2, kRestartIY = 9;
[[noreturn]] void restart_P20(int reg);

int16_t get_reg_P20(int r, RegRef** first, RegRef** second);
void release_reg_P20(RegRef** ref);
void flush_reg_P20(int r);
[[noreturn]] void lock_not_released_P20(const RegRef* ref);
void release_all_reg_refs_P20();
int possible_to_get_reg_P20(int r);
int any_reg_gettable_P20(LocMask mask);
int group_has_gettable_reg_P20(const RegGroup* group);
int reg_in_use_P20(int r);
int16_t find_best_free_reg_P20(LocMask mask, uint32_t limit, uint32_t* priority);
int16_t find_free_reg_P20(LocMask mask, uint32_t limit, bool expand);
int16_t get_one_reg_of_P20(LocMask mask, bool expand, bool must, RegRef** first, RegRef** second);
int16_t find_regs_from_group_P20(const Voper* v, const RegGroup* group, int16_t* second);
int16_t get_reg_from_group_P20(const RegGroup* group, RegRef** ref);
LocMask regs_at_level_P20(uint32_t level);
int16_t get_reg_exclude_voper_P20(LocMask mask, const RegGroup* group, const Voper* a, const Voper* b,
                                  RegRef** first, RegRef** second);
void get_required_regs_P20(const Pref* p1, const Pref* p2, int16_t* r1, int16_t* r2);
void load_required_reg_P20(const Pref* p1, const Pref* p2);
LocMask preferred_regs_P20(LocMask mask, const Pref* pref, bool keep);
RegGroup* intersect_groups_P20(const RegGroup* group, RegGroup* out, const RegGroup* other, LocMask mask, bool keep);

void start_cvm_expression_P20();
void end_cvm_expression_P20();
void end_cvm_expression_at_jump_P20();
void reset_cvm_expression_P20();
void push_aside_regvars_P20(int r);

}  // namespace codegen
