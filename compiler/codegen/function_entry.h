// The CVMs that frame a function: entry (-144), return (-145) and end
// (-146), the two debugger NOP marks (-209, -210), and the pieces of the
// prologue and epilogue they share.
#pragma once

#include <cstdint>

#include "compiler/codegen/front_end.h"

namespace codegen {

struct FlowGraph;
struct Pref;
struct Voper;

Voper* gen_CVM_enter_P03(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_return_P03(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_leave_P03(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_nop_P03(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_monitor_nops_P03(Cvm* cvm, const Pref& pref);

void gen_prologue_P03();
void gen_epilogue_P03();
void alloc_frame_P03(int32_t n);
void free_frame_P03(int32_t n);
bool is_C_task_P03();
bool is_interrupt_function_P03();

// The register variables of the optimizer's list become vopers that live
// in their registers; the register parameters among them lose their
// pushes of the inline prologue.
void create_reg_var_vopers();
// The register-parameter area changed by delta (a push of register
// parameter `which`, 0 or 1, was dropped): the frame places of the live
// vopers follow.
void shift_reg_parm_homes_P03(int32_t delta, int which);

// The debugger's places of the frame objects and register variables of
// the kept variant.
void emit_lokar_info_P03(FlowGraph* kept);
// At the end of an attempt, with the frame size and register-parameter
// area the attempt's displacements were made with, the bytes and the mask
// of the saved registers: the frame objects' places, kept with the
// attempt's graph.
void keep_frame_places_P03(int32_t frame_size, int32_t parm_area, int32_t saved, uint64_t saved_mask);

// Debugger register code of a register variable's register; 0 for none.
int32_t lokar_register_code(int reg);

}  // namespace codegen
