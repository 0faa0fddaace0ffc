// The built-in functions: names entered at module set-up, and each call
// expanded in line (interrupt control, ports, block I/O, the I register,
// raw opcodes, the LDIR copy, float exponent helpers) or made a call of a
// run-time routine with its arguments in registers.
#pragma once

#include "compiler/codegen/driver.h"

namespace codegen {

constexpr int kFirstIntrinsic = 200, kLastIntrinsic = 232;

void init_intrinsics_P40();
Voper* intrinsic_P40(Cvm* cvm, const Pref& pref);
// 1: an effect of its own (like a call); 2: may write memory; 0: neither.
int intrinsic_effects_P40(Cvm* cvm);

Voper* intrinsic_memcpy_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_strcpy_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_strlen_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_strcat_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_memset_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_memcmp_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_strcmp_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_strchr_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_dgetexp_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_dnormexp_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_daddexp_P40(Cvm* cvm, const Pref& pref);
Voper* intrinsic_fabs_P40(Cvm* cvm, const Pref& pref);

}  // namespace codegen
