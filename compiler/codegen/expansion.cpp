// The expansion of instruction records into real instructions. A record may
// name forms the Z80 lacks (16-bit moves between pairs, 16-bit loads through
// (IX+d), alternate registers as operands, TEST and the other
// pseudo-instructions); each becomes the short sequence of real instructions
// that does the same, handed to the encoder one by one. A local transfer
// sized at 2 bytes becomes JR or DJNZ with a displacement to its label.
#include "compiler/codegen/expansion.h"

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/encoder.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

// The run-time routines that "-ur" calls through a restart.
struct RstRow {
  int16_t code;
  int16_t opcode;
};
constexpr RstRow kRstRoutines[] = {
    {86, op::RST_28H},  // ?BANK_CALL_EXAF_L08
    {88, op::RST_28H},  // ?BANK_CALL_L08
    {90, op::RST_18H},  // ?BANK_LEAVE_L08
    {94, op::RST_8H},   // ?ENT_PARM_L09
    {96, op::RST_10H},  // ?ENT_AUTO_L09
    {98, op::RST_20H},  // ?LEAVE_L09
};

void encode(int16_t opcode) {
  instr_rec r = {opcode, 0, {no_operand(), no_operand()}};
  gen_instr_B00(r);
}
void encode(int16_t opcode, const asm_rec& a) {
  instr_rec r = {opcode, 1, {a, no_operand()}};
  gen_instr_B00(r);
}
void encode(int16_t opcode, const asm_rec& a, const asm_rec& b) {
  instr_rec r = {opcode, 2, {a, b}};
  gen_instr_B00(r);
}

bool is_reg(const asm_rec& o) { return o.kind == AK_REG; }
bool is_pair(const asm_rec& o) { return is_reg(o) && (o.reg == R_HL || o.reg == R_BC || o.reg == R_DE); }
bool is_index(const asm_rec& o) { return is_reg(o) && (o.reg == R_IX || o.reg == R_IY); }
bool is_alternate(const asm_rec& o) { return is_reg(o) && o.reg >= R_HL_ALT && o.reg <= R_L_ALT; }
bool is_indexed_memory(const asm_rec& o) { return o.kind == AK_INDIRECT && (o.reg == R_IX || o.reg == R_IY); }
bool is_a(const asm_rec& o) { return is_reg(o) && o.reg == R_A; }

// The operand with its alternate register replaced by the main-set one; the
// memory byte it may have named no longer applies.
asm_rec main_set(const asm_rec& o) {
  asm_rec r = o;
  if (is_alternate(o)) r.reg = unprim_reg_P20(o.reg);
  r.var_byte = nullptr;
  return r;
}

asm_rec with_reg(const asm_rec& o, int16_t reg) {
  asm_rec r = o;
  r.reg = reg;
  return r;
}

void expand(instr_rec& record, FlowGraph* graph, FlowNode* node);

// A 16-bit load between a pair and (IX+d)/(IY+d): byte by byte, the memory
// operand raised by one for the high byte and the record left as it was.
void indexed_pair_load(asm_rec& memory, const asm_rec& pair, bool load) {
  const asm_rec saved = memory;
  const asm_rec low = with_reg(pair, low_P50(pair.reg)), high = with_reg(pair, high_P50(pair.reg));
  if (load) encode(op::LD, low, memory); else encode(op::LD, memory, low);
  inc_op_data_P50(memory, 1);
  if (load) encode(op::LD, high, memory); else encode(op::LD, memory, high);
  memory = saved;
}

void expand_ld(instr_rec& record, FlowGraph* graph, FlowNode* node) {
  asm_rec& d = record.op[0];
  asm_rec& s = record.op[1];
  if (record.count != 2) return gen_instr_B00(record);
  if (is_pair(d) && is_indexed_memory(s)) return indexed_pair_load(s, d, true);
  if (is_pair(s) && is_indexed_memory(d)) return indexed_pair_load(d, s, false);
  if (is_index(d) && is_index(s)) {
    if (d.reg == s.reg) return;
    encode(op::PUSH, s);
    return encode(op::POP, d);
  }
  if (is_alternate(d) && is_alternate(s)) {
    encode(op::EXX);
    instr_rec main = {op::LD, 2, {main_set(d), main_set(s)}};
    expand(main, graph, node);
    return encode(op::EXX);
  }
  if ((is_index(d) && is_alternate(s)) || (is_alternate(d) && is_index(s))) {
    encode(op::EXX);
    encode(op::PUSH, main_set(s));
    encode(op::POP, main_set(d));
    return encode(op::EXX);
  }
  if (is_pair(d) && is_alternate(s)) {
    encode(op::EXX);
    encode(op::PUSH, main_set(s));
    encode(op::EXX);
    return encode(op::POP, d);
  }
  if (is_alternate(d) && is_pair(s)) {
    encode(op::PUSH, s);
    encode(op::EXX);
    encode(op::POP, main_set(d));
    return encode(op::EXX);
  }
  if ((is_a(d) && is_alternate(s)) || (is_alternate(d) && is_a(s))) {
    encode(op::EXX);
    encode(op::LD, main_set(d), main_set(s));
    return encode(op::EXX);
  }
  const bool d_wide = is_pair(d) || is_index(d), s_wide = is_pair(s) || is_index(s);
  if (d_wide && s_wide && !(is_pair(d) && is_pair(s))) {
    encode(op::PUSH, s);
    return encode(op::POP, d);
  }
  if (is_pair(d) && is_pair(s)) {
    encode(op::LD, with_reg(d, high_P50(d.reg)), with_reg(s, high_P50(s.reg)));
    return encode(op::LD, with_reg(d, low_P50(d.reg)), with_reg(s, low_P50(s.reg)));
  }
  gen_instr_B00(record);
}

