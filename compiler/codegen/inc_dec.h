// Increment and decrement (pre and post, and the forms whose value is
// not used), unary minus and bitwise complement: by the object's size and
// where it lives.
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"

namespace codegen {

Voper* gen_CVM_pre_incdec_P07(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_post_incdec_P07(Cvm* cvm, const Pref& pref);
// The object changes; no value is wanted.
Voper* incdec_will_not_use(Cvm* cvm, const Pref& pref, int16_t opcode);
Voper* gen_CVM_notneg_P07(Cvm* cvm, const Pref& pref);

}  // namespace codegen
