// Bit-fields: the read of a field, the assignment to it, and the compound
// assignments, increments, decrements and negation of a field. A field
// within one container byte is worked on in A with rotations and masks;
// a wider or spanning field of a 16-bit container, and the operators the
// Z80 has no instruction for, go to run-time routines that find the
// field's position in the data bytes behind their call.
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"

namespace codegen {

// -181 and -180.
Voper* gen_CVM_load_bits_P09(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_store_bits_P09(Cvm* cvm, const Pref& pref);
// -217 to -228 and -213 to -216.
Voper* gen_CVM_bit_asg_P09(Cvm* cvm, const Pref& pref);
// Error 154 for a long container; ends the compile.
[[noreturn]] void long_bitfield_error_P09();

// The run-time routines of the compound assignments on fields and the
// data bytes that follow their call (2: DEFB and DEFB, 3: DEFB and DEFW).
struct BitFieldRoutine {
  int code;
  const char* name;
  int inline_bytes;
};
extern const BitFieldRoutine kBitFieldRoutines[];
extern const int kBitFieldRoutineCount;

}  // namespace codegen
