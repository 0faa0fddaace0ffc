// The rewrites that liveness allows: needless moves, exchanges and stack
// traffic. Each rewrite changes records in place or deletes nodes with
// their arcs kept, so that the live sets are brought up to date from the
// rewritten place backwards instead of being computed again.
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/live_dead.h"
#include "compiler/codegen/liveness.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

GraphSettings& S() { return graph_settings_P60(); }

instr_rec* instr_of(FlowNode* n) { return code_info(n)->instr; }
bool is_reg(const asm_rec& o, int r) { return o.kind == AK_REG && o.reg == r; }
bool is_op(FlowNode* n, int16_t opcode, int count) {
  return n && n->kind == CODE_NODE && instr_of(n)->opcode == opcode && instr_of(n)->count == count;
}

FlowNode* prev_instr(FlowNode* n) {
  FlowNode* m = prev_code_node_P61(n->prev);
  return m && m->kind == CODE_NODE ? m : nullptr;
}
FlowNode* next_instr(FlowNode* n) {
  FlowNode* m = next_code_node_P61(n->next);
  return m && m->kind == CODE_NODE ? m : nullptr;
}

// The register with its parts: dead when none of them is live.
LiveSet reg_and_parts(int r) {
  LiveSet s = r >= 0 && r <= 26 ? live_bit(r) : 0;
  return normalize_pairs_P54(s);
}
// A live half blocks the whole pair and the reverse: with only L live, HL is not dead. A number
// outside 0 to 26 has no bit, so it counts as dead.
bool dead_after(FlowNode* n, int r) { return !(live_of(n) & reg_and_parts(r)); }

bool is_plain_reg(const asm_rec& o) { return o.kind == AK_REG && o.reg <= 26 && o.reg != R_CY && o.reg != R_SZ; }

// Whether the operand's address is formed with register r.
bool addressed_with(const asm_rec& o, int r) {
  return o.kind == AK_INDIRECT && (reg_and_parts(o.reg) & reg_and_parts(r));
}

struct Rewriter {
  FlowGraph* graph;

  void replace(FlowNode* n, int16_t opcode, const asm_rec* a, const asm_rec* b) {
    modify_code_node_P61(n, make_instr_rec_P51(opcode, a, b));
    update_live_before_P64(graph, n);
  }
  void remove(FlowNode* n) { bypass_node_P64(graph, n); }

  // kContinue goes on at resume; kStartAgain ignores resume and steps back through restart_point,
  // because the new instruction may complete a pattern with earlier ones.
  enum Result { kNone, kContinue, kStartAgain };
  Result at(FlowNode* n, FlowNode*& resume);
};

