// Operand placement: moving a voper to what its consumer asks for (a
// register of a group, the stack, an addressable location, or the flags),
// with indirection through a pointer voper and the zero test.
#pragma once

#include <cstdint>

#include "compiler/codegen/front_end.h"
#include "compiler/codegen/registers.h"
#include "compiler/encoder/instr_rec.h"

namespace codegen {

struct Pref;
struct RegRef;
struct Voper;

// A scratch register for the length of a sequence: taken from the
// allocator, or saved by PUSH (PUSH AF for A) when none can be had.
struct ScratchRegister {
  int16_t reg = 254;
  RegRef* ref = nullptr;
  bool pushed = false;
  void take(int16_t r);
  void give_back();
  static int16_t push_form(int r);
};

Voper* move_to_pref_P19(Pref* pref, Voper* v);
// The voper moved to the pref; released, and no voper, when the caller
// wants no value (usage 4).
Voper* move_or_release(Voper* v, const Pref& pref);
Voper* move_to_data(Pref* pref, Voper* v);
Voper* move_to_data_2reg(Pref* pref, Voper* v, int16_t low, int16_t high);
Voper* do_indirection_P19(Voper* v, Pref* pref);
// The voper's value on the stack (the pref's parst gives the size; pref flag
// 4 puts a byte in the high byte of its word): a new voper of pushed parts,
// the high word pushed first; the old one is released.
Voper* push_to_top_of_stack(Voper* v, Pref* pref);
Voper* move_to_logical_zero(Pref* pref, Voper* v);

// The byte registers and pairs that hold a value of that many bits.
uint64_t registers_of_size(int bits);
// The constant group of the registers that hold a value of 8, 16 or 32 bits.
ConstGroup group_of_size(int bits);
// Installs the placement for the run (the binding layer calls it back).
void install_placement_P19();
// Whether v is a register variable in its own register and the pref wants
// that place (flag 2 and the register-variable alternative) as a value.
bool is_register_variable_place(const Voper* v, const Pref* pref);

// The address record of a frame address (-182) whose variable lives in a
// register, else none.
const AddressRecord* register_variable_record(const Cvm* address);
// The same, for a variable held in IY or IX: a pointer there reaches its
// object as (IY+d) or (IX+d).
bool is_regvar_ptr_load_P04(const Cvm* address);
// Whether the pref can take an indexed place, a register or the stack, or
// only wants a zero or sign test.
bool pref_wants_index_P04(const Pref* pref);
// A new group for a pointer to be followed: IY or IX first, then HL, BC,
// DE (the caller frees it).
RegGroup* new_index_pointer_group();
// The object at displacement d from a pointer in IY or IX, (IY+d) or
// (IX+d), as a new voper of that parst on the pointer's register; the
// pointer's voper is released.
Voper* index_register_place(Voper* pointer, int16_t parst, int32_t displacement);
// Whether the voper's value is in IY or IX.
bool is_index_pointer(const Voper* v);

}  // namespace codegen
