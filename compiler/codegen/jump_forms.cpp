#include "compiler/codegen/jump_forms.h"

#include <cstring>

#include "compiler/codegen/library_table.h"
#include "compiler/encoder/front_end_output.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

constexpr uint32_t F2_LIBRARY_CALL = 0x4, F2_ARGS_PUSHED = 0x80, F2_BANKED = 0x400, F2_LEAVES = 0x800,
                   F2_FROM_CALL = 0x1000;

bool has_target(int16_t opcode) {
  return opcode == op::CALL || opcode == op::DJNZ || opcode == op::JP || opcode == op::JR || opcode == op::RST_CALL;
}

// The last operand: the only one of JP label, JR, CALL, DJNZ, RST_CALL, the
// second of JP cc,label and CALL cc,label.
const asm_rec& target_of(const instr_rec* r) { return r->op[r->count > 1 ? 1 : 0]; }

instr_rec* jump_record(int16_t opcode, const void* label, uint32_t flags2) {
  instr_rec* r = new_instr_rec_P51();
  r->opcode = opcode;
  r->count = 1;
  r->op[0] = label_op_P50(label);
  r->op[0].flags2 = flags2;
  return r;
}

bool is_local_jump_record(const instr_rec* r) {
  return r->opcode == op::JP && !(target_of(r).flags2 & (F2_LIBRARY_CALL | F2_LEAVES));
}

}  // namespace

bool is_special_call_code_P51(int code) {
  return (code >= 80 && code <= 85) || (code >= 94 && code <= 97) || (code >= 112 && code <= 137);
}

bool is_leave_routine(int code) { return (code >= 90 && code <= 93) || (code >= 98 && code <= 110); }

int fcn_return_P53(FlowNode* node, bool unconditional_only) {
  if (node->kind != CODE_NODE) internal_error_M30("fcn_return_P53", "should be code", node->kind, 0);
  const CodeNodeInfo* c = code_info(node);
  const instr_rec* r = c->instr;
  const auto counts = [&](bool unconditional) { return !unconditional_only || unconditional; };
  switch (r->opcode) {
    case op::RET:
    case op::RETI:
    case op::RETN: return counts(r->count == 0) ? 1 : 0;
    case op::JP:
      if (r->count == 1 && (c->code_flags & CF_LEAVES_GRAPH)) return 1;
      if (r->count >= 1 && (r->op[0].flags2 & F2_LEAVES)) return 1;
      [[fallthrough]];
    case op::CALL:
    case op::RST_CALL: {
      const asm_rec& t = r->opcode == op::RST_CALL ? r->op[0] : target_of(r);
      if (r->count >= 1 && (t.flags2 & F2_LIBRARY_CALL) && is_leave_routine(t.reg)) return counts(r->count == 1) ? 1 : 0;
      return 0;
    }
    default: return 0;
  }
}

int is_call_P53(const instr_rec* instr) { return instr->opcode == op::CALL || instr->opcode == op::RST_CALL; }

bool has_destination_P53(const instr_rec* instr) { return has_target(instr->opcode); }

const void* destination_P53(const instr_rec* instr) {
  if (!has_target(instr->opcode)) {
    internal_error_M30("destination_P53", "not a jump", instr->opcode, 0);
  }
  return target_of(instr).expr;
}

void set_destination_P53(instr_rec* instr, const void* label) {
  if (!has_target(instr->opcode)) internal_error_M30("set_destination_P53", "not a jump", instr->opcode, 0);
  instr->op[instr->count > 1 ? 1 : 0].expr = label;
}

instr_rec* make_jump_P53(const void* label, int library) { return jump_record(op::JP, label, library ? F2_LEAVES : 0); }

instr_rec* make_call_P53(const void* label) {
  instr_rec* r = jump_record(op::CALL, label, 0);
  r->op[0].extra = -2;
  return r;
}

instr_rec* make_return_P53() {
  instr_rec* r = new_instr_rec_P51();
  r->opcode = op::RET;
  r->count = 0;
  return r;
}

int shortest_size_P53(const instr_rec* instr) {
  if (instr->opcode == op::DJNZ) return 2;
  if (instr->opcode != op::JP) internal_error_M30("shortest_size_P53", "not a jump", instr->opcode, 0);
  return instr->count == 2 && instr->op[0].kind == AK_COND && instr->op[0].reg >= CC_PO ? 3 : 2;
}

