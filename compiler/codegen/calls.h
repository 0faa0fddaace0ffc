// Function calls: the arguments in the places of the callee's function type
// code, the call itself (direct, through a pointer, banked, version 3), the
// registers a call overwrites, the removal of the stacked arguments, and the
// two statement-level CVMs that evaluate expressions for their effect.
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"

namespace codegen {

// Takes and releases every register the call overwrites (its parameter and
// result registers, HL and A), so that no voper stays cached in one.
void flush_destroyed_regs_fcn_call(int type_code);
// The registers a call of this type code overwrites (bit n: register n).
LocMask destroyed_regs_fcn_call(int type_code);

// A call may change every static object and every object whose address was
// taken: their copies in registers go back to their homes. Register
// variables stay.
void uncache_call_visible_vopers();

// Removes the stacked arguments after a call whose result is in
// result_reg (255: none); gives the clean-up class, 30 for a result in HL
// or L, 0 for the others (A or none; BC, DE or C of a version-3 call).
int remove_call_arguments(int32_t pushed, int16_t result_reg, bool version3);

struct FunctionFacts;

Voper* gen_CVM_call_ind_P03(Cvm* cvm, const Pref& pref);
// A direct call of a static function that a plain CALL reaches in the
// banked model.
bool is_near_call_P03(const Cvm* target, const FunctionFacts& callee);
bool is_banked_call_P03(const Cvm* target, const FunctionFacts& callee);

// The expression statement (-190) and the comma expression (-234): values
// computed for their effect.
Voper* gen_CVM_expr_stmt_P03(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_comma_P03(Cvm* cvm, const Pref& pref);

}  // namespace codegen
