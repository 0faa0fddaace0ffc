#include "compiler/codegen/instruction_building.h"

#include <initializer_list>

#include "compiler/encoder/encoder_state.h"

namespace codegen {

namespace {

// Raises a depth for the length of a dry run.
struct Raised {
  int16_t& depth;
  explicit Raised(int16_t& d) : depth(d) { ++depth; }
  ~Raised() { --depth; }
};

}  // namespace

instr_rec make_record(int16_t opcode, const asm_rec* op1, const asm_rec* op2) {
  instr_rec r;
  r.opcode = opcode;
  r.count = 0;
  r.op[0] = r.op[1] = no_operand();
  for (const asm_rec* o : {op1, op2}) {
    if (!o) continue;
    asm_rec& slot = r.op[r.count++];
    slot = *o;
    if (slot.kind == AK_REG || slot.kind == AK_IMMEDIATE) slot.var_byte = nullptr;
  }
  return r;
}

int instr_is_legal_P50(int16_t opcode, const asm_rec* op1, const asm_rec* op2) {
  instr_rec r = make_record(opcode, op1, op2);
  return test_instr_P50(r);
}

int test_instr_P50(instr_rec& record) {
  EncoderState& s = encoder_state();
  {
    Raised legality(s.legality_depth);
    Raised simulation(s.simulation_depth);
    s.error = false;
    gen_instruction_P51(record, nullptr, nullptr);
  }
  return s.error ? 0 : 1;
}

int instr_size_P50(instr_rec& record) {
  EncoderState& s = encoder_state();
  Raised simulation(s.simulation_depth);
  s.byte_total = 0;
  gen_instruction_P51(record, nullptr, nullptr);
  return s.byte_total;
}

int instr_size_P51(instr_rec& record) { return instr_size_P50(record); }

}  // namespace codegen
