// The encoder's module state: the depths that suppress output and reports,
// the error flag of the last encoding, the running byte total, and the
// settings of the run that the encoder reads. One instance, rebuilt at the
// start of every compile run.
#pragma once

#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

// Appends an instruction to the current flow graph (instruction building
// installs it); operands may be null.
using EmitInstrFn = void (*)(int16_t opcode, const asm_rec* op1, const asm_rec* op2);
// Moves a variable byte n bytes on; null when it leaves its variable.
using StepVarByteFn = const void* (*)(const void* var_byte, int n);

constexpr uint32_t EXT_ALTERNATE = 0x1, EXT_RST = 0x2, EXT_UNDOCUMENTED = 0x4;

struct EncoderState {
  int16_t simulation_depth = 0;  // non-zero: no object bytes, no text
  int16_t legality_depth = 0;    // non-zero: encoder errors set `error` silently
  bool error = false;            // the last encoding ended at an error
  uint32_t error_count = 0;      // encodings that ended at an error, so far
  int32_t byte_total = 0;        // bytes encoded since instr_size_P50 cleared it
  int processor = 0;             // 1: HD64180
  int memory_model = 0;          // 0 large, 1 banked
  uint32_t z80_ext_flags = 0;    // letters of "-u"
  // The pointer step that high_op_P50 made and undo_op_inc_P50 takes back.
  bool step_remembered = false;
  asm_rec step_operand = {};
  EmitInstrFn emit_instr = nullptr;
  StepVarByteFn step_var_byte = nullptr;
};

EncoderState& encoder_state();
// Back to the state of a fresh run; the run's settings are kept.
void reset_encoder_state();

}  // namespace codegen