// op1 and op2 refer into the record that replace swaps out, so a rule first copies the operands it
// still needs. ADD, EX and POP return from their own branch; an LD tries the rules in order until
// one fits.
Rewriter::Result Rewriter::at(FlowNode* n, FlowNode*& resume) {
  instr_rec* in = instr_of(n);
  const int16_t opcode = in->opcode;
  const asm_rec& op1 = in->op[0];
  const asm_rec& op2 = in->op[1];
  if (opcode == op::ADD && in->count == 2 && (is_reg(op1, R_IX) || is_reg(op1, R_IY)) && op2.kind == AK_REG &&
      (op2.reg == R_BC || op2.reg == R_DE)) {
    FlowNode* p = prev_instr(n);
    // LD DE,alt ; ADD IX,DE becomes ADD IX,alt. DE no longer receives the value, hence the test
    // that it is dead after the ADD.
    if (is_op(p, op::LD, 2) && is_reg(instr_of(p)->op[0], op2.reg) &&
        (is_reg(instr_of(p)->op[1], R_BC_ALT) || is_reg(instr_of(p)->op[1], R_DE_ALT)) && dead_after(n, op2.reg)) {
      const asm_rec alt = instr_of(p)->op[1];
      const asm_rec index = op1;
      replace(n, op::ADD, &index, &alt);
      remove(p);
      resume = n->next;
      return kContinue;
    }
    return kNone;
  }
  if (opcode == op::EX && in->count == 2 && is_reg(op1, R_DE) && is_reg(op2, R_HL)) {
    if (dead_after(n, R_DE) && dead_after(n, R_HL)) {
      remove(n);
      return kStartAgain;
    }
    return kNone;
  }
  if (opcode == op::POP && in->count == 1 && op1.kind == AK_REG && op1.reg != R_AF) {
    FlowNode* q = next_instr(n);
    // The two leave the stack as it was and only load the register, so both can go once that
    // register is dead after the PUSH.
    if (is_op(q, op::PUSH, 1) && is_reg(instr_of(q)->op[0], op1.reg) && dead_after(q, op1.reg)) {
      const int32_t g = op1.value, h = instr_of(q)->op[0].value;
      resume = q->next;
      remove(q);
      remove(n);
      // The outer PUSH and POP now match each other. With g = 4 and h = 7, the POP numbered 7
      // takes number 4; when just one side has a number, its partner drops to 0.
      if (g && h)
        reset_push_no_P54(graph, h, op::POP, g);
      else if (g)
        reset_push_no_P54(graph, g, op::PUSH, 0);
      else if (h)
        reset_push_no_P54(graph, h, op::POP, 0);
      return kContinue;
    }
    return kNone;
  }
  if (opcode != op::LD || in->count != 2) return kNone;
  // LD rr,HL ; LD HL,n ; ADD HL,rr: rr takes n.
  if ((is_reg(op1, R_BC) || is_reg(op1, R_DE)) && is_reg(op2, R_HL)) {
    FlowNode* q = next_instr(n);
    FlowNode* a = q ? next_instr(q) : nullptr;
    // Addition commutes: with HL = 0x1000 and n = 5 the sum stays 0x1005, though rr now holds 5
    // and HL keeps 0x1000. rr ends up different, so it must be dead after the ADD.
    if (is_op(q, op::LD, 2) && is_reg(instr_of(q)->op[0], R_HL) && instr_of(q)->op[1].kind == AK_IMMEDIATE &&
        is_op(a, op::ADD, 2) && is_reg(instr_of(a)->op[0], R_HL) && is_reg(instr_of(a)->op[1], op1.reg) &&
        dead_after(a, op1.reg)) {
      const asm_rec rr = op1;
      const asm_rec value = instr_of(q)->op[1];
      remove(q);
      replace(n, op::LD, &rr, &value);
      // The resume chosen by the walk was the node just deleted, so the successor is read again.
      resume = n->next;
      return kContinue;
    }
  }
  // XOR A changes the flags where LD leaves them alone, so both flag registers must be dead.
  if (is_reg(op1, R_A) && op2.kind == AK_IMMEDIATE && (op2.flags & 0x10000) && op2.value == 0 && !op2.expr &&
      dead_after(n, R_CY) && dead_after(n, R_SZ)) {
    replace(n, op::XOR, &kOpA, nullptr);
    return kContinue;
  }
  // LD L,(IX+4) ; LD E,L becomes LD E,(IX+4) ; LD E,E. Requiring different registers keeps the
  // rule from matching its own result again and again.
  if (is_plain_reg(op1) && is_plain_reg(op2) && op1.reg != op2.reg && dead_after(n, op2.reg)) {
    FlowNode* p = prev_instr(n);
    if (p && (is_op(p, op::LD, 2) || is_op(p, op::IN0, 2)) && is_reg(instr_of(p)->op[0], op2.reg)) {
      const int16_t p_opcode = instr_of(p)->opcode;
      const asm_rec y = instr_of(p)->op[1];
      const asm_rec d = op1;
      if (instr_is_legal_P50(p_opcode, &d, &y)) {
        replace(p, p_opcode, &d, &y);
        replace(n, op::LD, &d, &d);
        return kStartAgain;
      }
    }
  }
  // Here the second instruction takes over the first one's source: LD A,5 ; LD (HL),A becomes LD
  // (HL),5. In LD L,5 ; LD (HL),L the address itself needs L, so the first load must stay.
  if (is_plain_reg(op2) && dead_after(n, op2.reg) && !addressed_with(op1, op2.reg)) {
    FlowNode* p = prev_instr(n);
    if (is_op(p, op::LD, 2) && is_reg(instr_of(p)->op[0], op2.reg)) {
      const asm_rec y = instr_of(p)->op[1];
      const asm_rec m = op1;
      if (instr_is_legal_P50(op::LD, &m, &y)) {
        replace(n, op::LD, &m, &y);
        remove(p);
        return kStartAgain;
      }
    }
  }
  if ((is_reg(op1, R_DE) && is_reg(op2, R_HL) && dead_after(n, R_HL)) ||
      (is_reg(op1, R_HL) && is_reg(op2, R_DE) && dead_after(n, R_DE))) {
    // The exchange also overwrites the source pair, which does no harm only because that pair is
    // dead.
    replace(n, op::EX, &kOpDE, &kOpHL);
    return kStartAgain;
  }
  return kNone;
}

