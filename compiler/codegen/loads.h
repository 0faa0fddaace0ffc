// Loads: constants, the addresses of static and automatic objects and the
// objects themselves, reads through a pointer, and the block copy.
#pragma once

#include "compiler/codegen/front_end.h"

namespace codegen {

struct Pref;
struct Voper;

Voper* gen_CVM_load_const_P04(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_load_dir_addr_P04(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_load_rel_addr_P04(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_load_ind_P04(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_block_copy_P04(Cvm* cvm, const Pref& pref);

// A load (-193, -181) of a volatile object or an SFR, perhaps at an
// offset or an index, or through a constant address: each such read is
// made, and none is merged with another.
bool is_kept_read_P04(const Cvm* load);
// The address of such a place (the load's or a store's operand).
bool is_volatile_place_P04(const Cvm* address);
// CVM -179 or -182, or -204/-205 of such a load and a constant.
bool is_address_operand_P04(const Cvm* cvm);
// A voper standing for the variable at its home while its value is also in
// a register: flag VF_ALIAS, the variable's voper keeps the register.
Voper* alias_voper_P04(Voper* v);

}  // namespace codegen
