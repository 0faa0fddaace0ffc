// Reaching the run-time library: the call (or RST) of a routine by its
// code, and the jump to one.
#pragma once

#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

struct FlowNode;

// The routine operand: kind 3 naming the routine's symbol.
asm_rec library_operand_P03(int code, const void* var_byte, uint32_t flags2, int16_t extra);
// Calls routine `code`, or its RST form `rst_code` (0: none) under "-ur";
// ?LEAVE_DIRECT_L09 and ?BANK_LEAVE_DIRECT_L08 are left by a jump.
FlowNode* call_library_P03(int code, int rst_code, int16_t extra, const asm_rec* named, uint32_t flags2);
FlowNode* jump_library_P03(int code);

// The log of label reference changes of one generation attempt.
void add_label_refs_P11(const void* label, int change);
void undo_label_refs_P11();

}  // namespace codegen