// The node from which a walk started again at the first node would first
// find something new: the rules look two instructions ahead and one back,
// so the walk goes back from the earliest changed live set (or the rewrite)
// by three instructions. Nodes before it answer as they did.
FlowNode* restart_point(FlowGraph* graph, FlowNode* anchor, int32_t earliest) {
  // Deletions leave gaps, but the numbers still rise along the list, so comparing them is enough.
  // Example: from 12 with earliest 10 and code nodes throughout, the walk stops at 10, passes 10,
  // 9 and 8, and returns 7.
  FlowNode* n = anchor;
  while (n != &graph->head && n->order > earliest) n = n->prev;
  for (int k = 0; k < 3 && n != &graph->head; n = n->prev)
    if (n->kind == CODE_NODE) ++k;
  return n == &graph->head ? graph->head.next : n;
}

FlowNode* code_nodes_back(FlowGraph* graph, FlowNode* n, int count) {
  for (int k = 0; k < count && n != &graph->head; n = n->prev)
    if (n->kind == CODE_NODE) ++k;
  return n;
}

}  // namespace

int optimize_with_liveness_P54(FlowGraph* graph) {
  if (!(S().pass_flags & PF_LIVE_DEAD) || !S().hook_create_use) return 0;
  codegen_state().current_graph = graph;
  build_live_dead_P64(graph);
  FlowNode* root = &graph->head;
  int32_t order = 0;
  for (FlowNode* n = graph->head.next; n != root; n = n->next) n->order = order++;
  graph->positions_valid = false;
  LiveState& st = live_state();
  st.track_changes = true;
  Rewriter w{graph};
  int changed = 0;
  for (FlowNode* n = graph->head.next; n != root;) {
    if (n->kind != CODE_NODE) {
      n = n->next;
      continue;
    }
    // Read before the rewrite, since a rule may delete n.
    FlowNode* resume = n->next;
    // A node that no rule deletes: four instructions back.
    FlowNode* anchor = code_nodes_back(graph, n->prev, 3);
    const int32_t at = n->order;
    // Reset for each node, so that a restart depends on this rewrite's changes and not on a lower
    // value left by an earlier one.
    st.earliest_change = at;
    switch (w.at(n, resume)) {
      case Rewriter::kNone: n = n->next; break;
      case Rewriter::kContinue:
        changed = 1;
        n = resume;
        break;
      case Rewriter::kStartAgain:
        changed = 1;
        n = restart_point(graph, anchor, st.earliest_change < at ? st.earliest_change : at);
        break;
    }
  }
  st.track_changes = false;
  return changed;
}

}  // namespace codegen
