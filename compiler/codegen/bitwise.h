// Bitwise AND, OR and XOR: byte by byte through A, except where a
// constant lets a byte be skipped, loaded, or changed by SET or RES, and
// where a single-bit AND that is only tested becomes one BIT.
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"
#include "compiler/encoder/instr_rec.h"

namespace codegen {

// What an operation with a constant does to each byte of the other
// operand (byte k in bits 8k to 8k+7).
enum : uint32_t {
  kByteAllOnes = 8,
  kByteZero = 16,
  kByteSetBit = 24,    // + the bit
  kByteClearBit = 32,  // + the bit
  kByteFull = 40,
  kByteUnchanged = 48,
};

Voper* gen_CVM_andxor_P02(Cvm* cvm, const Pref& pref);
// The packed byte descriptors of the constant for the op (-164..-169), or
// 0 when every byte needs the whole operation.
uint32_t is_logical_optimize_P02(uint32_t constant, int32_t op, int16_t parst);
// One byte of the byte-wise form: 1 when it emitted something.
int gen_logical_part_P02(int16_t opcode, uint32_t descriptors, asm_rec* source, asm_rec* destination,
                         int32_t constant, int byte_index, Voper** slot, int max_step, int* out);

}  // namespace codegen
