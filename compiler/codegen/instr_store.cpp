// The instruction-record services of the expansion: records made with their
// operands (sharing the common ones in module-end collection mode, where all
// graphs of a module are kept until its end), copies, comparisons, data
// sizes and the adjustment of stack and frame offsets after code exists.
#include <array>
#include <cstddef>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

// The shared forms; reg is the operand register, R_NONE for none.
struct SharedRow {
  int16_t opcode;
  int16_t reg;
};
// A row's index is also its slot in codegen_state().shared_instrs, so reordering rows once records
// exist would return a record of another instruction.
constexpr std::array<SharedRow, kSharedInstrs> kShared = {{
    {op::AND, R_A},  {op::OR, R_A},   {op::XOR, R_A},   {op::DEC, R_HL},    {op::DEC, R_BC},
    {op::DEC, R_DE}, {op::DEC, R_A},  {op::INC, R_HL},  {op::INC, R_BC},    {op::INC, R_DE},
    {op::INC, R_A},  {op::DI, R_NONE}, {op::EI, R_NONE}, {op::EXX, R_NONE}, {op::LDIR, R_NONE},
    {op::RET, R_NONE}, {op::RLCA, R_NONE}, {op::RRA, R_NONE}, {op::RRCA, R_NONE},
}};
constexpr uint32_t kSharedMark = 0x20;

bool is_accumulator_op(int16_t opcode) {
  return opcode == op::AND || opcode == op::CP || opcode == op::OR || opcode == op::SUB || opcode == op::XOR;
}

// Finds the single shared record of an instruction, or returns null when the form is not in the
// table. Two-operand forms never match. A row with R_NONE needs a null op1; the others need
// exactly that register, so INC HL matches but INC (HL) does not.
instr_rec* shared_record(int16_t opcode, const asm_rec* op1, const asm_rec* op2) {
  if (op2) return nullptr;
  for (std::size_t i = 0; i < kShared.size(); ++i) {
    const SharedRow& row = kShared[i];
    if (row.opcode != opcode) continue;
    const bool match = row.reg == R_NONE ? op1 == nullptr : op1 && op1->kind == AK_REG && op1->reg == row.reg;
    if (!match) continue;
    instr_rec*& shared = codegen_state().shared_instrs[i];
    // The record is made on first use and kept in the state, so later requests for the same row
    // get the same pointer.
    if (!shared) {
      shared = static_cast<instr_rec*>(front_end().allocate(sizeof(instr_rec)));
      *shared = {opcode, static_cast<int16_t>(op1 ? 1 : 0), {op1 ? *op1 : no_operand(), no_operand()}};
      shared->op[0].var_byte = nullptr;
      // The mark sits in the first operand slot even when count is 0, which lets is_shared_instr
      // read it without looking at the count.
      shared->op[0].flags2 |= kSharedMark;
    }
    return shared;
  }
  return nullptr;
}

}  // namespace

instr_rec* make_instr_rec_P51(int16_t opcode, const asm_rec* op1, const asm_rec* op2) {
  if (graph_settings_P60().pass_flags & PF_MODULE_END) {
    // An explicit accumulator is dropped so that both spellings give one form. AND A,A becomes AND
    // A and finds its shared row; AND A,B becomes AND B, which has no row and gets a record of its
    // own.
    if (is_accumulator_op(opcode) && op1 && op2 && op1->kind == AK_REG && op1->reg == R_A) {
      op1 = op2;
      op2 = nullptr;
    }
    if (instr_rec* shared = shared_record(opcode, op1, op2)) return shared;
  }
  instr_rec* r = new_instr_rec_P51();
  r->opcode = opcode;
  r->count = 0;
  if (op1) r->op[r->count++] = *op1;
  if (op2) r->op[r->count++] = *op2;
  return r;
}

instr_rec* copy_instr_rec_P51(const instr_rec* record) {
  instr_rec* r = new_instr_rec_P51();
  *r = *record;
  // The copy belongs to one user and may be changed, so it must not carry the mark of the shared
  // original.
  r->op[0].flags2 &= ~kSharedMark;
  return r;
}

bool is_shared_instr(const instr_rec* record) { return (record->op[0].flags2 & kSharedMark) != 0; }

void set_ignore_var_bytes(bool ignore) { codegen_state().ignore_var_bytes = ignore; }

