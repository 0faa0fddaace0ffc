/*
 * Keeps the single state object that callers change through a reference.
 */
#include "compiler/encoder/encoder_state.h"

namespace codegen {

namespace {
EncoderState state;
}

EncoderState& encoder_state() { return state; }

void reset_encoder_state() {
  EncoderState fresh;
  fresh.processor = state.processor;
  fresh.memory_model = state.memory_model;
  fresh.z80_ext_flags = state.z80_ext_flags;
  fresh.emit_instr = state.emit_instr;
  fresh.step_var_byte = state.step_var_byte;
  // Assigned in place, so references already handed out stay valid; fields not copied above return
  // to their defaults.
  state = fresh;
}

}  // namespace codegen