bool is_accumulator_op(int16_t opcode) {
  return opcode == op::AND || opcode == op::CP || opcode == op::OR || opcode == op::SUB || opcode == op::XOR;
}

void expand_test(const instr_rec& record) {
  const asm_rec& d = record.op[0];
  switch (is_reg(d) ? d.reg : -1) {
    case R_A: return encode(op::OR, d);
    case R_B: case R_C: case R_D: case R_E: case R_H: case R_L:
    case R_IYH: case R_IYL: case R_IXH: case R_IXL:
      encode(op::INC, d);
      return encode(op::DEC, d);
    default: internal_error_M30("gen_instr_P51", "illegal TEST instr", d.reg, 0);
  }
}

void expand_clean(const instr_rec& record) {
  const int32_t n = record.op[1].value;
  if (n % 2 != 0) internal_error_M30("gen_instr_P51", "odd CLEAN count", n, 0);
  for (int32_t i = 0; i < n / 2; ++i) encode(op::POP, record.op[0]);
}

void relative_jump(instr_rec& record, FlowGraph* graph, FlowNode* node) {
  const asm_rec& target = record.op[record.count - 1];
  int dir = 0;
  int32_t d = code_distance_P61(graph, node, find_label_P61(graph, target.expr), &dir);
  if (d < 0 || dir == 1) d -= 2;
  instr_rec jr = record;
  asm_rec& rel = jr.op[jr.count - 1];
  rel.kind = AK_RELATIVE;
  rel.flags = VK_PCREL;
  rel.value = d;
  rel.var_byte = nullptr;
  if (record.opcode == op::JP) {
    if (d < -128 || d > 127) internal_error_M30("gen_instruction_P51", "branch out of range", d, 0);
    jr.opcode = op::JR;
  }
  gen_instr_B00(jr);
}

void expand(instr_rec& record, FlowGraph* graph, FlowNode* node) {
  asm_rec& d = record.op[0];
  asm_rec& s = record.op[1];
  if (is_accumulator_op(record.opcode) && record.count == 2 && is_a(d)) {
    d = s;
    s = no_operand();
    record.count = 1;
  }
  switch (record.opcode) {
    case op::ADD:
      if (record.count == 2 && is_index(d) && is_reg(s) && (s.reg == R_BC_ALT || s.reg == R_DE_ALT)) {
        encode(op::EXX);
        encode(op::ADD, d, main_set(s));
        return encode(op::EXX);
      }
      break;
    case op::AND: case op::CP: case op::OR: case op::SUB: case op::XOR:
      if (record.count == 1 && is_alternate(d)) {
        encode(op::EXX);
        encode(record.opcode, main_set(d));
        return encode(op::EXX);
      }
      break;
    case op::BIT:
      if (record.count == 2 && is_alternate(s)) {
        encode(op::EXX);
        encode(op::BIT, d, main_set(s));
        return encode(op::EXX);
      }
      break;
    case op::DJNZ:
    case op::JP:
      if (graph && node && code_info(node)->bytes == 2 && is_local_transfer(node))
        return relative_jump(record, graph, node);
      break;
    case op::LD: return expand_ld(record, graph, node);
    case op::RLD: case op::RRD: return encode(record.opcode);
    case op::CLEAN: return expand_clean(record);
    case op::TEST: return expand_test(record);
    case op::CLEAR_CARRY: return encode(op::AND, kOpA);
    case op::RST_CALL: return encode(get_rst_instr(record));
    case op::LOAD_SIGN_BIT: return encode(op::LD, kOpA, const_op_P50(0x80, 8));
    case op::FLIP_SIGN: return encode(op::XOR, const_op_P50(0x80, 8));
    case op::SET_SIGN: return encode(op::OR, const_op_P50(0x80, 8));
    case op::DISCARDED: return;
    default: break;
  }
  gen_instr_B00(record);
}

}  // namespace

int16_t get_rst_instr(const instr_rec& record) {
  const int16_t code = record.op[0].reg;
  for (const RstRow& row : kRstRoutines)
    if (row.code == code) return row.opcode;
  internal_error_M30("get_rst_instr - P51", "Illegal RST instr", code, 0);
}

bool is_rst_routine(int code) {
  if (!(encoder_state().z80_ext_flags & EXT_RST)) return false;
  for (const RstRow& row : kRstRoutines)
    if (row.code == code) return true;
  return false;
}

void gen_instruction_P51(instr_rec& record, FlowGraph* graph, FlowNode* node) {
  if (graph) codegen_state().current_graph = graph;
  // A run-time routine is referenced by the module when code that calls or
  // jumps to it is written (an RST form has no reference of its own), not
  // when a form of the function that is not kept named it.
  if (encoder_state().simulation_depth == 0)
    for (int i = 0; i < record.count && i < 2; ++i)
      if (record.op[i].flags2 & 0x4) front_end().ref_library_symbol(record.op[i].reg);
  expand(record, graph, node);
}

}  // namespace codegen