int out_of_span_P53(const instr_rec*, int32_t distance, int size) {
  if (size == 3) return 0;
  if (distance < 0) distance -= 2;
  return distance >= 128 || distance < -128 ? 1 : 0;
}

int next_span_P53(const instr_rec* instr, int size) {
  if (instr->opcode == op::DJNZ) internal_error_M30("next_span_P53", "DJNZ out of range", 0, 0);
  if (size != 2) internal_error_M30("next_span_P53", "out of range", instr->opcode, 0);
  return 3;
}

int same_jump_kind_P53(const instr_rec* a, const instr_rec* b) {
  if (!is_local_jump_record(a) || !is_local_jump_record(b) || a->count != b->count) return 0;
  if (a->count == 1) return 1;
  return a->op[0].kind == AK_COND && b->op[0].kind == AK_COND && a->op[0].reg == b->op[0].reg ? 1 : 0;
}

int invert_conditional_P53(instr_rec* instr) {
  if (instr->opcode != op::JP || instr->count != 2 || instr->op[0].kind != AK_COND)
    internal_error_M30("invert_conditional_P53", "bad instr", instr->opcode, 0);
  instr->op[0].reg = inverted_conditional_P11(instr->op[0].reg);
  return 1;
}

instr_rec* call_to_jump_P53(instr_rec* instr) {
  if (!is_call_P53(instr)) internal_error_M30("call_to_jump_P53", "not CALL", instr->opcode, 0);
  instr->opcode = op::JP;
  return instr;
}

FlowGraph* locate_patch_graph_P53(FlowGraph* graph, FlowNode* node) {
  if (node->kind != CODE_NODE) internal_error_M30("locate_patch_graph_P53", "bad node type", node->kind, 0);
  return graph;
}

namespace {

bool names_setjmp(const asm_rec& o) {
  return o.expr && (o.flags & VK_MASK) != VK_CONST && std::strcmp(get_am_name_M23(o.expr), "setjmp") == 0;
}

}  // namespace

int tail_call_P53(FlowGraph*, FlowNode* call, FlowNode* following) {
  if (call->kind != CODE_NODE || !following || following->kind != CODE_NODE) return 0;
  instr_rec* r = code_info(call)->instr;
  const asm_rec& t = target_of(r);
  if (t.flags2 & F2_LIBRARY_CALL) {
    if (t.flags2 & F2_BANKED) {
      FlowNode* before = prev_plain_code_node_P61(call);
      if (before) {
        const instr_rec* p = code_info(before)->instr;
        if (p->opcode == op::LD && p->count == 2 && p->op[0].kind == AK_REG && p->op[1].kind == AK_IMMEDIATE &&
            names_setjmp(p->op[1]))
          return 0;
      }
    }
  } else if (names_setjmp(t)) {
    return 0;
  }
  if (r->opcode != op::CALL || r->count != 1) return 0;
  const instr_rec* next = code_info(following)->instr;
  if (next->opcode != op::RET || next->count != 0) return 0;
  const bool needs_return_address =
      (t.flags2 & F2_LIBRARY_CALL) ? lib_call_stack_effect_P50(t.reg) != 0 : (t.flags2 & F2_ARGS_PUSHED) != 0;
  if (needs_return_address) return 0;
  if (t.extra == -1 && is_special_call_code_P51(t.reg)) return 0;
  r->opcode = op::JP;
  r->op[0].flags2 |= F2_LEAVES | F2_FROM_CALL;
  return 1;
}

const void* jump_label_of_P53(FlowGraph*, FlowNode*, FlowNode* other) {
  if (!other || other->kind != CODE_NODE) return nullptr;
  const instr_rec* r = code_info(other)->instr;
  if (r->opcode == op::JP && r->count >= 1 && r->op[0].kind == AK_DIRECT && (r->op[0].flags & VK_MASK) == VK_RELOC &&
      r->op[0].value == 0)
    return r->op[0].expr;
  return nullptr;
}

int interfer_with_branch_P53(FlowGraph*, FlowNode* jump, FlowNode* other) {
  const instr_rec* r = code_info(jump)->instr;
  if (r->opcode != op::JP || r->count != 2 || r->op[0].kind != AK_COND)
    internal_error_M30("interfer_with_branch_P53", "bad instr", r->opcode, 0);
  // The defined and used sets come with the liveness model; until it is
  // there every other code node is taken to touch the flags.
  return other && other->kind == CODE_NODE ? 1 : 0;
}

}  // namespace codegen