// Returns 1 when two operands are interchangeable. Differing var_byte pointers make them unequal
// unless set_ignore_var_bytes has turned that test off, a setting that stays in the state until it
// is called again.
int is_op_P51(const asm_rec& a, const asm_rec& b) {
  if (a.kind != b.kind) return 0;
  if (a.var_byte != b.var_byte && !codegen_state().ignore_var_bytes) return 0;
  switch (a.kind) {
    case 1: case 2: return a.reg == b.reg;
    // The displacement counts only for the index registers: (IX+2) and (IX+4) differ, while for
    // (HL) the value field is ignored.
    case 6: return a.reg == b.reg && ((a.reg != R_IX && a.reg != R_IY) || a.value == b.value);
    case 7: return a.value == b.value;
    case 3: case 4: case 5:
      // The expression is compared only when the flags do not describe a pure constant; for a pure
      // constant the value already decides.
      return a.value == b.value && a.flags == b.flags && a.flags2 == b.flags2 &&
             (is_pure_const(a.flags) || a.expr == b.expr);
    default: internal_error_M30("is_op_P51", "invalid EA", a.kind, 0);
  }
}

int is_same_instr_P51(FlowGraph*, FlowGraph*, FlowNode*, FlowNode*, const instr_rec* a, const instr_rec* b) {
  if (a->opcode != b->opcode || a->count != b->count) return 0;
  if (a->count < 0 || a->count > 2) internal_error_M30("is_same_instr_P51", "ops out of range", a->count, 0);
  // Two DEFINE records are never taken as equal, even with identical operands.
  if (a->opcode == op::DEFINE) return 0;
  for (int i = 0; i < a->count; ++i)
    if (!is_op_P51(a->op[i], b->op[i])) return 0;
  // A JP whose first operand has flag 0x800 is treated as a call. For calls, equal targets are not
  // enough: the extra field of the last operand must agree too, and special call codes are never
  // the same.
  const bool call = a->opcode == op::CALL || a->opcode == op::RST_CALL ||
                    (a->opcode == op::JP && (a->op[0].flags2 & 0x800));
  if (call && a->count > 0) {
    const asm_rec& la = a->op[a->count - 1];
    const asm_rec& lb = b->op[b->count - 1];
    if (la.extra != lb.extra || is_special_call_code_P51(la.reg)) return 0;
  }
  return 1;
}

// The size comes from the first operand that is a register, so LD (HL),A is sized by A. With
// operands but no register among them, as in INC (HL), the answer is 8; without operands it is 0.
int instr_data_size_P51(const instr_rec* record) {
  if (record->count == 0) return 0;
  if (record->op[0].kind == AK_REG) return sizeof_reg_P20(record->op[0].reg);
  if (record->count == 2 && record->op[1].kind == AK_REG) return sizeof_reg_P20(record->op[1].reg);
  return 8;
}

// Both end nodes are left out: the walk starts after from and stops before to, at a root node or
// at the end of the list. Only operands flagged 0x1 move, so a delta of 2 turns offset 4 into 6.
void adjust_sp_offsets_P51(FlowNode* from, FlowNode* to, int32_t delta) {
  for (FlowNode* n = from->next; n && n != to && n->kind != ROOT_NODE; n = n->next) {
    if (n->kind != CODE_NODE) continue;
    instr_rec* r = code_info(n)->instr;
    for (int i = 0; i < r->count; ++i)
      if (r->op[i].flags2 & 0x1) r->op[i].value += delta;
  }
}

void adjust_frame_offsets_P51(FlowGraph* graph, int32_t delta) {
  for (FlowNode* n = graph->head.next; n && n != &graph->head; n = n->next) {
    if (n->kind != CODE_NODE) continue;
    instr_rec* r = code_info(n)->instr;
    const bool ld_hl_imm = r->opcode == op::LD && r->count == 2 && r->op[0].kind == AK_REG &&
                           r->op[0].reg == R_HL && r->op[1].kind == AK_IMMEDIATE;
    for (int i = 0; i < r->count; ++i) {
      asm_rec& o = r->op[i];
      // Flag 0x10 is honoured only in LD HL,immediate. An operand that has both flags is still
      // moved once, because the two tests are joined in one condition.
      if ((o.kind != AK_REG && (o.flags2 & 0x8)) || (ld_hl_imm && (o.flags2 & 0x10))) o.value += delta;
    }
  }
}

}  // namespace codegen
