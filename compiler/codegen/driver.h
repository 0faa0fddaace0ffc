// The entry of the code generator: module set-up, the generation of each
// function (one or two variants, restarted when a register variable is in
// the way) and the dispatch of every CVM operation to its routine.
#pragma once

#include <cstdint>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/registers.h"

namespace codegen {

struct FlowGraph;
struct Voper;

// The requirement record handed to every CVM routine.
struct Pref {
  RegGroup* group;
  uint32_t flags;
  int16_t usage;  // 4: no value wanted
  int16_t parst;
  void* extra;
};

// Thrown by the register allocator when a register variable holds a
// register that the code must have; caught by gen_target_code_P00, which
// starts the function again without register variables in that family.
struct CodegenRestart {
  int reg;
};
// The restart of a function whose entry was laid out for no frame while
// the frame layout of its register variables needs one: the next start
// reads the new frame size, with the same register-variable families.
constexpr int kFrameLayoutRestart = -1;

// Thrown while the second variant (frame through SP) is generated when an
// operand still lies on the frame pointer, which that variant lacks (the
// home of a register parameter); gen_function_code_P00 then keeps the first.
struct CodegenVariantAbandoned {};

// Gives up the second variant when the operand is on the missing frame
// pointer.
void require_frame_pointer(const asm_rec* operand);

constexpr int kFirstCvmOp = -130, kLastCvmOp = -236;

void init_target_P00();
void gen_function_code_P00(Cvm* first, Cvm* last);
FlowGraph* gen_target_code_P00(Cvm* first, Cvm* last, Cvm** end, int variant);
Voper* execute_cvm_P20(Cvm* cvm, const Pref& pref);
Voper* execute_cvm_with_pref_P20(Cvm* cvm, const Pref& pref, int16_t parst, int16_t usage, RegGroup* group);
void start_function_P00();
void end_function_P00();
[[noreturn]] void internal_error_P20(const char* function, const char* diagnostic, int32_t p0, int32_t p1);

Voper* gen_CVM_error_P19(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_unimplemented_P20(Cvm* cvm, const Pref& pref);

// The routine of a dispatched op code (-130 to -236); an op code without
// one of its own gets gen_CVM_error_P19. Tests may put their own in a slot for the
// current run.
CvmRoutine cvm_routine(int32_t op);
void set_cvm_routine(int32_t op, CvmRoutine routine);

// The interrupt-vector entry of an interrupt function: a JP opcode byte when
// the function asks for one, then its address; 3 with the JP, else 2.
int gen_vector_entry_P00(const void* function_am);

// The start of a compile run: everything the previous run left is dropped,
// including the letters of "-u".
void begin_codegen_run();

}  // namespace codegen
