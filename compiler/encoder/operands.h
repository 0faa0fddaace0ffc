// Operand constructors and byte selection. Every constructor returns its
// operand by value, so a result stays valid for as long as the caller keeps
// it.
#pragma once

#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

// Sizes of const_op_P50 beyond 8, 16 and 32: 16-bit stack and frame offsets.
constexpr int kSizeSpOffset = 0x4200, kSizeSpFrame8 = 0x4208, kSizeSpFrame10 = 0x4210,
              kSizeSpFrame18 = 0x4218;

asm_rec const_op_P50(int32_t value, int size);
asm_rec reg_op_P50(int reg);
asm_rec unprim_P50(const asm_rec& operand);
asm_rec label_op_P50(const void* label_am);
int16_t unprim_reg_P20(int reg);

int16_t low_P50(int reg);
int16_t high_P50(int reg);
asm_rec low_op_P50(const asm_rec& operand, bool allow_pointer);
asm_rec high_op_P50(const asm_rec& operand, bool allow_pointer);
asm_rec high_op_ind_P50(const asm_rec& operand, bool pointer_advanced);
void undo_op_inc_P50();
void inc_reg_P50(asm_rec& operand, int n);
void inc_op_data_P50(asm_rec& operand, int n);

// Prepares the pointer voper of a stepped (HL)/(BC)/(DE) operand so that it
// may be changed; operand binding installs it.
using PreparePointerFn = void (*)(void** voper_slot);
void set_prepare_pointer_hook(PreparePointerFn hook);

// The operand of byte byte_no of a value whose low word is `operand` and
// whose high word (a 32-bit value in two registers) is `other`.
asm_rec get_byte_asm_rec_P50(asm_rec& operand, const asm_rec& other, int byte_no, void** voper_slot,
                             int max_step, int* out_step);

}  // namespace codegen
