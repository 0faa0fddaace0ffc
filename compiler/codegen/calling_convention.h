// The calling convention: the function type code that caller and callee
// both derive (result kind, parameter places), the register parameters of
// the current function, and how an offset word becomes a displacement from
// IX or an offset from SP.
#pragma once

#include <cstdint>

#include "compiler/codegen/front_end.h"

namespace codegen {

struct Pref;
struct Voper;

// Bits of the function type code.
constexpr int result_kind(uint16_t code) { return code >> 12; }
constexpr int first_place(uint16_t code) { return (code >> 4) & 0xF; }
constexpr int second_place(uint16_t code) { return code & 0xF; }
constexpr int third_place(uint16_t code) { return (code >> 8) & 0xF; }

// Size in bits of a reduced parst: 8, 16, 24 (the banked pointer), 32, 0
// for void; -1 for a parst that has no scalar size.
int parst_size_bits(int16_t parst);

// The callee as the type code sees it.
struct Callee {
  int16_t result_parst;
  bool has_ellipsis;
  bool version_3;
  bool banked;  // is_banked_function_P03 of the callee or is_banked_call_P03 of the call
};
// The argument's size for the places: an argument CVM (-186 or -187).
uint16_t fcn_type(const Cvm* args, const Callee& callee);
// Picks the arguments that travel in registers and fills their prefs.
void mark_register_params(Cvm* args, uint16_t code, Pref* pref1, Pref* pref2, Cvm** arg1, Cvm** arg2);
void mark_register_params_v3(Cvm* args, uint16_t code, Pref* prefs, Cvm** out);

void get_return_registers_P03(uint16_t code, int16_t* reg, int16_t* reg2);
int sizeof_return_value();
bool is_banked_function_P03(const FunctionFacts& f);
bool has_ellipsis_P03(const FunctionFacts& f);
bool first_parm_is_struct_P03(const FunctionFacts& f);

const FunctionVariable* get_reg_parm_P03(int n);
void set_up_reg_parm_vopers();
Voper* make_reg_parm_voper_P03(const FunctionVariable* parm, int reg, int high_reg);
int32_t reg_parm_offset(const void* am);
int32_t frame_displacement_P03(int32_t offset_word);
int32_t sp_displacement_P03(int32_t displacement);
// 1 when (fp+d) cannot reach an access of that parst; force 1 asks about
// the displacement alone, as if a frame register existed.
int is_out_of_IX_range_P03(int32_t displacement, int16_t parst, int force);

// Whether the frame is built by the code itself (speed or variant 1).
bool inline_frame();

}  // namespace codegen
