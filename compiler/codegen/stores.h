// Stores: the function's return value into its return registers, and a
// value into the location of a destination voper.
#pragma once

#include <cstdint>

#include "compiler/codegen/front_end.h"

namespace codegen {

struct Pref;
struct Voper;

Voper* gen_CVM_store_fret_P05(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_store_ind_P05(Cvm* cvm, const Pref& pref);
Voper* store_P05(Voper* destination, Voper* source, const Pref& pref, int16_t parst);

}  // namespace codegen
