// Operand binding: register vopers and temporaries, their register
// references, and handing vopers back when their last use is consumed.
#pragma once

#include <cstdint>

#include "compiler/codegen/registers.h"

namespace compiler {
struct CvmRecord;
}

namespace codegen {

struct RegRef;
struct Voper;

Voper* new_temp_voper_P20();
Voper* make_reg_voper_P20(RegRef* ref0, RegRef* ref1, int16_t parst);
void copy_voper_attrs_P20(Voper* dst, const Voper* src);
void alloc_vop_regs_P20(Voper* v, RegRef* home_ref);
void clone_vop_regs_P20(Voper* dst, const Voper* src, bool registers_only);
RegRef* clone_reg_ref_P20(RegRef* ref);
void release_vop_regs_P20(Voper* v);
Voper* find_voper_with_reg_P20(int r, Voper* after);
bool is_on_reg(const Voper* v, int part, int r);
uint32_t voper_priority_P20(const Voper* v);
void set_register_priority_P20(Voper* v, uint32_t priority);
void release_voper_P20(Voper* v);
void uncache_voper_P20(Voper* v);
// Before a variable's voper leaves its registers: the references that its
// logged spill records hold (every one but the caller's) are spilled.
void spill_other_references_P20(Voper* v, const char* function);
void point_home(Voper* v);
void leave_operand_P20();
LocMask voper_reg_mask_P20(const Voper* v);
int16_t parst_bits(int16_t parst);

}  // namespace codegen

namespace codegen {

struct Pref;
using Cvm = compiler::CvmRecord;

// Moves a voper into the group of a requirement: the operand placement
// installs it for the run.
using MoveToPrefFn = Voper* (*)(Voper* v, Pref* pref);
void set_move_to_pref_hook(MoveToPrefFn move);

void init_pref_P20(Pref* pref, RegGroup* group, int16_t usage, int16_t parst);
RegGroup* restricted_group_vop_P20(const RegGroup* group, const Voper* v, bool must);
void uncache_regs_P20(LocMask mask);
void uncache_vopers_P20(const Voper* except);
void invalidate_voper_P20(Voper* v);
int can_be_changed_P20(const Voper* first, const Voper* last);
Voper* change_register_P20(Voper* first, Voper* last);
Voper* make_vop_temp_P20(Voper* v, Pref* pref, bool force);
int vop_member_of_pref_P20(Voper* v, Pref* pref);

}  // namespace codegen

namespace codegen {

Voper* null_voper_P20(Pref* pref, int16_t parst);
RegRef* clone_child_P20(RegRef* ref, int r);
int same_register_P20(const Voper* a, const Voper* b);
int is_at_home_P20(const Voper* v);
Voper* load_var_voper_P20(const void* variable, const Cvm* cvm);
void uncache_before_store_P20(const Voper* v);
Voper* store_to_voper_P20(Voper* v, RegRef* ref0, RegRef* ref1, int16_t parst);

}  // namespace codegen
